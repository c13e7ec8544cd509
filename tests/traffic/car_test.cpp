// The traffic car: following and braking, overtaking, lane changes, lamps, and the violations
// its driver records.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/traffic/traffic_fixture.h"
#include "traffic/vehicles/CarModel.h"

namespace traffictest {
namespace {

// The tests put cars by hand on a small generated road, let simulated time pass, and check speed,
// lane, position and recorded violations. QuietRoad comes first, since it builds the world that
// the cars are placed in. A car's driver flags are set straight after placing it, a short Run
// follows, and only then does Cruise override its speed. Contact is judged by the distance between
// centres, sampled every frame where a brief overlap could be missed. Violations are compared as
// whole lists, so an extra or repeated fine also fails.
constexpr int kSedan = 8;  // "Vektor Sedan", a regular car of type 2

// Lane centres on the passing side lie at x = 2, 6 and 10 for numbers 1, 2 and 3, so lanes are 4
// units wide. The tests must pass an x to PlaceCar that matches the lane number.
json Lane(bool passing, int number, bool edge = false) {
    return {{"passingLane", passing}, {"lineNumber", number}, {"edgeLine", edge}};
}

class CarTest : public TrafficTest {
protected:
    // A quiet road of the given lanes: the spawners are held so the test places every car, and
    // nobody walks the pavements.
    void QuietRoad(json lanes, json extra = json::object()) {
        // These are defaults. The loop below writes the caller's fields over them by key, so a
        // test can add a field or replace one, but it must happen before BuildRoad reads the
        // layout.
        json layout = {{"length", 1400}, {"lanes", lanes}, {"lampEvery", 0}, {"pedestrians", false}};
        for (auto& [k, v] : extra.items()) layout[k] = v;
        BuildRoad(layout);
        CarSpawner::set_generateCars(false);
        Run(0.05f);
    }
    // Sets both speeds because they do different jobs: defaultSpeed is what a car returns to once
    // the way is clear, and SuddenSpeedChange applies the new speed now. With only the second, the
    // car could drift back to its old speed.
    static void Cruise(CarController* car, float worldSpeed) {
        car->defaultSpeed = worldSpeed;
        car->SuddenSpeedChange(worldSpeed);
    }
};

TEST_F(CarTest, AFasterCarFollowsTheSlowerOneWithoutDrivingIntoIt) {
    // With a single lane there is nowhere to overtake, so the speeder has to brake and follow.
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* slow = PlaceCar(kSedan, 1, 2, 0);
    CarController* fast = PlaceCar(kSedan, 1, 2, -40);
    fast->regularDriver = false;
    fast->speedingDriver = true;
    fast->carOverSpeed = 60;
    Run(0.05f);
    Cruise(slow, 4);
    float minGap = 1e9f;
    // Thirty seconds in steps of a sixtieth, taking the gap after each step, so a short overlap
    // that later opens again still fails the test. Both cars are the same model, so half a length
    // from each adds up to one carLength.
    for (int i = 0; i < 30 * 60; ++i) {
        Run(1.0f / 60);
        minGap = std::min(minGap, slow->transform()->position().z - fast->transform()->position().z);
    }
    EXPECT_GT(minGap, slow->carLength) << "bumper to bumper is at least a car's length between centres";
    EXPECT_NEAR(fast->finalSpeed, 4, 0.3f);
    EXPECT_EQ(fast->lineNumber, 1);
}

TEST_F(CarTest, ACarStopsBehindAStandingCarAndGoesOnWhenTheWayIsClear) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* standing = PlaceCar(kSedan, 1, 2, 0);
    CarController* follower = PlaceCar(kSedan, 1, 2, -30);
    Run(0.05f);
    Cruise(standing, 0);
    Run(8);
    EXPECT_EQ(follower->finalSpeed, 0);
    EXPECT_GT(standing->transform()->position().z - follower->transform()->position().z, follower->carLength);
    // Removing the obstacle, not moving it, shows that the follower speeds up by itself and does
    // not hold on to the car it had stopped for.
    World::Current().Destroy(standing->gameObject());
    Run(2);
    EXPECT_NEAR(follower->finalSpeed, follower->defaultSpeed, 0.01f);
    EXPECT_NEAR(follower->speedInKMH, 60, 6.5f);
}

TEST_F(CarTest, ARegularDriverTriesToOvertakeOnceASpeederAlways) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    CarController* slow = PlaceCar(kSedan, 2, 6, 0);
    CarController* regular = PlaceCar(kSedan, 2, 6, -30);
    Run(0.05f);
    Cruise(slow, 3);
    Run(8);
    EXPECT_EQ(regular->lineNumber, 1) << "it overtook to the left";
    EXPECT_NEAR(regular->transform()->position().x, 2, 1e-3f);
    EXPECT_TRUE(regular->triedToOvertakeACar);
    // Another slow car ahead in its new lane: it no longer tries and follows instead.
    CarController* slow2 = PlaceCar(kSedan, 1, 2, regular->transform()->position().z + 20);
    Run(0.05f);
    Cruise(slow2, 3);
    Run(8);
    EXPECT_EQ(regular->lineNumber, 1);
    EXPECT_NEAR(regular->finalSpeed, 3, 0.3f);

