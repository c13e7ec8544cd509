/*
 * Steps a due time on by one period a frame and sleeps until it, so a small delay shortens the
 * next wait.
 */
#include "platform/sdl/frame_pacer.h"

#include <thread>

namespace engine::sdl {

void FramePacer::SetRate(int framesPerSecond) {
    if (framesPerSecond == rate_) return;
    rate_ = framesPerSecond;
    due_ = {};
}

FramePacer::Clock::time_point FramePacer::NextFrame(Clock::time_point now) {
    if (rate_ <= 0) return now;
    auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate_));
    // At 50 frames per second with 100 ms last due, now 115 gives 120, but now 125 gives 145.
    if (due_ == Clock::time_point{} || due_ + period < now)
        due_ = now + period;  // first frame, or more than a frame late: start again from here
    else
        due_ += period;
    return due_;
}

void FramePacer::Wait() {
    auto now = Clock::now();
    auto due = NextFrame(now);
    if (due > now) std::this_thread::sleep_until(due);
}

}  // namespace engine::sdl
