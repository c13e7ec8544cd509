// Colliders join the physics world while enabled and active, and leave it on disable or destroy.
#include "platform/physics/collider.h"

#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"

namespace engine {

// Constructor and destructor are defined here because unique_ptr needs the complete ColliderBody,
// which the header only declares.
Collider::Collider() = default;

Collider::~Collider() {
    // The derived part is already gone at this point, so no handler may be handed this collider:
    // it leaves without telling its exits.
    if (body_) PhysicsWorld::Instance().Remove(*this, /*tellExits=*/false);
}

void Collider::OnEnable() {
    PhysicsWorld::Instance().Add(*this);
}

void Collider::OnDisable() {
    PhysicsWorld::Instance().Remove(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // Starts at the collider's own object. A disabled or inactive body does not end the search;
    // the walk goes on to the ancestors.
    for (const Transform* t = transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (auto* body = dynamic_cast<Rigidbody*>(c.get()); body && body->isActiveAndEnabled())
                return body;
    return nullptr;
}

}  // namespace engine

using engine::Collider;
RW_COMPONENT(Collider) {
    r.Field("isTrigger", &Collider::isTrigger)
        .Property<bool>(
            "enabled", [](const Collider& c) { return c.enabled(); },
            [](Collider& c, bool v) { c.set_enabled(v); })
        .Property<engine::Bounds>(
            "bounds", [](const Collider& c) { return c.bounds(); }, nullptr);
}