    // Both cars leave lane 1 at once, so that the speeder placed next finds it free. It starts 30
    // units behind wherever the slow car has got to by now.
    World::Current().DestroyImmediate(regular->gameObject());
    World::Current().DestroyImmediate(slow2->gameObject());
    CarController* speeder = PlaceCar(kSedan, 2, 6, slow->transform()->position().z - 30);
    speeder->regularDriver = false;
    speeder->speedingDriver = true;
    speeder->carOverSpeed = 40;
    Run(8);
    EXPECT_EQ(speeder->lineNumber, 1);
    EXPECT_FALSE(speeder->triedToOvertakeACar) << "a speeder keeps trying";
}

TEST_F(CarTest, ALaneIsFreeOnlyWithoutACarBeside) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2), Lane(true, 3)}));
    CarController* car = PlaceCar(kSedan, 2, 6, 0);
    Run(0.05f);
    Cruise(car, 0);
    // The result is the lane step to take: -1 for left, 1 for right, 0 for no change. Both sides
    // are free here, so this also fixes that left is preferred.
    EXPECT_EQ(car->CheckLineForOvertaking(), -1);
    CarController* left = PlaceCar(kSedan, 1, 2, 1);
    Run(0.05f);
    Cruise(left, 0);
    EXPECT_EQ(car->CheckLineForOvertaking(), 1) << "left is taken, right is free";
    CarController* right = PlaceCar(kSedan, 3, 10, -3);
    Run(0.05f);
    Cruise(right, 0);
    EXPECT_EQ(car->CheckLineForOvertaking(), 0);
    // Lane 1 of a one-way road has no lane to its left, even for a speeder.
    left->speedingDriver = true;
    // With the middle car gone, the lane to the right is free, so the expected 1 shows that the
    // missing left lane was passed over and not merely that nothing was free.
    World::Current().DestroyImmediate(car->gameObject());
    Run(0.05f);
    EXPECT_EQ(left->CheckLineForOvertaking(), 1);
    GameManager::chaseStarting = true;
    EXPECT_EQ(left->CheckLineForOvertaking(), 0) << "no lane changes while a pursuit is set up";
    // The flag is static and outlives the road, so it is put back by hand. EXPECT does not end the
    // test on failure, so this line is reached either way.
    GameManager::chaseStarting = false;
}

