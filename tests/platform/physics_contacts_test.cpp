// Trigger and collision events: which pairs report, once per new contact, to both objects.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using engine::GameObject;
using engine::Vec3;

namespace physicstest {
namespace {

// Places boxes, moves or switches them, steps the physics and compares what each object's
// ContactLog recorded. MakeBox takes name, position, size, layer, trigger flag and body kind; Log
// gives the object's log, the same one when asked again. The logs hold the other object's name per
// event, so comparing whole lists checks the partner, the order and the count together. Most boxes
// overlap from the start, and extra steps after that show that a lasting contact is not reported
// again.
TEST_F(PhysicsTest, TriggerEnterFiresOnceWhileTheOverlapLasts) {
    GameObject* zone = MakeBox("Zone", {0, 0, 10}, {4, 4, 4}, 0, true);
    GameObject* car = MakeBox("Car", {0, 0, 0}, {1, 1, 2}, 0, false, Body::Kinematic);
    ContactLog* zoneLog = Log(zone);
    ContactLog* carLog = Log(car);
    // The car drives through the zone at 0.25 units a step: about twenty steps of overlap.
    int overlappingSteps = 0;
    // Eighty steps of 0.25 carry the car from z 0 to 20, right through the zone, which spans z 8
    // to 12.
    for (int i = 0; i < 80; ++i) {
        car->transform()->Translate({0, 0, 0.25f}, true);
        Step();
        float z = car->transform()->position().z;
        // The car is 2 long, so it overlaps while its centre is between about 7 and 13. Only the
        // stretch well inside is checked, which leaves the exact step of entry and exit open.
        // Centres 8.5 to 11.5 pass: 13 steps, enough for the check that more than 10 were seen.
        if (z > 8 + 0.3f && z < 12 - 0.3f) {
            ++overlappingSteps;
            EXPECT_EQ(zoneLog->triggerEnter.size(), 1u) << "at z " << z;
            EXPECT_TRUE(zoneLog->triggerExit.empty()) << "at z " << z;
        }
    }
    EXPECT_GT(overlappingSteps, 10);
    EXPECT_EQ(zoneLog->triggerEnter, std::vector<std::string>{"Car"});
    EXPECT_EQ(carLog->triggerEnter, std::vector<std::string>{"Zone"});
    EXPECT_EQ(zoneLog->triggerExit, std::vector<std::string>{"Car"});
    EXPECT_EQ(carLog->triggerExit, std::vector<std::string>{"Zone"});
    EXPECT_TRUE(zoneLog->collisionEnter.empty());

    // Back through the zone: a new overlap is a new enter.
    for (int i = 0; i < 80; ++i) {
        // The same distance in reverse brings the car from z 20 back to 0.
        car->transform()->Translate({0, 0, -0.25f}, true);
        Step();
    }
    EXPECT_EQ(zoneLog->triggerEnter.size(), 2u);
}

TEST_F(PhysicsTest, KinematicBoxesMovedIntoEachOtherBothGetOneCollisionEnter) {
    GameObject* left = MakeBox("Left", {-3, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    GameObject* right = MakeBox("Right", {3, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    ContactLog* l = Log(left);
    ContactLog* r = Log(right);
    for (int i = 0; i < 30; ++i) {
        // The boxes stop once the left centre reaches about -0.4. With half widths of 0.5 they
        // then overlap by at least about 0.2, and the remaining steps of the loop must not add a
        // second enter.
        if (left->transform()->position().x < -0.4f) {
            left->transform()->Translate({0.2f, 0, 0}, true);
            right->transform()->Translate({-0.2f, 0, 0}, true);
        }
        Step();
    }
    EXPECT_EQ(l->collisionEnter, std::vector<std::string>{"Right"});
    EXPECT_EQ(r->collisionEnter, std::vector<std::string>{"Left"});
    EXPECT_TRUE(l->triggerEnter.empty());
    // Each side's contact normal points from the other box towards itself.
    ASSERT_EQ(l->collisionNormals.size(), 1u);
    EXPECT_LT(l->collisionNormals[0].x, -0.9f);
    EXPECT_GT(r->collisionNormals[0].x, 0.9f);

    // Moving one box clear of the other is enough: the right one has not moved, yet it must hear
    // the exit too.
    left->transform()->set_position({-5, 0, 0});
    Step();
    EXPECT_EQ(l->collisionExit, std::vector<std::string>{"Right"});
    EXPECT_EQ(r->collisionExit, std::vector<std::string>{"Left"});
}

// Which overlapping pairs report, and how.
struct PairCase {
    // Becomes part of the test's name through the lambda at the instantiation, so it must be
    // unique and hold nothing but letters, digits and underscores.
    const char* label;
    bool aTrigger;
    Body aBody;
    bool bTrigger;
    Body bBody;
    enum { None, Trigger, Collision } expected;
};

// Joins the physics fixture with the table's parameter, so every row runs in a freshly set up
// test.
class ContactRules : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

TEST_P(ContactRules, ReportTheRightKindToBothSides) {
    const PairCase& c = GetParam();
    ContactLog* a = Log(MakeBox("A", {0, 0, 0}, {2, 2, 2}, 0, c.aTrigger, c.aBody));
    // A spans z -1 to 1 and B 0.5 to 2.5, so they overlap by 0.5 without being moved.
    ContactLog* b = Log(MakeBox("B", {0, 0, 1.5f}, {2, 2, 2}, 0, c.bTrigger, c.bBody));
    Step(3);
    // At most one of the two counts is 1. The other kind is checked to be 0, so a trigger pair
    // that also reported a collision would fail.
    size_t triggers = c.expected == PairCase::Trigger ? 1 : 0;
    size_t collisions = c.expected == PairCase::Collision ? 1 : 0;
    EXPECT_EQ(a->triggerEnter.size(), triggers);
    EXPECT_EQ(b->triggerEnter.size(), triggers);
    EXPECT_EQ(a->collisionEnter.size(), collisions);
    EXPECT_EQ(b->collisionEnter.size(), collisions);
}

// The rows spell out the rule: without a body on either side nothing is reported; with one, a
// trigger on either side makes it a trigger event, and two solids make a collision, even when both
// are kinematic.
INSTANTIATE_TEST_SUITE_P(
    Physics, ContactRules,
    ::testing::Values(
        PairCase{"StaticSolidStaticTrigger", false, Body::None, true, Body::None, PairCase::None},
        PairCase{"StaticSolids", false, Body::None, false, Body::None, PairCase::None},
        PairCase{"StaticTriggers", true, Body::None, true, Body::None, PairCase::None},
        PairCase{"KinematicIntoTrigger", false, Body::Kinematic, true, Body::None, PairCase::Trigger},
        PairCase{"KinematicTriggers", true, Body::Kinematic, true, Body::Kinematic, PairCase::Trigger},
        PairCase{"KinematicIntoStatic", false, Body::Kinematic, false, Body::None, PairCase::Collision},
        PairCase{"KinematicIntoKinematic", false, Body::Kinematic, false, Body::Kinematic,
                 PairCase::Collision},
        PairCase{"DynamicIntoStatic", false, Body::Dynamic, false, Body::None, PairCase::Collision}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(PhysicsTest, DisabledCollidersAndInactiveObjectsReportNothing) {
    ContactLog* zone = Log(MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true));
    GameObject* disabled = MakeBox("Disabled", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    // Two ways of being off are covered: here the collider alone, below the whole object.
    disabled->GetComponent<engine::BoxCollider>()->set_enabled(false);
    GameObject* inactive = MakeBox("Inactive", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    inactive->SetActive(false);
    Step(3);
    EXPECT_EQ(zone->Total(), 0u);

    // Switched on inside the zone, each enters once.
    disabled->GetComponent<engine::BoxCollider>()->set_enabled(true);
    inactive->SetActive(true);
    Step(3);
    EXPECT_EQ(zone->triggerEnter, (std::vector<std::string>{"Disabled", "Inactive"}));

    // Switched off inside, then on again: the overlap is new.
    inactive->SetActive(false);
    Step();
    inactive->SetActive(true);
    Step();
    // Two enters from before plus the new one of "Inactive". "Disabled" stayed on inside the zone
    // and adds none.
    EXPECT_EQ(zone->triggerEnter.size(), 3u);
}

TEST_F(PhysicsTest, TheBodysObjectHearsOfItsChildCollidersContacts) {
    GameObject* car = engine::World::Current().CreateObject("Car");
    // The car has the body but no collider; its children have colliders but no body of their own,
    // so their contacts count as the car's.
    car->AddComponent<engine::Rigidbody>()->isKinematic = true;
    GameObject* body = MakeBox("Body", {0, 0, 0}, {1, 1, 2});
    body->transform()->SetParent(car->transform(), false);
    GameObject* bumper = MakeBox("Bumper", {0, 0, 0.6f}, {1, 1, 0.5f});  // overlaps Body and Wall
    bumper->transform()->SetParent(car->transform(), false);
    ContactLog* carLog = Log(car);
    ContactLog* bodyLog = Log(body);
    // The wall spans z 0.4 to 0.6, Body -1 to 1 and Bumper 0.35 to 0.85, so both children touch
    // it.
    ContactLog* wall = Log(MakeBox("Wall", {0, 0, 0.5f}, {4, 4, 0.2f}));
    Step(2);
    // Two colliders of the car touch the wall; the car's own colliders never touch each other.
    EXPECT_EQ(wall->collisionEnter, (std::vector<std::string>{"Body", "Bumper"}));
    EXPECT_EQ(bodyLog->collisionEnter, std::vector<std::string>{"Wall"});
    // The parent hears one enter per touching child collider, hence "Wall" twice, while the wall
    // hears the children's names and not "Car".
    EXPECT_EQ(carLog->collisionEnter, (std::vector<std::string>{"Wall", "Wall"}));
}

TEST_F(PhysicsTest, HandlersMayDestroyOrDisableWhatTheyTouch) {
    // The zone destroys every car at once; the second car is switched off by the first's handler.
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    GameObject* first = MakeBox("First", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    GameObject* second = MakeBox("Second", {1, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    ContactLog* secondLog = Log(second);
    // Both cars overlap the zone in the same step, so the second's enter may already be due when
    // this handler runs. It must be dropped, and the destroyed first must not be touched again.
    Log(zone)->onTriggerEnter = [&](engine::Collider& other) {
        if (other.gameObject() == first) {
            second->GetComponent<engine::BoxCollider>()->set_enabled(false);
            engine::World::Current().DestroyImmediate(first);
        }
    };
    Step(2);
    EXPECT_EQ(Log(zone)->triggerEnter, std::vector<std::string>{"First"});
    EXPECT_EQ(secondLog->Total(), 0u);
    // The zone alone is left: the first is destroyed, and a disabled collider is not counted.
    EXPECT_EQ(engine::Physics::ColliderCount(), 1);
}

TEST_F(PhysicsTest, LayersThatIgnoreEachOtherMakeNoContacts) {
    engine::Physics::IgnoreLayerCollision(engine::Layers::Traffic, engine::Layers::Water);
    ContactLog* a = Log(MakeBox("A", {0, 0, 0}, {1, 1, 1}, engine::Layers::Traffic, false, Body::Kinematic));
    ContactLog* b = Log(MakeBox("B", {0, 0, 0}, {1, 1, 1}, engine::Layers::Water, false, Body::Kinematic));
    ContactLog* c = Log(MakeBox("C", {0, 0, 0}, {1, 1, 1}, engine::Layers::Default, false, Body::Kinematic));
    Step(2);
    // All three boxes share one place, so the layers alone decide: A and B miss each other and
    // both still meet C.
    EXPECT_EQ(a->collisionEnter, std::vector<std::string>{"C"});
    EXPECT_EQ(b->collisionEnter, std::vector<std::string>{"C"});
    EXPECT_EQ(c->collisionEnter.size(), 2u);
    // Asked in the reverse order of the call above: the setting holds both ways.
    EXPECT_TRUE(engine::Physics::GetIgnoreLayerCollision(engine::Layers::Water, engine::Layers::Traffic));
}

TEST_F(PhysicsTest, WorldResetLeavesAnEmptyPhysicsWorldThatStillSteps) {
    MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true);
    MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    Step();
    engine::World::Reset();
    EXPECT_EQ(engine::Physics::ColliderCount(), 0);
    EXPECT_EQ(engine::Physics::RigidbodyCount(), 0);
    // The new world runs the physics step too.
    ContactLog* zone = Log(MakeBox("Zone", {0, 0, 0}, {4, 4, 4}, 0, true));
    // Names and places repeat those of the old world, so a contact remembered across the reset
    // would show up here as a missing enter.
    MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    Step();
    EXPECT_EQ(zone->triggerEnter, std::vector<std::string>{"Car"});
}

}  // namespace
}  // namespace physicstest
