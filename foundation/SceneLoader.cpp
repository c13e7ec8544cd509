// The scene loader: scene changes through the loading scene, with progress and change events.
#include "foundation/SceneLoader.h"

#include <sstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"

using engine::SceneManager;

namespace {
// Stream formatting keeps six significant digits, so 0.9f reads "0.9" and 1 reads "1".
std::string FormatProgress(float p) {
    std::ostringstream ss;
    ss << p;
    return ss.str();
}
}  // namespace

// Zero means that no listener is registered, so repeated calls do nothing.
void SceneLoader::StopListening() {
    if (sceneLoadedListener_) SceneManager::RemoveSceneLoaded(sceneLoadedListener_);
    sceneLoadedListener_ = 0;
}

// Uses the line format of print, but writes to the error log.
void SceneLoader::LogError(const std::string& message) const {
    engine::Log::Error(FormatLine(gameObject() ? gameObject()->name : "", {message}));
}

// Without a loading scene the target is loaded directly; otherwise the loading scene comes first
// and LoadingSequence brings in the target. Calls made while busy_ is set are dropped silently.
// Both existence checks come before any member changes, so a refused load leaves the recorded
// names and progress as they were.
void SceneLoader::Load(std::string sceneName) {
    if (busy_) return;
    engine::Scene* active = SceneManager::GetActiveScene();
    // A scene the game does not have: say so and stay where the game is, ready for the next load.
    if (!engine::SceneFiles::Exists(sceneName)) {
        LogError("No scene named '" + sceneName + "'; staying in '" + (active ? active->name : "") + "'");
        return;
    }
    if (!loadingSceneName.empty() && !engine::SceneFiles::Exists(loadingSceneName)) {
        LogError("No loading scene named '" + loadingSceneName + "'; not loading '" + sceneName + "'");
        return;
    }
    prevSceneName = active ? active->name : "";
    nextSceneName = std::move(sceneName);
    loading = Loading{};
    // Drops a listener still waiting from an earlier direct load, which doesn't set busy_ and so
    // can be overtaken by this one.
    StopListening();

    if (loadingSceneName.empty()) {
        // Registered before LoadScene so that the event can't be missed.
        sceneLoadedListener_ = SceneManager::AddSceneLoaded([this](engine::Scene&, engine::LoadSceneMode) {
            StopListening();
            RaiseSceneChanged();
        });
        SceneManager::LoadScene(nextSceneName, engine::LoadSceneMode::Single);
        return;
    }

    busy_ = true;
    sceneLoadedListener_ = SceneManager::AddSceneLoaded([this](engine::Scene&, engine::LoadSceneMode) {
        // Must go first: the target scene raises the same event later, and a listener still
        // registered would start a second sequence.
        StopListening();
        SceneManager::UnloadSceneAsync(prevSceneName);
        engine::Resources::UnloadUnusedAssets();
        StartCoroutine(LoadingSequence());
    });
    // Additive, so the previous scene stays until the loading scene is there; the listener above
    // then unloads it.
    SceneManager::LoadScene(loadingSceneName, engine::LoadSceneMode::Additive);
}

engine::Coroutine SceneLoader::LoadingSequence() {
    print("Loading started");
    print("DEVICE ID: " + engine::Device::UniqueIdentifier());
    co_await engine::NextFrame();

    auto op = SceneManager::LoadSceneAsync(nextSceneName, engine::LoadSceneMode::Additive);
    // Holds the new scene back until the loop below has seen a progress of at least 0.9.
    op->allowSceneActivation = false;
    loading.operation = op;
    op->OnCompleted([this](engine::AsyncOperation&) { OnNextSceneLoaded(); });

    while (!op->isDone) {
        // Only changes are reported: readings of 0.4, 0.4 and 0.9 in successive frames tell
        // listeners of 0.4 once and then of 0.9.
        if (op->progress != loading.progress) {
            print("Loading progress: " + FormatProgress(op->progress));
            loading.progress = op->progress;
            TellProgress(loading.progress);
        }
        if (loading.progress >= 0.9f) op->allowSceneActivation = true;
        co_await engine::NextFrame();
    }
    // OnNextSceneLoaded sets loading.isDone, so a finished operation without that flag means the
    // completion handler never ran.
    if (!loading.isDone) GiveUpLoading();  // the engine ended the load without building the scene
}

