// Holds the frame loop to a target rate by sleeping (never spinning) until each frame is due.
// A late frame does not make the following ones hurry: the schedule restarts from now.
#pragma once

#include <chrono>

namespace engine::sdl {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;

    // Frames per second; 0 or less runs unpaced.
    void SetRate(int framesPerSecond);
    int rate() const { return rate_; }
    // When the next frame is due, given that the current one ends at `now`; moves the schedule on.
    Clock::time_point NextFrame(Clock::time_point now);
    // Sleeps until the next frame is due.
    void Wait();

private:
    int rate_ = 60;
    Clock::time_point due_{};
};

}  // namespace engine::sdl
