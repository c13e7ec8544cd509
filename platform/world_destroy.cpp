// Destruction: deferred and immediate, of objects with everything attached to them when it
// finishes, of single components, and of whole scenes; freeing at a safe point.
#include <algorithm>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/world.h"
#include "platform/world_internal.h"

namespace engine {

// Marks `o` and what hangs below it as being destroyed; parts that another destruction has
// taken already stay with that one.
void World::MarkDoomed(GameObject* o, std::vector<GameObject*>& doomed) {
    if (o->destroying_) return;
    o->destroying_ = true;
    doomed.push_back(o);
    for (Transform* c : o->transform_->children_) MarkDoomed(c->gameObject(), doomed);
}

void World::Destroy(GameObject* object, float delay) {
    if (!object) return;
    pendingDestroys_.push_back({object->liveness(), object, nullptr, Time::time + delay});
}

void World::Destroy(Component* component, float delay) {
    if (!component) return;
    if (dynamic_cast<Transform*>(component)) throw std::logic_error("a Transform cannot be destroyed alone");
    pendingDestroys_.push_back({component->liveness(), nullptr, component, Time::time + delay});
}

void World::DestroyImmediate(GameObject* object) {
    if (object && object->IsAlive()) DestroyNow(object);
}

void World::DestroyImmediate(Component* component) {
    if (!component || !component->IsAlive()) return;
    if (dynamic_cast<Transform*>(component)) throw std::logic_error("a Transform cannot be destroyed alone");
    DestroyComponentNow(component);
}

void World::ProcessDeferredDestroys() {
    // Destruction may schedule more destruction: loop until nothing due is left.
    for (int guard = 0; guard < 64 && !pendingDestroys_.empty(); ++guard) {
        dueDestroys_.clear();
        size_t kept = 0;
        for (auto& p : pendingDestroys_) {
            if (Time::time + kTimeTolerance >= p.due)
                dueDestroys_.push_back(std::move(p));
            else
                pendingDestroys_[kept++] = std::move(p);
        }
        pendingDestroys_.erase(pendingDestroys_.begin() + static_cast<std::ptrdiff_t>(kept),
                               pendingDestroys_.end());
        if (dueDestroys_.empty()) break;
        for (auto& p : dueDestroys_) {
            if (!p.liveness->alive) continue;
            if (p.object)
                DestroyNow(p.object);
            else
                DestroyComponentNow(p.component);
        }
        dueDestroys_.clear();
    }
}

// OnDisable (when live), the end of its sequences, OnDestroy (when it woke), and out of the
// update list. Without callbacks when a scene is cleared by force.
void World::EndBehaviour(Behaviour* b) {
    if (silentDestroy_) {
        if (b->live_) SetLive(b, false);
        b->destroyed_ = true;
    }
    if (b->live_) DisableNow(b);
    StopAllCoroutines(b);  // the frames of its sequences end while it still exists
    if (b->awoken_ && !b->destroyed_) {
        b->destroyed_ = true;
        Call(b, "OnDestroy", [b] { b->OnDestroy(); });
        StopAllCoroutines(b);
    }
    b->destroyed_ = true;
    if (b->updateIndex_ < behaviours_.size() && behaviours_[b->updateIndex_] == b) {
        behaviours_[b->updateIndex_] = nullptr;
        behavioursDirty_ = true;
    }
    if (b->framedIndex_ < framed_.size() && framed_[b->framedIndex_] == b) {
        framed_[b->framedIndex_] = nullptr;
        behavioursDirty_ = true;
    }
}

void World::DestroyNow(GameObject* object) {
    if (!object->IsAlive() || object->destroying_) return;
    CallScope scope(*this);
    std::vector<GameObject*> doomed;
    MarkDoomed(object, doomed);
    if (!silentDestroy_ && object->activeInHierarchy()) Deactivate(object);
    // Callbacks may attach new children to what is going: those go too, with their callbacks,
    // until a round finds nothing new.
    size_t done = 0;
    for (;;) {
        for (; done < doomed.size(); ++done) {
            GameObject* o = doomed[done];
            for (size_t i = 0; i < o->components_.size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(o->components_[i].get()); b && !b->destroyed_)
                    EndBehaviour(b);
        }
        size_t before = doomed.size();
        for (size_t i = 0; i < before; ++i) {
            auto& kids = doomed[i]->transform_->children_;
            for (size_t k = 0; k < kids.size(); ++k) MarkDoomed(kids[k]->gameObject(), doomed);
        }
        if (doomed.size() == before) break;
    }
    // Detach what hangs from a parent that stays, or is a scene's root; free children first.
    for (GameObject* o : doomed) {
        Transform* t = o->transform_;
        if (t->parent_) {
            if (!t->parent_->gameObject()->destroying_) {
                auto& s = t->parent_->children_;
                s.erase(std::find(s.begin(), s.end(), t));
                t->parent_ = nullptr;
                ChangeHierarchy();
            }
        } else if (o->scene_) {
            o->scene_->RemoveRoot(o);
            o->scene_ = nullptr;
        }
    }
    for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) {
        GameObject* o = *it;
        for (auto& c : o->components_)
            if (c->IsAlive()) c->MarkDestroyed(o->name);
        o->ChangeComponents();
        o->MarkDestroyed(o->name);
        size_t idx = o->worldIndex_;
        deadObjects_.push_back(std::move(objects_[idx]));
        if (idx != objects_.size() - 1) {
            objects_[idx] = std::move(objects_.back());
            objects_[idx]->worldIndex_ = idx;
        }
        objects_.pop_back();
    }
}

