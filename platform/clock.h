// The one game clock: frame time, the fixed physics step and the frame count.
#pragma once

#include <cstdint>

namespace engine {

class Time {
public:
    static float deltaTime;          // seconds of the current frame (the fixed step inside FixedUpdate)
    static float unscaledDeltaTime;  // frame seconds before the time scale
    static double time;              // game seconds since start
    static double unscaledTime;
    static float timeScale;
    static constexpr float fixedDeltaTime = 0.02f;
    static int64_t frameCount;
    static void Reset();
};

// Frame pacing settings (the windowed backend honours them), quitting, and the background state.
class Application {
public:
    static int targetFrameRate;  // -1 means the platform default
    static int vSyncCount;
    static bool quitRequested;
    static void Quit() { quitRequested = true; }
    // Going to the background (true) or coming back (false); behaviours hear of each change once.
    static void SetPaused(bool paused);
    static bool IsPaused() { return paused_; }

private:
    static bool paused_;
};

}  // namespace engine
