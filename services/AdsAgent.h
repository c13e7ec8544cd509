// The game's only contact with the advertising SDK: starts it, shows rewarded videos on request
// and turns the SDK's rewarded-video callbacks, queued from the SDK's thread, into outcomes that
// reach OnAdsEvent on the main thread once per frame. Interstitials are never shown.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "foundation/MegaBehavior.h"

enum class AdsStatus { InterstitialShowed = 0, RewardVideoFinished = 1, RewardVideoClosed = 2 };

enum class RewardVideoStatus {
    NoStatus = 0,
    Loaded = 1,
    FailedToLoad = 2,
    ShowFailed = 3,
    Shown = 4,
    Clicked = 5,
    Closed = 6,
    Finished = 7,
    Expired = 8
};
const char* RewardVideoStatusName(RewardVideoStatus status);

// The outcome event. A listener stays until it is removed; one added twice is called twice.
class AdsResultEvent {
public:
    using Listener = std::function<void(AdsStatus)>;
    int AddListener(Listener listener);
    void RemoveListener(int id);
    void Invoke(AdsStatus status);
    size_t ListenerCount() const { return listeners_.size(); }

private:
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

// The statuses the SDK reports, shared between its thread and the main thread.
class RewardVideoStatusQueue {
public:
    void Push(RewardVideoStatus status);
    // The statuses queued now, oldest first; later ones stay for the next call.
    std::deque<RewardVideoStatus> TakeAll();
    size_t Size() const;

private:
    mutable std::mutex mutex_;
    std::deque<RewardVideoStatus> queue_;
};

class AdsAgent : public MegaBehavior {
public:
    std::string androidAppKey;
    bool testingMode = false;
    AdsResultEvent OnAdsEvent;

    // Registers for the SDK's callbacks and starts the SDK.
    void Start() override;
    // Handles the statuses queued before this frame.
    void Update() override;
    void OnDestroy() override;

    // Asks the SDK to show a rewarded video, loaded or not.
    void ShowRewardedVideo();

    size_t QueuedStatuses() const { return queue_->Size(); }

private:
    class Receiver;
    std::shared_ptr<RewardVideoStatusQueue> queue_ = std::make_shared<RewardVideoStatusQueue>();
    std::shared_ptr<Receiver> receiver_;
};