TEST_F(CarTest, ALaneChangeMovesExactlyOneLaneAndKeepsTheHeading) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    // One lane to the right in half a second, from x = 2 to x = 6. The checks fall at 0.25 s, in
    // mid-change, and at 0.55 s, just after the end.
    car->ChangeLine(1, 0.5f);
    Run(0.25f);
    EXPECT_TRUE(car->isOvertakingACar);
    Run(0.3f);
    EXPECT_FALSE(car->isOvertakingACar);
    EXPECT_EQ(car->lineNumber, 2);
    EXPECT_NEAR(car->transform()->position().x, 6, 1e-4f);
    EXPECT_NEAR(car->transform()->localEulerAngles().y, 0, 1e-3f);
}

TEST_F(CarTest, LampsAreOnAtNightOnly) {
    for (bool day : {true, false}) {
        QuietRoad(json::array({Lane(true, 1)}));
        // Set before the car is placed, on a road built anew for each pass, so no car has been
        // through the other state.
        GameManager::isDayLight = day;
        CarController* car = PlaceCar(kSedan, 1, 2, 0);
        Run(0.05f);
        EXPECT_EQ(car->lights.size(), 2u) << "head and tail lamps";
        auto* model = car->GetComponent<CarModel>();
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->headLightsOn(), !day) << (day ? "day" : "night");
    }
}

TEST_F(CarTest, SpeedFinesByExcess) {
    struct Case {
        // Each pair of values sits on either side of a step: under 5 gives no fine, then 29 from
        // 5, 30 from 10, 31 from 20, 32 from 40 and 33 from 60 up. The lower bound belongs to the
        // higher fine.
        float excess;
        int fine;
    } cases[] = {{4.9f, 0}, {5, 29}, {9.9f, 29}, {10, 30}, {19.9f, 30}, {20, 31}, {39.9f, 31}, {40, 32}, {59.9f, 32}, {60, 33}, {90, 33}};
    for (const Case& c : cases) EXPECT_EQ(CarController::SpeedingFineFor(c.excess), c.fine) << c.excess;

    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    // The excess here is 4.9 over 60. The sign rounds the speed to 65, yet no fine is recorded,
    // because the fine is worked out from the unrounded speed. At exactly 65 the excess is 5 and
    // fine 29 applies.
    car->speedInKMH = 64.9f;
    car->ShowSpeeding();
    EXPECT_TRUE(car->violations.empty());
    ASSERT_TRUE(car->fine1);
    EXPECT_TRUE(car->fine1->activeSelf());
    EXPECT_EQ(car->fine1Val->text, "65");
    car->speedInKMH = 65;
    car->ShowSpeeding();
    car->ShowSpeeding();
    EXPECT_EQ(car->violations, (std::vector<int>{29, 29})) << "each measurement adds a fine";
}

TEST_F(CarTest, TheSignShowsTheFirstVisibleViolationOnly) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    ASSERT_TRUE(car->fine2);
    EXPECT_FALSE(car->fine2->activeSelf());
    car->AddViolation(21, true);
    EXPECT_FALSE(car->fine2->activeSelf()) << "hidden violations show nothing";
    // The second visible violation is still added to the list, but the icon stays that of 37.
    car->AddViolation(37, false);
    car->AddViolation(38, false);
    EXPECT_TRUE(car->fine2->activeSelf());
    auto* icon = car->fine2->transform()->Find("Fine")->gameObject()->GetComponent<Image>();
    EXPECT_EQ(icon->sprite, "Fines/bus_lane");
    EXPECT_EQ(car->violations, (std::vector<int>{37, 38}));
    EXPECT_EQ(car->hiddenViolations, (std::vector<int>{21}));
}

