/*
 * Imitates an advertising SDK with timers in place of real loading. One State, touched on the main
 * thread only, holds the receivers, the loaders and the playing video, and a frame hook runs Tick
 * to count loads down and the video's time up. Initialize starts the loaders, and a loaded
 * rewarded video can then be shown once. Whether it is finished, closed or failed, it ends through
 * EndVideo, which starts the next load. Results reach the receivers as jobs posted to the callback
 * thread.
 */
#include "platform/ads/ads_sdk.h"

#include <algorithm>

#include "platform/ads/callback_thread.h"
#include "platform/ads/video_window.h"
#include "platform/clock.h"
#include "platform/frame_hook.h"
#include "platform/log.h"
#include "platform/object.h"

namespace engine::ads {
namespace {

// Declared ahead because the hook inside State calls it, while its body needs State.
void Tick();

// An advertisement being loaded: seconds left, or below zero when nothing loads.
struct Loader {
    float left = -1;
    bool loaded = false;
    // Also drops an advertisement that was already loaded, so nothing can be shown until the new
    // load is done.
    void Begin() {
        left = AdsSdk::kLoadSeconds;
        loaded = false;
    }
    bool Due(float dt) {  // true once, when the load time has passed
        if (left < 0) return false;
        left -= dt;
        // With 0.2 s left and a frame of 0.3 s, left falls to -0.1 and the load is due; it is then
        // set to -1, so the next call returns false. Exactly 0 counts as due as well.
        if (left > 0) return false;
        left = -1;
        return true;
    }
};

// Main thread only; the callback thread only runs what is posted to it.
struct State {
    std::shared_ptr<InterstitialCallbacks> interstitial;
    std::shared_ptr<RewardedVideoCallbacks> rewarded;
    std::vector<std::string> disabled;
    bool testing = false;
    bool initialized = false;
    bool hasKey = false;
    int types = 0;
    Loader interstitialLoad, videoLoad;
    bool playing = false;
    float elapsed = 0;
    std::string placement;
    Ref<GameObject> window;  // the video on the screen while it plays
    FrameHook hook{[] { Tick(); }};
};

State& S() {
    static State s;
    return s;
}

CallbackThread& Thread() {
    static CallbackThread thread;
    return thread;
}

// The job holds its own shared pointer, so the receiver lives until the call has run, even if it
// is replaced meanwhile. Without a receiver the report is dropped.
void Rewarded(void (RewardedVideoCallbacks::*callback)()) {
    if (auto target = S().rewarded) Thread().Post([target, callback] { ((*target).*callback)(); });
}

// Decides whether a load succeeds. Tick asks when the load time has passed, so a network disabled
// during the load still counts.
bool CanFill() {
    State& s = S();
    return s.hasKey && std::find(s.disabled.begin(), s.disabled.end(), AdsSdk::kNetwork) == s.disabled.end();
}

// The common end of a playing video. Callers run it before they post their report, so the state is
// already idle when the report goes out. The window may have been destroyed already, hence the
// test.
void EndVideo() {
    State& s = S();
    s.playing = false;
    s.elapsed = 0;
    if (GameObject* window = s.window.Get()) Destroy(window);
    s.window.Reset();
    s.videoLoad.Begin();  // the next one is cached at once
}

void Tick() {
    State& s = S();
    if (!s.initialized) return;
    // Unscaled time keeps loads and the video running while the game's time scale is 0.
    float dt = Time::unscaledDeltaTime;
    if (s.interstitialLoad.Due(dt)) {
        // A failed load is not begun again here: the loader stays idle with loaded false.
        s.interstitialLoad.loaded = CanFill();
        if (auto target = s.interstitial) {
            bool ok = s.interstitialLoad.loaded;
            Thread().Post([target, ok] {
                if (ok)
                    target->onInterstitialLoaded(false);
                else
                    target->onInterstitialFailedToLoad();
            });
        }
    }
    if (s.videoLoad.Due(dt)) {
        s.videoLoad.loaded = CanFill();
        if (auto target = s.rewarded) {
            // The result is copied into the job, because the callback thread must not read State.
            bool ok = s.videoLoad.loaded;
            Thread().Post([target, ok] {
                if (ok)
                    target->onRewardedVideoLoaded(false);
                else
                    target->onRewardedVideoFailedToLoad();
            });
        }
    }
    if (s.playing) {
        s.elapsed += dt;
        // Ends the video by the same path as the ads-finish command, so both give the same
        // reports.
        if (s.elapsed >= AdsSdk::kVideoSeconds) AdsSdk::FinishRewardedVideo();
    }
}

std::string KindsText(int types) {
    std::string out;
    if (types & Interstitial) out = "interstitial";
    // The kinds are bits and can be combined: both give "interstitial, rewarded video", the second
    // alone has no comma.
    if (types & RewardedVideo) out += std::string(out.empty() ? "" : ", ") + "rewarded video";
    return out.empty() ? "nothing" : out;
}

}  // namespace

void AdsSdk::SetInterstitialCallbacks(std::shared_ptr<InterstitialCallbacks> callbacks) {
    S().interstitial = std::move(callbacks);
}

void AdsSdk::SetRewardedVideoCallbacks(std::shared_ptr<RewardedVideoCallbacks> callbacks) {
    S().rewarded = std::move(callbacks);
}

void AdsSdk::DisableNetwork(const std::string& network) {
    auto& d = S().disabled;
    if (std::find(d.begin(), d.end(), network) == d.end()) d.push_back(network);
}

void AdsSdk::SetTesting(bool testing) {
    S().testing = testing;
}

void AdsSdk::Initialize(const std::string& appKey, int adTypes) {
    State& s = S();
    // Ensured before the check below, so that a repeated start also makes sure of the hook.
    s.hook.Ensure();
    if (s.initialized) {
        Log::Write("ADS: already started; the second start is ignored");
        return;
    }
    s.initialized = true;
    s.hasKey = !appKey.empty();
    s.types = adTypes;
    // The start goes on without a key: the timers still run, and each load ends in a
    // failed-to-load report.
    if (!s.hasKey) Log::Error("ADS: started without an application key; no advertisement will load");
    Log::Write(std::string("ADS: started for ") + KindsText(adTypes) + (s.testing ? " in test mode" : ""));
    // A kind that was not asked for keeps its loader at -1 and so never comes due.
    if (adTypes & Interstitial) s.interstitialLoad.Begin();
    if (adTypes & RewardedVideo) s.videoLoad.Begin();
}

bool AdsSdk::IsRewardedVideoLoaded() {
    return S().videoLoad.loaded;
}

// The first reason that applies refuses the show. A refusal is both logged and reported to the
// receiver, so callers learn of it through onRewardedVideoShowFailed and not through a return
// value.
void AdsSdk::ShowRewardedVideo(const std::string& placement) {
    State& s = S();
    s.hook.Ensure();
    std::string refusal;
    if (!s.initialized || !(s.types & RewardedVideo))
        refusal = "rewarded videos were not started";
    else if (s.playing)
        refusal = "a rewarded video is already playing";
    else if (!s.videoLoad.loaded)
        refusal = "no rewarded video is loaded";
    if (!refusal.empty()) {
        Log::Write("ADS: rewarded video not shown: " + refusal);
        Rewarded(&RewardedVideoCallbacks::onRewardedVideoShowFailed);
        return;
    }
    // Showing uses up the loaded video. The next load starts only in EndVideo, so none is loaded
    // while one plays.
    s.videoLoad.loaded = false;
    s.playing = true;
    s.elapsed = 0;
    s.placement = placement;
    Log::Write("ADS: rewarded video playing (placement " + placement + ")");
    s.window = RewardedVideoWindow::Open()->gameObject();
    Rewarded(&RewardedVideoCallbacks::onRewardedVideoShown);
}

RewardedVideoState AdsSdk::Video() {
    State& s = S();
    RewardedVideoState v;
    v.loaded = s.videoLoad.loaded;
    v.playing = s.playing;
    v.elapsed = std::min(s.elapsed, kVideoSeconds);
    v.duration = kVideoSeconds;
    v.skippable = s.playing && s.elapsed >= kSkippableAfterSeconds;
    // State keeps the last placement after the video ends, so it is given out only while one
    // plays.
    v.placement = s.playing ? s.placement : "";
    return v;
}

SdkStatus AdsSdk::Status() {
    State& s = S();
    return {s.initialized, s.testing, s.types, s.disabled, s.interstitialLoad.loaded};
}

bool AdsSdk::CloseRewardedVideo() {
    State& s = S();
    // Tested before EndVideo, which sets the elapsed time back to 0.
    if (!s.playing || s.elapsed < kSkippableAfterSeconds) return false;
    EndVideo();
    Log::Write("ADS: rewarded video closed before its end");
    if (auto target = s.rewarded) Thread().Post([target] { target->onRewardedVideoClosed(false); });
    return true;
}

bool AdsSdk::FinishRewardedVideo() {
    State& s = S();
    if (!s.playing) return false;
    EndVideo();
    Log::Write("ADS: rewarded video watched to its end");
    if (auto target = s.rewarded)
        Thread().Post([target] {
            // Both calls sit in one job, so the reward reaches the receiver before the close.
            target->onRewardedVideoFinished(kRewardAmount, kRewardCurrency);
            target->onRewardedVideoClosed(true);
        });
    return true;
}

// A click is only reported; the video plays on.
bool AdsSdk::ClickRewardedVideo() {
    if (!S().playing) return false;
    Log::Write("ADS: rewarded video clicked");
    Rewarded(&RewardedVideoCallbacks::onRewardedVideoClicked);
    return true;
}

bool AdsSdk::ExpireRewardedVideo() {
    State& s = S();
    if (!s.videoLoad.loaded || s.playing) return false;
    s.videoLoad.Begin();  // the expired one is replaced
    Log::Write("ADS: the loaded rewarded video expired");
    Rewarded(&RewardedVideoCallbacks::onRewardedVideoExpired);
    return true;
}

bool AdsSdk::FailRewardedVideo() {
    State& s = S();
    if (!s.playing) return false;
    EndVideo();
    Log::Write("ADS: rewarded video failed");
    // A failure brings neither a reward nor a closed report.
    Rewarded(&RewardedVideoCallbacks::onRewardedVideoShowFailed);
    return true;
}

void AdsSdk::WaitForCallbacks() {
    Thread().WaitIdle();
}

void AdsSdk::Reset() {
    // Lets the posted calls finish before the receivers are released below.
    Thread().WaitIdle();
    State& s = S();
    s.interstitial.reset();
    s.rewarded.reset();
    s.disabled.clear();
    // With initialized false, Tick returns at once, so the hook can stay in place. A video that
    // was playing ends without a report.
    s.testing = s.initialized = s.hasKey = s.playing = false;
    s.types = 0;
    s.interstitialLoad = {};
    s.videoLoad = {};
    s.elapsed = 0;
    s.placement.clear();
    if (GameObject* window = s.window.Get()) World::Current().DestroyImmediate(window);
    s.window.Reset();
}

}  // namespace engine::ads
