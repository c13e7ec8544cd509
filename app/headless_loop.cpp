/*
 * Advances the world in fixed steps, either at full speed or held to real time, and stops early
 * when a quit is requested.
 */
#include "app/headless_loop.h"

#include <chrono>
#include <cmath>
#include <thread>

#include "platform/clock.h"
#include "platform/object.h"

void HeadlessLoop::RunFrames(int frames) {
    for (int i = 0; i < frames && !engine::Application::quitRequested; ++i) engine::World::Current().Frame(kFrame);
}

int HeadlessLoop::StepSeconds(double seconds) {
    // A part of a frame counts as a whole one: 0.01 s is 0.6 frames and runs 1. The small
    // subtraction keeps rounding noise just above a whole number from adding a frame.
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    RunFrames(frames);
    return frames;
}

int HeadlessLoop::WaitSeconds(double seconds) {
    using clock = std::chrono::steady_clock;
    auto start = clock::now();
    auto frameLength = std::chrono::duration<double>(kFrame);
    int frames = static_cast<int>(std::ceil(seconds / kFrame - 1e-6));
    for (int i = 0; i < frames && !engine::Application::quitRequested; ++i) {
        engine::World::Current().Frame(kFrame);
        // Deadlines are counted from the start, so sleep errors do not add up and a slow frame is
        // made up for by the next ones. Frame 60 is due one second after the start.
        std::this_thread::sleep_until(start + std::chrono::duration_cast<clock::duration>(frameLength * (i + 1)));
    }
    return frames;
}
