// Every scene change goes through here: a loading scene is shown, the previous scene is
// unloaded and the next one loaded in the background with progress reports.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "foundation/MegaBehavior.h"
#include "platform/scene_manager.h"

// Marks the content of the loading scene.
class LoadingSceneAgent : public MegaBehavior {};

class SceneLoader : public MegaBehavior {
public:
    struct Loading {
        std::shared_ptr<engine::AsyncOperation> operation;
        float progress = 0;
        bool isDone = false;
    };
    using SceneChanged = std::function<void(const std::string& prev, const std::string& next)>;
    using ProgressListener = std::function<void(const std::string& scene, float progress)>;

    std::string loadingSceneName;
    float delayBeforHideLoadingScene = 0;
    bool unloadLoadingScene = true;
    Loading loading;
    std::string prevSceneName, nextSceneName;

    // Starts a change to `sceneName`; ignored while a change through the loading scene runs.
    void Load(std::string sceneName);
    bool busy() const { return busy_; }

    int AddOnSceneChanged(SceneChanged listener);
    void RemoveOnSceneChanged(int id);
    int AddProgressListener(ProgressListener listener);
    void RemoveProgressListener(int id);

    void OnDestroy() override;

private:
    engine::Coroutine LoadingSequence();
    void OnNextSceneLoaded();
    // The next scene could not be built after all: back to the scene the game was in.
    void GiveUpLoading();
    void LogError(const std::string& message) const;
    void RaiseSceneChanged();
    void TellProgress(float progress);
    void StopListening();

    bool busy_ = false;
    int sceneLoadedListener_ = 0;
    std::map<int, SceneChanged> onSceneChanged_;
    std::map<int, ProgressListener> progressListeners_;
    int nextListenerId_ = 1;
};
