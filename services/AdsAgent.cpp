/*
 * Carries rewarded-video callbacks from the ad SDK's thread to the game's listeners. The receiver
 * pushes statuses into a mutex-guarded queue it shares with the agent; Update drains that queue,
 * logs what it finds and invokes OnAdsEvent for the statuses that count as an outcome. The
 * listener map has no lock, so adding, removing and invoking belong on the thread that runs
 * Update. Start must come before ShowRewardedVideo, because it registers the receiver and
 * initializes the SDK.
 */
#include "services/AdsAgent.h"

#include "platform/ads/ads_sdk.h"
#include "platform/log.h"
#include "platform/reflection.h"

namespace ads = engine::ads;

const char* RewardVideoStatusName(RewardVideoStatus status) {
    switch (status) {
        case RewardVideoStatus::NoStatus:
            return "NoStatus";
        case RewardVideoStatus::Loaded:
            return "Loaded";
        case RewardVideoStatus::FailedToLoad:
            return "FailedToLoad";
        case RewardVideoStatus::ShowFailed:
            return "ShowFailed";
        case RewardVideoStatus::Shown:
            return "Shown";
        case RewardVideoStatus::Clicked:
            return "Clicked";
        case RewardVideoStatus::Closed:
            return "Closed";
        case RewardVideoStatus::Finished:
            return "Finished";
        case RewardVideoStatus::Expired:
            return "Expired";
    }
    // Reached only by a value outside the enumerators, such as 9 cast to the type. Without a
    // default label, compilers can warn when a new enumerator has no case.
    return "Unknown";
}

// Ids count up from 1 and are not reused after a removal: add two (1, 2), remove 2, and the next
// gets 3. A stale id therefore cannot remove someone else's listener.
int AdsResultEvent::AddListener(Listener listener) {
    listeners_[nextId_] = std::move(listener);
    return nextId_++;
}

void AdsResultEvent::RemoveListener(int id) {
    listeners_.erase(id);
}

void AdsResultEvent::Invoke(AdsStatus status) {
    auto listeners = listeners_;  // a listener may remove itself
    // Runs in order of addition. The lookup in the live map skips a listener that an earlier one
    // has just removed; one added during the loop is first called by the next Invoke.
    for (auto& [id, fn] : listeners)
        if (listeners_.count(id)) fn(status);
}

void RewardVideoStatusQueue::Push(RewardVideoStatus status) {
    std::lock_guard lock(mutex_);
    queue_.push_back(status);
}

std::deque<RewardVideoStatus> RewardVideoStatusQueue::TakeAll() {
    std::lock_guard lock(mutex_);
    std::deque<RewardVideoStatus> taken;
    // The swap empties the queue in constant time, so the lock is not held while the statuses are
    // handled and the SDK's thread can go on pushing.
    taken.swap(queue_);
    return taken;
}

size_t RewardVideoStatusQueue::Size() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

// Receives the SDK's callbacks on the SDK's thread: interstitials are only logged, rewarded-video
// statuses only queued.
class AdsAgent::Receiver : public ads::InterstitialCallbacks, public ads::RewardedVideoCallbacks {
public:
    // Holds the queue by shared ownership and has no pointer to the agent, so a callback arriving
    // during the agent's destruction still finds a live queue.
    Receiver(std::string name, std::shared_ptr<RewardVideoStatusQueue> queue)
        : name_(std::move(name)), queue_(std::move(queue)) {}

    void onInterstitialLoaded(bool) override { Log("Interstitial loaded"); }
    void onInterstitialFailedToLoad() override { Log("Interstitial failed"); }
    void onInterstitialShowFailed() override { Log("Interstitial show failed"); }
    void onInterstitialShown() override { Log("Interstitial opened"); }
    void onInterstitialClosed() override { Log("Interstitial closed"); }
    void onInterstitialClicked() override { Log("Interstitial clicked"); }
    void onInterstitialExpired() override { Log("Interstitial expired"); }

    void onRewardedVideoLoaded(bool) override { queue_->Push(RewardVideoStatus::Loaded); }
    void onRewardedVideoFailedToLoad() override { queue_->Push(RewardVideoStatus::FailedToLoad); }
    void onRewardedVideoShowFailed() override { queue_->Push(RewardVideoStatus::ShowFailed); }
    void onRewardedVideoShown() override { queue_->Push(RewardVideoStatus::Shown); }
    void onRewardedVideoClicked() override { queue_->Push(RewardVideoStatus::Clicked); }
    void onRewardedVideoClosed(bool) override { queue_->Push(RewardVideoStatus::Closed); }
    void onRewardedVideoFinished(double, const std::string&) override {
        queue_->Push(RewardVideoStatus::Finished);
    }
    void onRewardedVideoExpired() override { queue_->Push(RewardVideoStatus::Expired); }

private:
    // Uses the name copied in Start, so logging from the SDK's thread does not touch the game
    // object.
    void Log(const char* text) const { engine::Log::Write(MegaBehavior::FormatLine(name_, {text})); }
    std::string name_;
    std::shared_ptr<RewardVideoStatusQueue> queue_;
};

void AdsAgent::Start() {
    // Callbacks and settings go in before Initialize, so they are in place when the SDK starts.
    receiver_ = std::make_shared<Receiver>(gameObject()->name, queue_);
    ads::AdsSdk::SetInterstitialCallbacks(receiver_);
    ads::AdsSdk::SetRewardedVideoCallbacks(receiver_);
    ads::AdsSdk::DisableNetwork("mobvista");
    ads::AdsSdk::SetTesting(testingMode);
    ads::AdsSdk::Initialize(androidAppKey, ads::Interstitial | ads::RewardedVideo);
}

void AdsAgent::Update() {
    for (RewardVideoStatus status : queue_->TakeAll()) {
        if (status == RewardVideoStatus::NoStatus) continue;
        print(std::string("Rewarded Video status: ") + RewardVideoStatusName(status));
        switch (status) {
            // Failures and expiry reach listeners as RewardVideoClosed, indistinguishable from a
            // real close. Queued Shown, Finished, Closed yields RewardVideoFinished and then
            // RewardVideoClosed, so one video can raise both.
            case RewardVideoStatus::FailedToLoad:
            case RewardVideoStatus::ShowFailed:
            case RewardVideoStatus::Closed:
            case RewardVideoStatus::Expired:
                OnAdsEvent.Invoke(AdsStatus::RewardVideoClosed);
                break;
            case RewardVideoStatus::Finished:
                OnAdsEvent.Invoke(AdsStatus::RewardVideoFinished);
                break;
            default:
                break;
        }
    }
}

void AdsAgent::OnDestroy() {
    // If Start never ran, the SDK's callbacks are left untouched.
    if (!receiver_) return;
    ads::AdsSdk::SetInterstitialCallbacks(nullptr);
    ads::AdsSdk::SetRewardedVideoCallbacks(nullptr);
    receiver_.reset();
}

void AdsAgent::ShowRewardedVideo() {
    print(std::string("Rewarded Video Called. Is loaded: ") +
          (ads::AdsSdk::IsRewardedVideoLoaded() ? "True" : "False"));
    ads::AdsSdk::ShowRewardedVideo("default");
}

RW_COMPONENT(AdsAgent) {
    r.Base<MegaBehavior>()
        .Field("androidAppKey", &AdsAgent::androidAppKey)
        .Field("testingMode", &AdsAgent::testingMode)
        .Operation("ShowRewardedVideo", &AdsAgent::ShowRewardedVideo)
        .Property<int>(
            "queuedStatuses", [](const AdsAgent& a) { return static_cast<int>(a.QueuedStatuses()); },
            nullptr);
}
