// Work handed from other threads to the main thread: posted closures run at the start of a
// later frame, in the order they were posted, each once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

namespace engine {

class MainThreadQueue {
public:
    // Main thread. Makes sure the current world drains the queue at the start of each frame and
    // returns the world's epoch. Work posted with the epoch of an earlier world (one that a
    // World::Reset replaced) is dropped instead of run.
    static uint64_t Epoch();
    // Any thread.
    static void Post(uint64_t epoch, std::function<void()> work);
    // Any thread: closures waiting for the next frame.
    static size_t Pending();
    // Main thread: runs what is queued now; work posted meanwhile waits for the next frame.
    static void Drain();
};

}  // namespace engine
