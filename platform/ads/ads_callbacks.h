// The callback receivers of the advertising SDK; the SDK calls them on a thread of its own.
#pragma once

#include <string>

namespace engine::ads {

// A receiver has to implement each method, even those it ignores. The calls do not come on the
// main thread, so work on game objects has to be handed over to it.
class InterstitialCallbacks {
public:
    virtual ~InterstitialCallbacks() = default;
    virtual void onInterstitialLoaded(bool isPrecache) = 0;
    virtual void onInterstitialFailedToLoad() = 0;
    virtual void onInterstitialShowFailed() = 0;
    virtual void onInterstitialShown() = 0;
    virtual void onInterstitialClosed() = 0;
    virtual void onInterstitialClicked() = 0;
    virtual void onInterstitialExpired() = 0;
};

class RewardedVideoCallbacks {
public:
    virtual ~RewardedVideoCallbacks() = default;
    virtual void onRewardedVideoLoaded(bool isPrecache) = 0;
    virtual void onRewardedVideoFailedToLoad() = 0;
    // Reported for a show that was refused and also for a video that failed while playing.
    virtual void onRewardedVideoShowFailed() = 0;
    virtual void onRewardedVideoShown() = 0;
    virtual void onRewardedVideoClicked() = 0;
    // When a video is watched to its end, this follows onRewardedVideoFinished with true; closing
    // it early gives false and no reward call.
    virtual void onRewardedVideoClosed(bool finished) = 0;
    virtual void onRewardedVideoFinished(double amount, const std::string& currency) = 0;
    virtual void onRewardedVideoExpired() = 0;
};

}  // namespace engine::ads
