// Rigid bodies: forces, constraints and the integration the physics step runs for them.
#include "platform/physics/rigidbody.h"

#include <algorithm>

#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/reflection.h"

namespace engine {

namespace {

// The caller passes the three flag bits for x, y and z, so the same code serves the position flags
// and the rotation flags.
Vec3 Frozen(Vec3 v, int constraints, int fx, int fy, int fz) {
    if (constraints & fx) v.x = 0;
    if (constraints & fy) v.y = 0;
    if (constraints & fz) v.z = 0;
    return v;
}

}  // namespace

Rigidbody::~Rigidbody() {
    // The world lists bodies by raw pointer, so one still registered has to leave before its
    // memory goes.
    if (registered_) PhysicsWorld::Instance().RemoveBody(*this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Instance().AddBody(*this);
}

void Rigidbody::OnDisable() {
    PhysicsWorld::Instance().RemoveBody(*this);
    // When the whole object goes, its colliders go with it: nothing to move to another body.
    if (!gameObject()->isBeingDestroyed()) PhysicsWorld::Instance().RefreshAttachments(gameObject());
}

void Rigidbody::AddForce(Vec3 force, ForceMode mode) {
    // Each mode has its own sum because Integrate scales each differently by mass and time. Calls
    // between two steps add up.
    switch (mode) {
        case ForceMode::Force:
            pendingForce_ += force;
            break;
        case ForceMode::Acceleration:
            pendingAcceleration_ += force;
            break;
        case ForceMode::Impulse:
            pendingImpulse_ += force;
            break;
        case ForceMode::VelocityChange:
            pendingVelocityChange_ += force;
            break;
    }
}

void Rigidbody::MovePosition(Vec3 p) {
    movePosition_ = p;
    hasMovePosition_ = true;
}

void Rigidbody::MoveRotation(Quat q) {
    moveRotation_ = q.Normalized();
    hasMoveRotation_ = true;
}

// Works on all three axes at once: passing false also clears an axis that was frozen on its own
// through constraints.
void Rigidbody::set_freezeRotation(bool value) {
    if (value)
        constraints |= RigidbodyConstraints::FreezeRotation;
    else
        constraints &= ~RigidbodyConstraints::FreezeRotation;
}

Vec3 Rigidbody::position() const {
    return transform()->position();
}
Quat Rigidbody::rotation() const {
    return transform()->rotation();
}

void Rigidbody::Integrate(float dt) {
    Transform* t = transform();
    // Requested moves come before the kinematic return, so they place kinematic bodies too. For
    // other bodies the velocity's displacement is added on top.
    if (hasMovePosition_) t->set_position(movePosition_);
    if (hasMoveRotation_) t->set_rotation(moveRotation_);
    hasMovePosition_ = hasMoveRotation_ = false;
    Vec3 force = pendingForce_, accel = pendingAcceleration_, impulse = pendingImpulse_,
         change = pendingVelocityChange_;
    // Cleared before the kinematic return, so forces given to a kinematic body are dropped and
    // don't burst out when it stops being kinematic.
    pendingForce_ = pendingAcceleration_ = pendingImpulse_ = pendingVelocityChange_ = Vec3{};
    if (isKinematic) return;

    using C = RigidbodyConstraints;
    // The floor keeps a zero or negative mass from dividing by zero or reversing the force.
    float invMass = 1.0f / std::max(mass, 1e-7f);
    // With mass 2 and dt 0.02, a Force of 10 adds 10 / 2 * 0.02 = 0.1 to the speed, while an
    // Impulse of 10 adds 5 whatever dt is.
    Vec3 v = velocity + (force * invMass + accel) * dt + impulse * invMass + change;
    if (useGravity) v += Physics::gravity * dt;
    // Drag 1 at dt 0.02 keeps 98% of the speed, this step's gravity included. The clamp makes a
    // large drag stop the body, not turn it round.
    v *= std::max(0.0f, 1.0f - drag * dt);
    // The frozen result is stored, so no speed builds up on a locked axis to be released later.
    velocity = Frozen(v, constraints, C::FreezePositionX, C::FreezePositionY, C::FreezePositionZ);
    if (velocity.SqrLength() > 0) t->set_position(t->position() + velocity * dt);

    Vec3 w = angularVelocity * std::max(0.0f, 1.0f - angularDrag * dt);
    angularVelocity = Frozen(w, constraints, C::FreezeRotationX, C::FreezeRotationY, C::FreezeRotationZ);
    float speed = angularVelocity.Length();
    // The new turn multiplies from the left to act about world axes. Speed is in radians,
    // AngleAxis takes degrees: pi per second over 0.02 s is 3.6 degrees. The test above avoids a
    // zero axis.
    if (speed > 0) t->set_rotation(Quat::AngleAxis(speed * dt * kRad2Deg, angularVelocity) * t->rotation());
}

}  // namespace engine

using engine::Rigidbody;
RW_COMPONENT(Rigidbody) {
    r.Field("mass", &Rigidbody::mass)
        .Field("drag", &Rigidbody::drag)
        .Field("angularDrag", &Rigidbody::angularDrag)
        .Field("useGravity", &Rigidbody::useGravity)
        .Field("isKinematic", &Rigidbody::isKinematic)
        .Field("velocity", &Rigidbody::velocity)
        .Field("angularVelocity", &Rigidbody::angularVelocity)
        .Field("constraints", &Rigidbody::constraints)
        .Property<bool>(
            "freezeRotation", [](const Rigidbody& b) { return b.freezeRotation(); },
            [](Rigidbody& b, bool v) { b.set_freezeRotation(v); })
        .Property<bool>(
            "enabled", [](const Rigidbody& b) { return b.enabled(); },
            [](Rigidbody& b, bool v) { b.set_enabled(v); })
        .Operation("AddForce", 2,
                   [](Rigidbody& b, const std::vector<engine::json>& args) -> engine::json {
                       if (args.empty() || args.size() > 2)
                           throw engine::ReflectionError("expected FORCE [MODE]");
                       engine::Vec3 force;
                       engine::Codec<engine::Vec3>::From(force, args[0]);
                       int mode = 0;
                       if (args.size() == 2) engine::Codec<int>::From(mode, args[1]);
                       // The enum's values have a gap, so a range check won't do: 3 or 4 would
                       // match no case in AddForce and the force would vanish silently.
                       if (mode != 0 && mode != 1 && mode != 2 && mode != 5)
                           throw engine::ReflectionError(
                               "mode must be 0 (Force), 1 (Impulse), 2 (VelocityChange) or 5 (Acceleration)");
                       b.AddForce(force, static_cast<engine::ForceMode>(mode));
                       return nullptr;
                   })
        .Operation("MovePosition", &Rigidbody::MovePosition);
}
