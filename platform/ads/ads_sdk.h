// A local stand-in for the advertising SDK. It "loads" rewarded videos and interstitials, plays a
// short in-game rewarded video in a window over the game (RewardedVideoWindow) and raises the
// real SDK's callbacks on a thread of its own. It never shows an interstitial. Its clock is the
// frame's unscaled time, so a paused game still plays the video.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads_callbacks.h"

namespace engine::ads {

// Kinds of advertisement, combined with "|".
enum AdType : int { Interstitial = 1, RewardedVideo = 2 };

// The rewarded video as a player sees it.
struct RewardedVideoState {
    bool loaded = false;
    bool playing = false;
    float elapsed = 0;   // seconds played
    float duration = 0;  // seconds the video lasts
    bool skippable = false;
    std::string placement;
};

struct SdkStatus {
    bool initialized = false;
    bool testing = false;
    int adTypes = 0;
    std::vector<std::string> disabledNetworks;
    bool interstitialLoaded = false;
};

class AdsSdk {
public:
    static constexpr const char* kNetwork = "house";  // the stand-in's only ad network
    static constexpr float kLoadSeconds = 2.0f;       // time to load an advertisement
    static constexpr float kVideoSeconds = 5.0f;      // length of the rewarded video
    static constexpr float kSkippableAfterSeconds = 2.0f;
    static constexpr double kRewardAmount = 1;
    static constexpr const char* kRewardCurrency = "reward";

    static void SetInterstitialCallbacks(std::shared_ptr<InterstitialCallbacks> callbacks);
    static void SetRewardedVideoCallbacks(std::shared_ptr<RewardedVideoCallbacks> callbacks);
    static void DisableNetwork(const std::string& network);
    static void SetTesting(bool testing);
    // Starts the SDK and loads one advertisement of each kind asked for. A later call is ignored.
    // Without an application key nothing loads.
    static void Initialize(const std::string& appKey, int adTypes);

    static bool IsRewardedVideoLoaded();
    // Plays the loaded video: shown, and at its end finished and closed. Without a loaded video
    // (or while one plays) the show fails.
    static void ShowRewardedVideo(const std::string& placement);

    static RewardedVideoState Video();
    static SdkStatus Status();

    // The player's close button: honoured once the video is skippable (closed, not finished).
    static bool CloseRewardedVideo();
    // Ends the playing video as watched to its end (finished, then closed).
    static bool FinishRewardedVideo();
    // A tap on the playing video (clicked); the video plays on.
    static bool ClickRewardedVideo();
    // Ends the playing video with a failure (show failed).
    static bool FailRewardedVideo();

    // The loaded video, not yet shown, expires (expired); another one is loaded.
    static bool ExpireRewardedVideo();

    // Blocks until every callback raised so far has run on the SDK's thread.
    static void WaitForCallbacks();
    // Back to the state before Initialize, callbacks unregistered (tests).
    static void Reset();
};

}  // namespace engine::ads
