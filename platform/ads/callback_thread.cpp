/*
 * Runs posted callbacks on one worker thread, in posting order. Post and Clear change the queue
 * under the mutex and Run takes from its front; wake_ tells the worker of new work or of the stop,
 * and idle_ releases callers waiting in WaitIdle.
 */
#include "platform/ads/callback_thread.h"

#include <exception>

#include "platform/log.h"

namespace engine::ads {

CallbackThread::CallbackThread() : thread_([this] { Run(); }) {}

CallbackThread::~CallbackThread() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    thread_.join();
}

void CallbackThread::Post(std::function<void()> callback) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(callback));
    }
    wake_.notify_one();
}

void CallbackThread::WaitIdle() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: the callback being run has already left it, so busy_ must be
    // false too.
    idle_.wait(lock, [this] { return stop_ || (queue_.empty() && !busy_); });
}

void CallbackThread::Clear() {
    {
        std::lock_guard lock(mutex_);
        queue_.clear();
    }
    idle_.notify_all();
}

void CallbackThread::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
        if (stop_) break;
        auto callback = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // Unlocked during the call, so a callback can post further ones without deadlocking on the
        // mutex.
        lock.unlock();
        try {
            callback();
        } catch (const std::exception& e) {
            Log::Error(std::string("an advertising callback failed: ") + e.what());
        }
        lock.lock();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

}  // namespace engine::ads
