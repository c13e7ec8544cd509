/*
 * Runs once-only start-up steps: it keeps an object alive across scenes, sets the frame pacing and
 * hands the first scene's name to the scene loader.
 */
#include "foundation/StartupComponents.h"

#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/reflection.h"

void DoNotDestroy::Awake() {
    engine::DontDestroyOnLoad(gameObject());
}

void LockRemover::Awake() {
    engine::Application::vSyncCount = 0;
    engine::Application::targetFrameRate = engine::Device::RefreshRate();
    engine::Log::Write("SETTINGS APPLIED");
}

void onGlobalsLoaded::Start() {
    int index = static_cast<int>(nextSceneIndex);
    // Scene0, the default, means "load nothing", so entry 0 of the list is never used.
    if (index <= 0) return;
    // The enum runs to 13 but the default list has 11 names, so Scene11 ends here with an error.
    if (static_cast<size_t>(index) >= scenesIndexes.size()) {
        engine::Log::Error("onGlobalsLoaded: no scene name at index " + std::to_string(index));
        return;
    }
    G::O->SceneLoader->Load(scenesIndexes[static_cast<size_t>(index)]);
}

RW_COMPONENT(DoNotDestroy) {}
RW_COMPONENT(LockRemover) {}
RW_COMPONENT(onGlobalsLoaded) {
    r.Field("nextSceneIndex", &onGlobalsLoaded::nextSceneIndex)
        .Field("scenesIndexes", &onGlobalsLoaded::scenesIndexes);
}