void World::DestroyComponentNow(Component* component) {
    CallScope scope(*this);
    GameObject* go = component->gameObject();
    if (auto* b = dynamic_cast<Behaviour*>(component)) EndBehaviour(b);
    if (!component->IsAlive()) return;  // its object went meanwhile, and it with it
    auto& list = go->components_;
    auto it = std::find_if(list.begin(), list.end(), [component](auto& c) { return c.get() == component; });
    if (it == list.end()) return;
    component->MarkDestroyed(go->name);
    go->ChangeComponents();
    deadComponents_.push_back(std::move(*it));
    list.erase(it);
}

void World::FreeDestroyed() {
    if (freeing_) return;
    freeing_ = true;
    // Destructors may destroy more; keep going until nothing is left.
    while (!deadObjects_.empty() || !deadComponents_.empty()) {
        freeingComponents_.swap(deadComponents_);
        freeingObjects_.swap(deadObjects_);
        freeingComponents_.clear();
        freeingObjects_.clear();
    }
    freeing_ = false;
}

// ---- Scenes ----------------------------------------------------------------------------

void World::RemoveScene(Scene* scene) {
    CallScope scope(*this);
    scene->unloading_ = true;
    // Objects created in the scene while it unloads go with it, in further rounds.
    std::vector<Ref<GameObject>> roots;
    for (int round = 0; round < 8 && !scene->roots().empty(); ++round) {
        roots.assign(scene->roots().begin(), scene->roots().end());
        for (auto& r : roots)
            if (GameObject* o = r.Get(); o && o->scene_ == scene) DestroyNow(o);
    }
    if (!scene->roots().empty()) {
        Log::Error("Objects kept appearing in scene '" + scene->name +
                   "' while it unloaded; the last ones are removed without callbacks");
        silentDestroy_ = true;
        roots.assign(scene->roots().begin(), scene->roots().end());
        for (auto& r : roots)
            if (GameObject* o = r.Get(); o && o->scene_ == scene) DestroyNow(o);
        silentDestroy_ = false;
    }
    if (activeScene_ == scene) activeScene_ = nullptr;
    scenes_.erase(
        std::remove_if(scenes_.begin(), scenes_.end(), [scene](auto& s) { return s.get() == scene; }),
        scenes_.end());
    if (!activeScene_)
        for (auto& s : scenes_)
            if (s->name != "DontDestroyOnLoad") {
                activeScene_ = s.get();
                break;
            }
}

}  // namespace engine
