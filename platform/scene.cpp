// Scenes: their list of root objects, with the gaps destroyed roots leave closed lazily.
#include "platform/scene.h"

#include "platform/game_object.h"

namespace engine {

void Scene::AddRoot(GameObject* object) {
    object->rootIndex_ = roots_.size();
    roots_.push_back(object);
}

void Scene::RemoveRoot(GameObject* object) {
    size_t i = object->rootIndex_;
    if (i < roots_.size() && roots_[i] == object) {
        roots_[i] = nullptr;
        gaps_ = true;
    }
    object->rootIndex_ = SIZE_MAX;
}

void Scene::Compact() const {
    if (!gaps_) return;
    size_t w = 0;
    for (GameObject* o : roots_)
        if (o) {
            o->rootIndex_ = w;
            roots_[w++] = o;
        }
    roots_.resize(w);
    gaps_ = false;
}

}  // namespace engine
