// A game object: name, tag, layer, active flag, its Transform and its components, with the
// component lookups on itself, its children and its parents.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/behaviour.h"
#include "platform/component.h"
#include "platform/transform.h"

namespace engine {

class Scene;
class World;

class GameObject final : public Object {
public:
    ~GameObject() override;

    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const;
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const;
    void SetActive(bool value);
    bool CompareTag(const std::string& t) const { return tag == t; }
    // Its destruction has begun (OnDisable and OnDestroy are being delivered).
    bool isBeingDestroyed() const { return destroying_; }

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Adds a component created elsewhere (by the reflection registry, for instance).
    Component* AttachComponent(std::unique_ptr<Component> component);

    template <class T>
    T* GetComponent() const {
        // The first component is always the object's Transform: a kind that cannot be one
        // starts after it.
        constexpr size_t first = std::is_base_of_v<T, Transform> || std::is_base_of_v<Transform, T> ? 0 : 1;
        for (size_t i = first; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            // Nothing derives from a final kind: its type alone tells, without walking the bases.
            if constexpr (std::is_final_v<T>) {
                if (typeid(*c) == typeid(T) && c->IsAlive()) return static_cast<T*>(c);
            } else if (auto* t = dynamic_cast<T*>(c); t && c->IsAlive()) {
                return t;
            }
        }
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && c->IsAlive()) out.push_back(t);
        return out;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    // A component by registered type name (base names match too).
    Component* GetComponentByName(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
    // A stamp that changes whenever a component joins the object or one of its components is
    // destroyed; stamps are unique across objects, so a lookup cached beside (object, stamp)
    // holds while the object's stamp stays the same.
    uint64_t componentsStamp() const { return componentsStamp_; }

    // Path from the scene root, names joined with "/".
    std::string Path() const;

private:
    friend class World;
    friend class Transform;
    friend class Scene;
    GameObject();
    bool activeSelf_ = true;
    bool destroying_ = false;
    Scene* scene_ = nullptr;  // for root objects; children take their root's scene
    size_t worldIndex_ = 0;
    size_t rootIndex_ = SIZE_MAX;  // in scene_->roots_
    Transform* transform_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    uint64_t componentsStamp_ = 0;
    void ChangeComponents();
};

template <class T>
T* Component::GetComponent() const {
    return gameObject_ ? gameObject_->GetComponent<T>() : nullptr;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (includeInactive || activeInHierarchy())
        if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (auto* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy()) return out;
    for (auto* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform_->children())
        for (auto* t : child->gameObject()->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    for (const Transform* t = transform_; t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

}  // namespace engine
