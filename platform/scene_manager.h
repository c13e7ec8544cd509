// Scene management: loading a scene alone or in addition, background loading with held-back
// activation and a progress value, unloading, the active scene and scene-loaded callbacks.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

// A background scene operation. `progress` runs from 0 to 0.9 while the scene is read and
// prepared, waits at 0.9 while `allowSceneActivation` is false, and is 1 once done.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool allowSceneActivation = true;
    void OnCompleted(std::function<void(AsyncOperation&)> fn) { completed_.push_back(std::move(fn)); }

private:
    friend class SceneManager;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneManager {
public:
    // Replaces (Single) or adds to (Additive) the loaded scenes at the end of this frame.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(const std::string& name);
    // Builds a scene at once (start-up and tests).
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);

    static Scene* GetActiveScene() { return World::Current().ActiveScene(); }
    static bool SetActiveScene(const std::string& name);
    static Scene* GetSceneByName(const std::string& name) { return World::Current().GetSceneByName(name); }
    static std::vector<std::string> LoadedSceneNames();  // in load order, without the persistent scene

    using LoadedCallback = std::function<void(Scene&, LoadSceneMode)>;
    static int AddSceneLoaded(LoadedCallback cb);
    static void RemoveSceneLoaded(int id);

    // Called by the world each frame (installed on first use); tests need not call it.
    static void Pump();
    static void ResetState();  // forget pending operations and callbacks (with World::Reset)
};

}  // namespace engine