TEST_F(CarTest, ADrunkDriverCarriesTheHiddenFineAndWeaves) {
    QuietRoad(json::array({Lane(true, 1)}));
    // At 100 percent the draw is certain, so the test does not depend on chance.
    settings_->drunkPercent = 100;
    auto row = dictionary_->GetRowData<DictTypes::cars>(kSedan);
    GameObject* o = Instantiate(*Resources::LoadTemplate("Cars/" + row->prefab), Vec3{2, 0, 0}, Quat{});
    auto* drunk = o->GetComponent<CarController>();
    drunk->regularDriver = true;
    GameObject* o2 = Instantiate(*Resources::LoadTemplate("Cars/" + row->prefab), Vec3{2, 0, -200}, Quat{});
    auto* line = o2->GetComponent<CarController>();
    line->lineDriver = true;
    Run(0.05f);
    EXPECT_EQ(drunk->hiddenViolations, std::vector<int>{21});
    EXPECT_TRUE(line->hiddenViolations.empty()) << "a line driver is never drunk";
    float minX = 1e9f, maxX = -1e9f;
    // Eight seconds are enough for the weave to reach both extremes. They lie one unit either side
    // of the lane centre at x = 2, so the car stays within its lane, which spans 0 to 4.
    for (int i = 0; i < 8 * 60; ++i) {
        Run(1.0f / 60);
        minX = std::min(minX, drunk->transform()->position().x);
        maxX = std::max(maxX, drunk->transform()->position().x);
    }
    EXPECT_NEAR(minX, 1, 0.02f);
    EXPECT_NEAR(maxX, 3, 0.02f);
}

TEST_F(CarTest, ALineDriverTurnsAroundOnceAtTheZone) {
    QuietRoad(json::array({Lane(true, 1, true), Lane(false, 1, true)}), {{"turnAroundZones", json::array({0})}});
    CarController* car = PlaceCar(kSedan, 1, 2, -30);
    car->regularDriver = false;
    car->lineDriver = true;
    Run(8);
    EXPECT_TRUE(car->turnedAround);
    // The request is cleared while turnedAround stays set, which together with the single fine 34
    // shows that the turn is made once.
    EXPECT_FALSE(car->turnAround);
    EXPECT_FALSE(car->driveOnPassingLane());
    EXPECT_NEAR(car->transform()->position().x, -2, 1e-3f);
    EXPECT_LT(car->transform()->forward().z, -0.99f);
    EXPECT_EQ(car->violations, std::vector<int>{34});
    float z = car->transform()->position().z;
    Run(1);
    EXPECT_LT(car->transform()->position().z, z) << "it drives the other way";

    CarController* regular = PlaceCar(kSedan, 1, 2, -30);
    Run(8);
    EXPECT_FALSE(regular->turnedAround) << "only line drivers turn";
}

TEST_F(CarTest, PlannedStopsRecordTheirFinesWithoutACanOrAPavementPoint) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* smoker = PlaceCar(kSedan, 1, 2, -650);
    smoker->trashCanInvader = true;
    smoker->triedToOvertakeACar = true;
    CarController* dropper = PlaceCar(kSedan, 1, 6.5f, -100);
    dropper->unauthorizedParking = true;
    dropper->defaulCarSpawner = World::Current().FindObjectOfType<CarSpawner>();
    Run(0.05f);
    EXPECT_NEAR(smoker->distanceToStop, 500, 1);
    // The smoker has 500 units to go and is expected to stop between 49 and 53 seconds, an average
    // of roughly 10 units per second. Changing either the distance or the cruising speed moves
    // this window.
    Run(49);
    EXPECT_TRUE(smoker->violations.empty());
    bool stopped = false;
    for (int i = 0; i < 4 * 60; ++i) {
        Run(1.0f / 60);
        // Parking is temporary, so the flag is gathered over every frame; a single look at the end
        // could come after the car has left.
        stopped |= smoker->carIsParked;
    }
    EXPECT_TRUE(stopped);
    EXPECT_EQ(smoker->violations, std::vector<int>{39});
    EXPECT_EQ(dropper->violations, std::vector<int>{38});
    Run(3);
    EXPECT_FALSE(smoker->carIsParked);
    EXPECT_GT(smoker->finalSpeed, 0) << "it drives on";
}

