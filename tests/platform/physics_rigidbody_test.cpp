// Rigid bodies: integration of velocity and forces, gravity on request, frozen axes.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using engine::ForceMode;
using engine::Rigidbody;
using engine::RigidbodyConstraints;
using engine::Vec3;

namespace physicstest {
namespace {

// The body gets no collider, so nothing can touch it, and angular drag is zeroed so that a spin
// keeps its rate and the expected angle is simply rate times time.
Rigidbody* MakeBody(const char* name, Vec3 position = {}) {
    engine::GameObject* o = engine::World::Current().CreateObject(name);
    o->transform()->set_position(position);
    auto* body = o->AddComponent<Rigidbody>();
    body->angularDrag = 0;
    return body;
}

TEST_F(PhysicsTest, FrozenAxesHold) {
    Rigidbody* body = MakeBody("Body");
    body->velocity = {1, 2, 3};
    body->angularVelocity = {1, 1, 1};
    body->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationX |
                        RigidbodyConstraints::FreezeRotationZ;
    // The impulse acts along the frozen y axis, so it must be dropped entirely. The y velocity of
    // 2 set above must go as well, which is why both position and velocity are compared with
    // exactly 0.
    body->AddForce({0, 50, 0}, ForceMode::Impulse);
    Step(50);  // one second
    Vec3 p = body->transform()->position();
    EXPECT_NEAR(p.x, 1, 1e-3f);
    EXPECT_EQ(p.y, 0);
    EXPECT_NEAR(p.z, 3, 1e-3f);
    EXPECT_EQ(body->velocity.y, 0);
    Vec3 e = body->transform()->eulerAngles();
    // One radian per second for one second is 57.2958 degrees.
    EXPECT_NEAR(e.y, 57.2958f, 0.05f);
    // An angle just below zero may be reported just below 360. This folds it back: 359.995 + 180
    // leaves 179.995 after fmod, and minus 180 gives -0.005.
    EXPECT_NEAR(std::fmod(e.x + 180, 360) - 180, 0, 1e-2f);
    EXPECT_NEAR(std::fmod(e.z + 180, 360) - 180, 0, 1e-2f);

    // Frozen everywhere, nothing moves at all.
    body->constraints = RigidbodyConstraints::FreezeAll;
    // The velocity is set again so that there is something to hold back: over ten steps of 0.02 s,
    // 5 units per second would carry the body one unit along each axis.
    body->velocity = {5, 5, 5};
    Step(10);
    EXPECT_NEAR(Distance(body->transform()->position(), p), 0, 1e-6f);
}

struct ForceCase {
    const char* label;
    ForceMode mode;
    Vec3 expectedVelocity;  // after one step with 10 along x on a body of mass 2
};

class Forces : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

// A force is only stored until the next step and must be used up by it. Were it kept, the second
// Step would take the Force row from 0.1 to 0.2.
TEST_P(Forces, ChangeTheVelocityAtTheNextStep) {
    Rigidbody* body = MakeBody("Body");
    body->mass = 2;
    body->AddForce({10, 0, 0}, GetParam().mode);
    EXPECT_EQ(body->velocity, Vec3{});  // nothing before the step
    Step();
    EXPECT_NEAR(Distance(body->velocity, GetParam().expectedVelocity), 0, 1e-5f);
    Step();  // applied once only
    EXPECT_NEAR(Distance(body->velocity, GetParam().expectedVelocity), 0, 1e-5f);
}

// With mass 2 and a step of 0.02 s: Force gives 10 / 2 * 0.02 = 0.1, Acceleration ignores the mass
// and gives 10 * 0.02 = 0.2, Impulse ignores the time and gives 10 / 2 = 5, and VelocityChange
// ignores both.
INSTANTIATE_TEST_SUITE_P(Physics, Forces,
                         ::testing::Values(ForceCase{"Force", ForceMode::Force, {0.1f, 0, 0}},
                                           ForceCase{"Acceleration", ForceMode::Acceleration, {0.2f, 0, 0}},
                                           ForceCase{"Impulse", ForceMode::Impulse, {5, 0, 0}},
                                           ForceCase{
                                               "VelocityChange", ForceMode::VelocityChange, {10, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(PhysicsTest, GravityOnlyForBodiesThatAskAndNeverForKinematicOnes) {
    Rigidbody* still = MakeBody("Still", {0, 10, 0});
    Rigidbody* falling = MakeBody("Falling", {0, 10, 0});
    falling->useGravity = true;
    Rigidbody* kinematic = MakeBody("Kinematic", {0, 10, 0});
    kinematic->useGravity = true;
    kinematic->isKinematic = true;
    // The kinematic body is given gravity, a velocity and an impulse together, and none of them
    // may move it; its position is compared exactly.
    kinematic->velocity = {3, 0, 0};
    kinematic->AddForce({100, 0, 0}, ForceMode::Impulse);
    Step(50);
    EXPECT_EQ(still->transform()->position(), (Vec3{0, 10, 0}));
    EXPECT_NEAR(falling->velocity.y, -9.81f, 1e-3f);
    // The exact fall after one second is 4.905. Adding it up in 50 steps differs by about 0.1
    // (5.003 when the velocity is updated before the position), which the tolerance of 0.15 allows
    // for.
    EXPECT_NEAR(falling->transform()->position().y, 10 - 0.5f * 9.81f, 0.15f);
    EXPECT_EQ(kinematic->transform()->position(), (Vec3{0, 10, 0}));
}

TEST_F(PhysicsTest, MovedBodyCarriesItsCollidersAndFindsWhatItHits) {
    engine::GameObject* bullet = MakeBox("Projectile", {0, 0, 0}, {0.2f, 0.2f, 0.2f}, 0, true, Body::Dynamic);
    // At 20 units per second the box moves 0.4 per step and 12 in 30 steps. The target spans z 9
    // to 11, so the box goes in and comes out again within the run, and exactly one enter and one
    // exit are expected.
    bullet->GetComponent<Rigidbody>()->velocity = {0, 0, 20};
    ContactLog* target = Log(MakeBox("Target", {0, 0, 10}, {2, 2, 2}));
    Step(30);
    EXPECT_EQ(target->triggerEnter, std::vector<std::string>{"Projectile"});
    EXPECT_EQ(target->triggerExit, std::vector<std::string>{"Projectile"});
    EXPECT_NEAR(bullet->transform()->position().z, 12, 1e-3f);
    engine::RaycastHit hit;
    // Cast down at z 12, this ray meets the box only if its collider travelled along with the
    // body. The box is a trigger, so it also relies on queries hitting triggers.
    ASSERT_TRUE(engine::Physics::Raycast({0, 5, 12}, {0, -1, 0}, 10, engine::LayerMask::kEverything, hit));
    EXPECT_EQ(hit.gameObject, bullet);
    EXPECT_EQ(hit.rigidbody, bullet->GetComponent<Rigidbody>());
}

}  // namespace
}  // namespace physicstest
