// Shared set-up for the physics tests: a fresh world, boxes, and a behaviour that records contacts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/collider.h"
#include "platform/physics/collision.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"

namespace physicstest {

// Records the name of the other object of every contact callback it receives.
class ContactLog : public engine::Behaviour {
public:
    // Each callback adds one entry, in the order received, so a repeated contact shows up as a
    // repeated name and comparing a whole list also checks the count.
    std::vector<std::string> triggerEnter, triggerExit, collisionEnter, collisionExit;
    std::vector<engine::Vec3> collisionNormals;  // first contact's normal of each collision enter
    // Both hooks are optional, and an empty one is skipped. They run after the contact has been
    // recorded, so a hook that reads the log already finds the contact it is called for.
    std::function<void(engine::Collider&)> onTriggerEnter;
    std::function<void(const engine::Collision&)> onCollisionEnter;

    void OnTriggerEnter(engine::Collider& other) override {
        triggerEnter.push_back(other.gameObject()->name);
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override { triggerExit.push_back(other.gameObject()->name); }
    void OnCollisionEnter(const engine::Collision& c) override {
        collisionEnter.push_back(c.gameObject->name);
        // An enter without contacts still stores a zero vector, which keeps collisionNormals index
        // for index in line with collisionEnter.
        collisionNormals.push_back(c.contactCount() > 0 ? c.GetContact(0).normal : engine::Vec3{});
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionExit(const engine::Collision& c) override { collisionExit.push_back(c.gameObject->name); }
    size_t Total() const {
        return triggerEnter.size() + triggerExit.size() + collisionEnter.size() + collisionExit.size();
    }
};

// None means no Rigidbody component at all; the other two both add one and differ only in
// isKinematic.
enum class Body { None, Kinematic, Dynamic };

class PhysicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The world and the physics settings outlive a single test, so both are reset before and
        // after: a test that changes a setting such as queriesHitTriggers need not restore it.
        engine::World::Reset();
        engine::Physics::ResetSettings();
    }
    void TearDown() override {
        engine::World::Reset();
        engine::Physics::ResetSettings();
    }

    static engine::GameObject* MakeBox(const std::string& name, engine::Vec3 position,
                                       engine::Vec3 size = {1, 1, 1}, int layer = 0, bool trigger = false,
                                       Body body = Body::None) {
        engine::GameObject* o = engine::World::Current().CreateObject(name);
        o->layer = layer;
        o->transform()->set_position(position);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        // The comparison is evaluated first and its result assigned, so Dynamic explicitly sets
        // isKinematic to false.
        if (body != Body::None) o->AddComponent<engine::Rigidbody>()->isKinematic = body == Body::Kinematic;
        return o;
    }
    // Reuses a log the object already has, so calling this twice does not split the contacts
    // between two components.
    static ContactLog* Log(engine::GameObject* o) {
        auto* log = o->GetComponent<ContactLog>();
        return log ? log : o->AddComponent<ContactLog>();
    }
    // Runs frames of exactly one physics step each.
    static void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine::World::Current().Frame(engine::Time::fixedDeltaTime);
    }
};

}  // namespace physicstest
