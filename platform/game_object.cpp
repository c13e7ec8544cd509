// Game objects: activation, attaching components, lookups by type name, and the path.
#include "platform/game_object.h"

#include <atomic>

#include "platform/reflection.h"
#include "platform/world.h"

namespace engine {

// The Transform goes in first because GetComponent skips index 0 for kinds that cannot be one. It
// is linked by hand, so OnComponentAdded is not called for it.
GameObject::GameObject() {
    auto t = std::make_unique<Transform>();
    transform_ = t.get();
    t->gameObject_ = this;
    components_.push_back(std::move(t));
    ChangeComponents();
}

void GameObject::ChangeComponents() {
    // Atomic: a worker may build objects off the main thread.
    static std::atomic<uint64_t> stamps{0};
    // One counter serves all objects, which keeps stamps unique across them; relaxed order is
    // enough for that. Adding 1 makes the first stamp 1, apart from the field's initial 0.
    componentsStamp_ = stamps.fetch_add(1, std::memory_order_relaxed) + 1;
}

GameObject::~GameObject() = default;

Scene* GameObject::scene() const {
    const GameObject* root = this;
    while (root->transform_->parent_) root = root->transform_->parent_->gameObject();
    return root->scene_;
}

bool GameObject::activeInHierarchy() const {
    // One inactive ancestor is enough: an object whose own flag is true still gives false under an
    // inactive parent.
    for (const Transform* t = transform_; t; t = t->parent_)
        if (!t->gameObject()->activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool value) {
    if (activeSelf_ == value) return;
    World::Current().SetActiveInternal(this, value);
}

Component* GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->gameObject_ = this;
    components_.push_back(std::move(component));
    ChangeComponents();
    // Told last, when the component is already owned and linked, so that code run from here can
    // find it through its object.
    World::Current().OnComponentAdded(raw);
    return raw;
}

Component* GameObject::GetComponentByName(const std::string& typeName) const {
    const TypeInfo* t = Registry::Instance().Find(typeName);
    for (auto& c : components_) {
        if (!c->IsAlive()) continue;
        // A registered type is matched by isInstance alone; the name comparison below serves only
        // names the registry does not know.
        if (t && t->isInstance && t->isInstance(c.get())) return c.get();
        if (!t && c->TypeName() == typeName) return c.get();
    }
    return nullptr;
}

std::string GameObject::Path() const {
    return ObjectPath(this);
}

GameObject* CreateGameObject(const std::string& name) {
    return World::Current().CreateObject(name);
}

}  // namespace engine