TEST_F(CarTest, ACarPullingOverWhileFollowingStopsAndTheNextOneStopsBehindIt) {
    // The middle car pulls over to throw a cigarette while it follows the first: its braking
    // holds, and the car behind it does not take the parked car for a moving one.
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* first = PlaceCar(kSedan, 1, 2, 8);
    CarController* smoker = PlaceCar(kSedan, 1, 2, 0);
    CarController* last = PlaceCar(kSedan, 1, 2, -8);
    Run(0.05f);
    for (CarController* car : {first, smoker, last}) {
        // Marks the one overtaking attempt as used, so all three keep following in line.
        car->triedToOvertakeACar = true;
        Cruise(car, 10);
    }
    Run(3);
    smoker->trashCanInvader = true;
    // The car is already under way, so the distance is written by hand to make it pull over almost
    // at once.
    smoker->distanceToStop = 1;
    float minGap = 1e9f;
    bool parked = false;
    for (int i = 0; i < 2 * 60; ++i) {
        Run(1.0f / 60);
        minGap = std::min(minGap, smoker->transform()->position().z - last->transform()->position().z);
        parked |= smoker->carIsParked;
    }
    EXPECT_TRUE(parked);
    EXPECT_EQ(smoker->finalSpeed, 0) << "a parked car stands";
    EXPECT_EQ(last->finalSpeed, 0);
    EXPECT_GT(minGap, (smoker->carLength + last->carLength) / 2);
}

TEST_F(CarTest, TwoCarsNeverMoveIntoTheSameLaneFromEitherSide) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2), Lane(true, 3)}));
    CarController* left = PlaceCar(kSedan, 1, 2, 0);
    CarController* right = PlaceCar(kSedan, 3, 10, 2);
    Run(0.05f);
    Cruise(left, 0);
    Cruise(right, 0);
    EXPECT_EQ(right->CheckLineForOvertaking(), -1) << "the middle lane is free";
    left->ChangeLine(1, 0.5f);
    // One frame is a thirtieth of the half-second change, so the left car has barely left x = 2.
    // The check must therefore count a lane that a car is heading for, not only the one it is in.
    Run(1.0f / 60);
    EXPECT_EQ(right->CheckLineForOvertaking(), 0) << "the car on the left is moving into it";
    Run(1);
    EXPECT_EQ(left->lineNumber, 2);
}

TEST_F(CarTest, ALaneChangeLeavesRoomForAFasterCarComingUpBehind) {
    struct Case {
        float speedBehind;
        int expected;
    };
    // The gap is 14 units and the car ahead stands still. At 5 units per second it closes in 2.8
    // s, which leaves room; at 25 it closes in 0.56 s, so the change is refused. Lane 2 is the
    // last, so there is no right-hand choice.
    for (Case c : {Case{0, -1}, Case{5, -1}, Case{25, 0}}) {
        QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
        CarController* car = PlaceCar(kSedan, 2, 6, 0);
        CarController* behind = PlaceCar(kSedan, 1, 2, -14);
        Run(0.05f);
        Cruise(car, 0);
        Cruise(behind, c.speedBehind);
        EXPECT_EQ(car->CheckLineForOvertaking(), c.expected) << "car behind at " << c.speedBehind << " u/s";
    }
}

TEST_F(CarTest, ARoadHoleShakesACarOnceAtATime) {
    // The shake lifts the car out of the hole's trigger and back in; were every entry to start
    // another shake, the lifts would add up until the look-ahead rays passed under the car.
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    float highest = 0;
    // No time passes between the calls, so the second and third arrive while the first shake is
    // still running. Lifts that added up would break the 0.3 bound below.
    for (int i = 0; i < 3; ++i) car->ShakeCar();
    for (int i = 0; i < 60; ++i) {
        Run(1.0f / 60);
        highest = std::max(highest, car->transform()->position().y);
    }
    EXPECT_LE(highest, 0.3f + 1e-3f);
}

}  // namespace
}  // namespace traffictest
