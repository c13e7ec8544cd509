/*
 * Defines the game clock and the application state shared by the whole program; Reset restores the
 * clock fields but leaves the pacing, quit and pause values alone.
 */
#include "platform/clock.h"

#include "platform/object.h"

namespace engine {

float Time::deltaTime = 0;
float Time::unscaledDeltaTime = 0;
double Time::time = 0;
double Time::unscaledTime = 0;
float Time::timeScale = 1;
int64_t Time::frameCount = 0;

void Time::Reset() {
    deltaTime = unscaledDeltaTime = 0;
    time = unscaledTime = 0;
    timeScale = 1;
    frameCount = 0;
}

int Application::targetFrameRate = -1;
int Application::vSyncCount = 1;
bool Application::quitRequested = false;
bool Application::paused_ = false;

void Application::SetPaused(bool paused) {
    if (paused == paused_) return;
    // Stored before the send, so IsPaused already gives the new state to whoever is told.
    paused_ = paused;
    World::Current().SendApplicationPause(paused);
}

}  // namespace engine
