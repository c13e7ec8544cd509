/*
 * Carries closures from any thread to the main thread through a mutex-guarded deque that a frame
 * hook drains. Each closure bears an epoch, and Drain discards those whose epoch is no longer
 * current. Post does not install the hook, so Epoch has to be called first, on the main thread.
 */
#include "platform/http/main_thread_queue.h"

#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/frame_hook.h"
#include "platform/log.h"

namespace engine {
namespace {
struct Item {
    uint64_t epoch;
    std::function<void()> work;
};
struct QueueState {
    std::mutex mutex;
    std::deque<Item> items;
    uint64_t epoch = 0;  // main thread only
    FrameHook hook{[] { MainThreadQueue::Drain(); }};
};
// Never destroyed: worker threads may still post while the program exits.
QueueState& Queue() {
    static QueueState* s = new QueueState;
    return *s;
}
}  // namespace

uint64_t MainThreadQueue::Epoch() {
    QueueState& s = Queue();
    // A newly placed hook raises the epoch, so work stamped 1 no longer matches once it is 2.
    if (s.hook.Ensure()) ++s.epoch;
    return s.epoch;
}

void MainThreadQueue::Post(uint64_t epoch, std::function<void()> work) {
    QueueState& s = Queue();
    std::lock_guard lock(s.mutex);
    s.items.push_back({epoch, std::move(work)});
}

size_t MainThreadQueue::Pending() {
    QueueState& s = Queue();
    std::lock_guard lock(s.mutex);
    return s.items.size();
}

void MainThreadQueue::Drain() {
    QueueState& s = Queue();
    // The batch runs without the lock, so a closure may call Post without deadlocking.
    std::deque<Item> batch;
    {
        std::lock_guard lock(s.mutex);
        batch.swap(s.items);
    }
    for (auto& item : batch) {
        if (item.epoch != s.epoch) continue;
        try {
            item.work();
        } catch (const std::exception& e) {
            Log::Error(std::string("a main-thread callback failed: ") + e.what());
        }
    }
}

}  // namespace engine
