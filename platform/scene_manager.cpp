// Scene loading on top of the world: requests are carried out at the end of the frame.
#include "platform/scene_manager.h"

#include <algorithm>
#include <map>

#include "platform/frame_hook.h"
#include "platform/log.h"
#include "platform/scene_file.h"

namespace engine {
namespace {

struct PendingOp {
    enum class Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;  // null for a plain LoadScene
    int stage = 0;
    json file;
};

struct LoaderState {
    std::vector<PendingOp> ops;
    std::map<int, SceneManager::LoadedCallback> loaded;
    int nextId = 1;
};

LoaderState& Loader() {
    static LoaderState s;
    return s;
}

// Hooks the manager into the current world's frame end (again after a World::Reset).
void EnsureInstalled() {
    static FrameHook hook(FramePhase::End, [] { SceneManager::Pump(); });
    if (hook.Ensure()) Loader().ops.clear();  // requests of a world that is gone
}

void RaiseLoaded(Scene* scene, LoadSceneMode mode) {
    // A callback may add or remove callbacks: those registered now are called, unless removed
    // before their turn; those added meanwhile hear of the next scene.
    std::vector<int> ids;
    for (auto& [id, cb] : Loader().loaded) ids.push_back(id);
    for (int id : ids) {
        auto it = Loader().loaded.find(id);
        if (it == Loader().loaded.end()) continue;
        auto callback = it->second;  // the callback may remove itself while it runs
        callback(*scene, mode);
    }
}

void Complete(AsyncOperation& op, std::vector<std::function<void(AsyncOperation&)>>& completed) {
    op.progress = 1;
    op.isDone = true;
    auto list = std::move(completed);
    for (auto& fn : list) fn(op);
}

// Builds a parsed scene; Single mode removes every other scene but the persistent one once the
// new scene's objects exist, before they wake. A file that fails to build leaves the loaded
// scenes as they were.
Scene* BuildScene(const std::string& name, const json& file, LoadSceneMode mode) {
    World& w = World::Current();
    std::vector<Scene*> old;
    if (mode == LoadSceneMode::Single)
        for (auto& sc : w.scenes())
            if (sc->name != "DontDestroyOnLoad") old.push_back(sc.get());
    Scene* scene = w.CreateScene(name);
    scene->path = SceneFiles::PathOf(name);
    try {
        SceneFiles::Build(file, scene, scene->path, [&] {
            for (Scene* sc : old) w.RemoveScene(sc);
            if (mode == LoadSceneMode::Single || !w.ActiveScene()) w.SetActiveScene(scene);
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("scene '") + name + "' failed to load: " + e.what());
        w.RemoveScene(scene);
        return nullptr;
    }
    return scene;
}

// Every component type a scene file names must be registered. `depth` counts the lists and
// entries walked so far (two for each level of objects).
void CheckTypes(const json& j, const std::string& sceneName, int depth = 0) {
    if (depth > 2 * SceneFiles::kMaxNesting + 1)
        throw SceneFileError("Scene '" + sceneName + "': objects nest deeper than " +
                             std::to_string(SceneFiles::kMaxNesting) + " levels");
    if (j.is_object()) {
        if (auto it = j.find("components"); it != j.end() && it->is_array())
            for (auto& c : *it) {
                std::string type = c.value("type", std::string());
                if (!Registry::Instance().Find(type))
                    throw SceneFileError("Scene '" + sceneName + "' names an unknown component type '" +
                                         type + "'");
            }
        if (auto it = j.find("objects"); it != j.end()) CheckTypes(*it, sceneName, depth + 1);
        if (auto it = j.find("children"); it != j.end()) CheckTypes(*it, sceneName, depth + 1);
    } else if (j.is_array()) {
        for (auto& e : j) CheckTypes(e, sceneName, depth + 1);
    }
}

json ReadScene(const std::string& name) {
    if (!SceneFiles::Exists(name))
        throw SceneFileError("Scene '" + name + "' couldn't be loaded: no scene file " +
                             SceneFiles::PathOf(name));
    return SceneFiles::Read(SceneFiles::PathOf(name));
}

}  // namespace

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
    EnsureInstalled();
    Loader().ops.push_back({PendingOp::Kind::Load, name, mode, nullptr, 0, {}});
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    EnsureInstalled();
    auto op = std::make_shared<AsyncOperation>();
    Loader().ops.push_back({PendingOp::Kind::Load, name, mode, op, 0, {}});
    return op;
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(const std::string& name) {
    EnsureInstalled();
    auto op = std::make_shared<AsyncOperation>();
    Loader().ops.push_back({PendingOp::Kind::Unload, name, LoadSceneMode::Single, op, 0, {}});
    return op;
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    EnsureInstalled();
    json file = ReadScene(name);
    Scene* scene = BuildScene(name, file, mode);
    if (scene) RaiseLoaded(scene, mode);
    return scene;
}

bool SceneManager::SetActiveScene(const std::string& name) {
    Scene* s = World::Current().GetSceneByName(name);
    if (!s) return false;
    World::Current().SetActiveScene(s);
    return true;
}

std::vector<std::string> SceneManager::LoadedSceneNames() {
    std::vector<std::string> out;
    for (auto& s : World::Current().scenes())
        if (s->name != "DontDestroyOnLoad") out.push_back(s->name);
    return out;
}

int SceneManager::AddSceneLoaded(LoadedCallback cb) {
    EnsureInstalled();
    int id = Loader().nextId++;
    Loader().loaded[id] = std::move(cb);
    return id;
}

void SceneManager::RemoveSceneLoaded(int id) {
    Loader().loaded.erase(id);
}

void SceneManager::ResetState() {
    Loader().ops.clear();
    Loader().loaded.clear();
}

void SceneManager::Pump() {
    LoaderState& s = Loader();
    // Each operation advances one stage per frame; new requests wait for the next frame.
    std::vector<PendingOp> ops = std::move(s.ops);
    s.ops.clear();
    std::vector<PendingOp> keep;
    for (auto& p : ops) {
        bool done = false;
        try {
            if (p.kind == PendingOp::Kind::Unload) {
                if (Scene* sc = World::Current().GetSceneByName(p.name)) World::Current().RemoveScene(sc);
                Complete(*p.op, p.op->completed_);
                done = true;
            } else if (!p.op) {
                json file = ReadScene(p.name);
                if (Scene* sc = BuildScene(p.name, file, p.mode)) RaiseLoaded(sc, p.mode);
                done = true;
            } else if (p.stage == 0) {
                p.file = ReadScene(p.name);
                p.op->progress = 0.45f;
                p.stage = 1;
            } else if (p.stage == 1) {
                CheckTypes(p.file, p.name);
                p.op->progress = 0.9f;
                p.stage = 2;
            } else if (p.op->allowSceneActivation) {
                Scene* sc = BuildScene(p.name, p.file, p.mode);
                Complete(*p.op, p.op->completed_);
                if (sc) RaiseLoaded(sc, p.mode);
                done = true;
            }
        } catch (const std::exception& e) {
            Log::Error(e.what());
            if (p.op) p.op->isDone = true;
            done = true;
        }
        if (!done) keep.push_back(std::move(p));
    }
    // Requests made during this pass run after the ones still in flight.
    keep.insert(keep.end(), std::make_move_iterator(s.ops.begin()), std::make_move_iterator(s.ops.end()));
    s.ops = std::move(keep);
}

}  // namespace engine
