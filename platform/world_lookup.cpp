// Lookups over the world's objects (by name, path and tag) and the scenes it holds.
#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/world.h"

namespace engine {

namespace {

// Whether `o` is named `nameOrPath`, or sits at that path of names from its scene root; compared
// from the object upwards without building the object's path.
bool WorldMatchesPath(const GameObject* o, const std::string& nameOrPath) {
    std::string_view path = nameOrPath;
    if (path.find('/') == std::string_view::npos) return o->name == path;
    // With the front slash gone, "/Door" matches only a scene root of that name, while plain
    // "Door" was handled above and matches at any depth. The path holds a '/', so it is not empty
    // here.
    if (path.front() == '/') path.remove_prefix(1);
    for (const Transform* t = o->transform(); t; t = t->parent()) {
        const std::string& name = t->gameObject()->name;
        // Names are taken off the end of the path. For "Room/Door", an object named "oor" passes
        // this test but leaves "Room/D", which fails the '/' test below. The size test comes first
        // so that the subtraction cannot wrap.
        if (path.size() < name.size() || path.substr(path.size() - name.size()) != name) return false;
        path.remove_suffix(name.size());
        // At the root the whole path must be used up. House/Room/Door does not match "Room/Door":
        // after Room the path is empty but a parent is left.
        if (!t->parent()) return path.empty();
        if (path.empty() || path.back() != '/') return false;
        path.remove_suffix(1);
    }
    return path.empty();
}

}  // namespace

GameObject* World::Find(const std::string& nameOrPath) const {
    // An object being destroyed stays in objects_ until its callbacks have run, so a lookup from
    // one of them must skip it. Removal fills the gap with the last object, so which of several
    // namesakes comes first can change.
    for (auto& o : objects_)
        if (!o->destroying_ && WorldMatchesPath(o.get(), nameOrPath) && o->activeInHierarchy()) return o.get();
    return nullptr;
}

GameObject* World::FindIncludingInactive(const std::string& nameOrPath) const {
    for (auto& o : objects_)
        if (!o->destroying_ && WorldMatchesPath(o.get(), nameOrPath)) return o.get();
    return nullptr;
}

GameObject* World::FindWithTag(const std::string& tag) const {
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(const std::string& tag) const {
    std::vector<GameObject*> out;
    for (auto& o : objects_)
        if (!o->destroying_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o.get());
    return out;
}

// ---- Scenes ----------------------------------------------------------------------------

Scene* World::CreateScene(const std::string& name) {
    auto s = std::make_unique<Scene>();
    s->name = name;
    s->handle_ = nextSceneHandle_++;
    s->isLoaded = true;
    Scene* raw = s.get();
    scenes_.push_back(std::move(s));
    // The persistent scene is never made active here, so the first other scene is.
    if (!activeScene_ && name != "DontDestroyOnLoad") activeScene_ = raw;
    return raw;
}

Scene* World::GetSceneByName(const std::string& name) const {
    for (auto& s : scenes_)
        if (s->name == name) return s.get();
    return nullptr;
}

Scene* World::PersistentScene() {
    if (Scene* s = GetSceneByName("DontDestroyOnLoad")) return s;
    return CreateScene("DontDestroyOnLoad");
}

void World::MoveToScene(GameObject* root, Scene* scene) {
    if (root->transform_->parent_) throw std::logic_error("only root objects move between scenes");
    // Without this return, the root would be removed and added again within the same scene.
    if (root->scene_ == scene) return;
    if (root->scene_) root->scene_->RemoveRoot(root);
    root->scene_ = scene;
    scene->AddRoot(root);
}

void World::DontDestroyOnLoad(GameObject* object) {
    // MoveToScene throws for a child, so the climb finds the root, and the whole hierarchy moves
    // with it.
    GameObject* root = object;
    while (root->transform_->parent_) root = root->transform_->parent_->gameObject();
    MoveToScene(root, PersistentScene());
}

}  // namespace engine