// Returns to the previous scene after a failed load. Scene change listeners are not called on this
// path, and clearing busy_ lets Load accept calls again.
void SceneLoader::GiveUpLoading() {
    LogError("Scene '" + nextSceneName + "' could not be loaded; back to '" + prevSceneName + "'");
    loading.operation.reset();
    if (!prevSceneName.empty() && engine::SceneFiles::Exists(prevSceneName)) {
        // Built afresh in place of the loading scene: the scene the game was in was already left.
        SceneManager::LoadScene(prevSceneName, engine::LoadSceneMode::Single);
    } else {
        SceneManager::UnloadSceneAsync("LoadingScene");
    }
    busy_ = false;
}

// Runs when the operation completes. The new scene is made active before progress 1 and the scene
// change are announced, so listeners already find it active.
void SceneLoader::OnNextSceneLoaded() {
    loading.progress = 1;
    loading.isDone = true;
    print("Loading progress: " + FormatProgress(loading.progress));
    SceneManager::SetActiveScene(nextSceneName);
    TellProgress(1);
    if (unloadLoadingScene) {
        // The loading scene stays up for the delay, and busy_ is cleared only after it, so a Load
        // called by a scene change listener in the meantime is ignored.
        PerformWithDelay(delayBeforHideLoadingScene, [this] {
            SceneManager::UnloadSceneAsync("LoadingScene");
            engine::Resources::UnloadUnusedAssets();
            loading.operation.reset();
            busy_ = false;
        });
    }
    RaiseSceneChanged();
    print("Loading completed");
}

// Listeners may add or remove listeners: one removed before its turn is not called.
void SceneLoader::RaiseSceneChanged() {
    // Iterating over a copy lets listeners change the map during the loop. One added meanwhile is
    // not in the copy and hears the next change.
    auto listeners = onSceneChanged_;
    for (auto& [id, fn] : listeners)
        if (onSceneChanged_.count(id)) fn(prevSceneName, nextSceneName);
}

// Works on a copy in the same way; listeners get the name of the scene being loaded, not the
// loading scene's.
void SceneLoader::TellProgress(float progress) {
    auto listeners = progressListeners_;
    for (auto& [id, fn] : listeners)
        if (progressListeners_.count(id)) fn(nextSceneName, progress);
}

// Both kinds of listener draw ids from one counter, so an id is unique across the two maps and
// removing it from the wrong one erases nothing.
int SceneLoader::AddOnSceneChanged(SceneChanged listener) {
    onSceneChanged_[nextListenerId_] = std::move(listener);
    return nextListenerId_++;
}
void SceneLoader::RemoveOnSceneChanged(int id) {
    onSceneChanged_.erase(id);
}
int SceneLoader::AddProgressListener(ProgressListener listener) {
    progressListeners_[nextListenerId_] = std::move(listener);
    return nextListenerId_++;
}
void SceneLoader::RemoveProgressListener(int id) {
    progressListeners_.erase(id);
}

// The listener held by SceneManager captures this object and must not outlive it.
void SceneLoader::OnDestroy() {
    StopListening();
}

RW_COMPONENT(LoadingSceneAgent) {
    r.Base<MegaBehavior>();
}
// busy and progress are registered with a getter alone, so they can be read by name but not set.
RW_COMPONENT(SceneLoader) {
    r.Base<MegaBehavior>()
        .Field("loadingSceneName", &SceneLoader::loadingSceneName)
        .Field("delayBeforHideLoadingScene", &SceneLoader::delayBeforHideLoadingScene)
        .Field("unloadLoadingScene", &SceneLoader::unloadLoadingScene)
        .Field("prevSceneName", &SceneLoader::prevSceneName)
        .Field("nextSceneName", &SceneLoader::nextSceneName)
        .Property<bool>(
            "busy", [](const SceneLoader& s) { return s.busy(); }, nullptr)
        .Property<float>(
            "progress", [](const SceneLoader& s) { return s.loading.progress; }, nullptr)
        .Operation("Load", &SceneLoader::Load);
}
