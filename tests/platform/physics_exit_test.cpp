// Exit events for a collider that leaves a contact by going away: destroyed, its object
// deactivated, or the collider disabled, while it touches a trigger or another collider.
#include <gtest/gtest.h>

#include "physics_fixture.h"

using engine::GameObject;

namespace physicstest {
namespace {

// Brings a car into contact, takes it away without moving it, and checks that the side left behind
// hears exactly one exit. The two parameterized tests run once for each way of leaving, which
// MakeItLeave carries out; one uses a trigger zone, the other a solid wall. Each first checks that
// the enter arrived, since an exit is owed only for a contact that was announced. The last two
// tests cover a contact that was not announced, and a zone that goes away instead of the car.
enum class Leave { DestroyCar, DestroyCarImmediately, DeactivateCar, DisableCarCollider, DestroyCarCollider };

struct LeaveCase {
    Leave how;
    // Printed in failure messages and not used as a test name, so it may contain spaces.
    const char* label;
};

// Counts the cars inside: what a zone of the road does.
class CarCounter : public engine::Behaviour {
public:
    // A missed exit leaves this too high for good, and a doubled one makes it too low.
    int inside = 0;
    void OnTriggerEnter(engine::Collider&) override { ++inside; }
    void OnTriggerExit(engine::Collider&) override { --inside; }
};

class ColliderLeaves : public PhysicsTest, public ::testing::WithParamInterface<LeaveCase> {
protected:
    // Callers step the physics afterwards before they look at the logs, so a way of leaving need
    // not take effect within this call.
    static void MakeItLeave(GameObject* car, Leave how) {
        auto& world = engine::World::Current();
        switch (how) {
            case Leave::DestroyCar:
                engine::Destroy(car);
                break;
            case Leave::DestroyCarImmediately:
                world.DestroyImmediate(car);
                break;
            case Leave::DeactivateCar:
                car->SetActive(false);
                break;
            case Leave::DisableCarCollider:
                car->GetComponent<engine::BoxCollider>()->set_enabled(false);
                break;
            case Leave::DestroyCarCollider:
                // Destroys the component alone; the car object and its other behaviours stay.
                engine::Destroy(car->GetComponent<engine::BoxCollider>());
                break;
        }
    }
};

TEST_P(ColliderLeaves, TheZoneCountsItOut) {
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {6, 4, 6}, 0, true);
    auto* counter = zone->AddComponent<CarCounter>();
    ContactLog* zoneLog = Log(zone);
    // The cars span x -1.5 to -0.5 and 0.5 to 1.5: both inside the zone, but apart, so they make
    // no contact with each other.
    GameObject* first = MakeBox("First", {-1, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    MakeBox("Second", {1, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    Step(2);
    ASSERT_EQ(counter->inside, 2);
    MakeItLeave(first, GetParam().how);
    Step(2);
    // Two cars less one is 1; an exit told twice would give 0.
    EXPECT_EQ(counter->inside, 1) << GetParam().label;
    EXPECT_EQ(zoneLog->triggerExit, std::vector<std::string>{"First"}) << GetParam().label;
    Step(2);
    EXPECT_EQ(zoneLog->triggerExit.size(), 1u) << "exactly one exit: " << GetParam().label;
}

TEST_P(ColliderLeaves, BothSidesOfACollisionHearItEnd) {
    GameObject* wall = MakeBox("Wall", {0, 0, 0}, {4, 4, 1}, 0, false, Body::Kinematic);
    ContactLog* wallLog = Log(wall);
    // The wall ends at z 0.5 and the car begins at 0, so they overlap from the first step.
    GameObject* car = MakeBox("Car", {0, 0, 0.5f}, {1, 1, 1}, 0, false, Body::Kinematic);
    ContactLog* carLog = Log(car);
    Step(2);
    ASSERT_EQ(wallLog->collisionEnter, std::vector<std::string>{"Car"});
    MakeItLeave(car, GetParam().how);
    Step(2);
    EXPECT_EQ(wallLog->collisionExit, std::vector<std::string>{"Car"}) << GetParam().label;
    // The leaving side hears it only while its behaviours are live: when the collider alone is
    // switched off or destroyed, the car's other behaviours still are.
    bool carStillLive = GetParam().how == Leave::DisableCarCollider || GetParam().how == Leave::DestroyCarCollider;
    // For the other three ways nothing is asserted about the car's own log.
    if (carStillLive) {
        EXPECT_EQ(carLog->collisionExit, std::vector<std::string>{"Wall"}) << GetParam().label;
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, ColliderLeaves,
                         ::testing::Values(LeaveCase{Leave::DestroyCar, "destroyed"},
                                           LeaveCase{Leave::DestroyCarImmediately, "destroyed at once"},
                                           LeaveCase{Leave::DeactivateCar, "deactivated"},
                                           LeaveCase{Leave::DisableCarCollider, "collider disabled"},
                                           LeaveCase{Leave::DestroyCarCollider, "collider destroyed"}));

TEST_F(PhysicsTest, AContactThatWasNeverAnnouncedEndsWithoutAnExit) {
    // The first car's enter handler switches the second off before the second's enter is told.
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {6, 4, 6}, 0, true);
    ContactLog* zoneLog = Log(zone);
    GameObject* first = MakeBox("First", {-1, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    GameObject* second = MakeBox("Second", {1, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic);
    // Relies on the first car's enter being told before the second's, which the list of enters
    // below confirms.
    zoneLog->onTriggerEnter = [&](engine::Collider& other) {
        if (other.gameObject() == first) second->SetActive(false);
    };
    Step(2);
    EXPECT_EQ(zoneLog->triggerEnter, std::vector<std::string>{"First"});
    // An exit for the second car would unbalance a counter such as CarCounter: one enter less one
    // exit gives 0 with the first car still inside.
    EXPECT_TRUE(zoneLog->triggerExit.empty());
}

TEST_F(PhysicsTest, AZoneDestroyedWithCarsInsideTellsTheCars) {
    GameObject* zone = MakeBox("Zone", {0, 0, 0}, {6, 4, 6}, 0, true);
    ContactLog* carLog = Log(MakeBox("Car", {0, 0, 0}, {1, 1, 1}, 0, false, Body::Kinematic));
    Step(2);
    engine::Destroy(zone);
    Step(2);
    // The exit must still carry the zone's name, although the zone is what was destroyed.
    EXPECT_EQ(carLog->triggerExit, std::vector<std::string>{"Zone"});
}

}  // namespace
}  // namespace physicstest
