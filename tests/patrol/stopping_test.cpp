// A tapped traffic car: whether its driver obeys, pulling over to the roadside, fleeing with the
// blackboard values, the red-light rule, the crashes of the patrol scene and the outline blink.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/render/outline.h"
#include "tests/patrol/patrol_fixture.h"

namespace patroltest {
namespace {

using Stopping = PatrolTest;

// Counts occurrences rather than presence, so a test can tell a violation recorded once from one
// recorded twice.
int Count(const std::vector<int>& list, int id) {
    return static_cast<int>(std::count(list.begin(), list.end(), id));
}

// The limits are inclusive: a roll up to 70 obeys with no visible violation, and up to 30 with
// one. The rows sit on both sides of each limit, and wontStop overrides even a roll of 1.
TEST(StoppingRule, TheDriverObeysByTheRollAndHisRecord) {
    struct Case {
        int roll;
        bool visible;
        bool wontStop;
        bool obeys;
    } cases[] = {{1, false, false, true},   {70, false, false, true}, {71, false, false, false},
                 {30, true, false, true},   {31, true, false, false}, {100, true, false, false},
                 {1, false, true, false},   {1, true, true, false}};
    for (const Case& c : cases)
        EXPECT_EQ(CarController::DriverObeys(c.roll, c.visible, c.wontStop), c.obeys)
            << c.roll << " " << c.visible << " " << c.wontStop;
}

// The expected counts out of 200 are 140 and 60, and each band allows 15 either way.
TEST_F(Stopping, SeventyOfAHundredCleanDriversAndThirtyOfAHundredViolatorsPullOver) {
    QuietRoad(json::array({Lane(true, 1)}));
    struct Case {
        bool violator;
        int low, high;  // the seeded count of drivers who pull over, out of 200
    } cases[] = {{false, 125, 155}, {true, 45, 75}};
    for (const Case& c : cases) {
        int obeyed = 0;
        for (int i = 0; i < 200; ++i) {
            // The cars stand one unit apart, but no frame runs inside the loop, so they cannot
            // drive or collide before they are destroyed.
            CarController* car = PlaceCar(kSedan, 1, 2, -200.0f + static_cast<float>(i));
            // One visible violation is enough to move the driver to the lower limit of 30.
            if (c.violator) car->violations = {31};
            car->ParkCar();
            if (!car->isPursuited) ++obeyed;
            World::Current().Destroy(car->gameObject());
        }
        Run(1.0f / 60);
        EXPECT_GE(obeyed, c.low) << c.violator;
        EXPECT_LE(obeyed, c.high) << c.violator;
    }
}

TEST_F(Stopping, ARedLightStopsEveryDriverEvenOneWhoWouldFlee) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    car->wontStop = true;
    // Must be red before ParkCar, which settles the driver's answer within the call.
    GameManager::trafficLightIsGreen = false;
    car->ParkCar();
    EXPECT_TRUE(car->isCarParking);
    EXPECT_FALSE(car->isPursuited);
    // 28 is the refusal that a fleeing driver gets, so it must be absent here.
    EXPECT_EQ(Count(car->violations, 28), 0);
    EXPECT_TRUE(GameManager::blockScreenTouches);
    EXPECT_FALSE(CarSpawner::generateCars());
    // The light turning green again does not undo the stop: the car still goes on to park.
    GameManager::trafficLightIsGreen = true;
    Run(6);
    EXPECT_TRUE(car->carIsParked);
    // The roadside counts as a line beyond the last lane.
    EXPECT_GT(car->lineNumber, GameManager::maxLineNumber);
}

TEST_F(Stopping, APulledOverCarEndsBeyondTheLastLaneAndPausesTheRoad) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    car->wontStop = false;
    // The next roll is one the clean driver obeys.
    for (;;) {
        // Looks at the next roll without using it up. With rolls 88 and 41 ahead, 88 is thrown
        // away, then the engine is put back to just before 41 so that ParkCar draws it. Nothing
        // that uses Random may come between this loop and ParkCar.
        auto before = Random::Engine();
        if (Random::RangeInclusive(1, 100) <= 70) {
            Random::Engine() = before;
            break;
        }
    }
    car->ParkCar();
    ASSERT_FALSE(car->isPursuited);
    // Long enough to slow down but too short to finish pulling over, so the crawling speed can be
    // seen.
    Run(0.6f);
    EXPECT_NEAR(car->speedInKMH, 25, 1) << "it slows to 25 km/h";
    Run(8);
    EXPECT_TRUE(car->carIsParked);
    EXPECT_EQ(car->lineNumber, 3) << "from lane 1 over lane 2 to the roadside";
    EXPECT_EQ(car->speedInKMH, 0);
    // Parking pauses the whole road, so a test that goes on with other cars has to clear this flag
    // itself.
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_TRUE(GameManager::blockScreenTouches);
    EXPECT_EQ(car->StopStateName(), "parked");
}

TEST_F(Stopping, ARedStopLineHoldsAPullingOverOrFleeingCarWithoutParkingIt) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    struct Case {
        bool flees;
    } cases[] = {{false}, {true}};
    float z = -100;
    for (const Case& c : cases) {
        CarController* car = PlaceCar(kSedan, 1, 2, z);
        Run(0.05f);
        // For the fleeing case this overrides the roll, so the loop below matters just to the
        // obeying one.
        car->wontStop = c.flees;
        for (;;) {  // a roll the clean driver obeys
            auto before = Random::Engine();
            if (Random::RangeInclusive(1, 100) <= 70) {
                Random::Engine() = before;
                break;
            }
        }
        car->ParkCar();
        EXPECT_EQ(car->isPursuited, c.flees);
        // The stop line of a red light, as the lights hold a car.
        car->StopCar();
        // The hold takes both calls, StopCar and this flag, and the release further down reverses
        // both. The global light is left alone.
        car->set_waitingForGreen(true);
        // Gives the car time to come to a halt before its position is taken; after that it must
        // not move at all during a further second.
        Run(1.5f);
        const Vec3 held = car->transform()->position();
        Run(1);
        EXPECT_EQ(car->speedInKMH, 0);
        // Standing still is not the same as being parked: speed 0 at the stop line must not end
        // the pull-over.
        EXPECT_FALSE(car->carIsParked) << c.flees;
        EXPECT_EQ(car->transform()->position(), held) << "it waits where the line holds it";
        car->StartCar();
        car->set_waitingForGreen(false);
        Run(6);
        if (c.flees) {
            EXPECT_GT(car->finalSpeed, 0) << "the fleeing car drives on";
        } else {
            EXPECT_TRUE(car->carIsParked);
            EXPECT_EQ(car->lineNumber, 3);
        }
        World::Current().Destroy(car->gameObject());
        Run(1.0f / 60);
        // The car that parked left the game paused, and the next case could not drive if this
        // stayed set.
        GameManager::gamePaused = false;
        z += 60;
    }
}

TEST_F(Stopping, ACarBesideOnTheRightHoldsThePullOverUntilItHasPassed) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    // The offsets count from the car's starting place at x = 2, z = 0, so dx = 4 is the lane on
    // its right and dx = -4 is its left. A car 2.5 ahead or behind still blocks the way, one 12
    // away does not.
    struct Case {
        float dx, dz;
        bool free;
    } cases[] = {{4, 0, false}, {4, 2.5f, false}, {4, -2.5f, false}, {4, 12, true}, {4, -12, true}, {-4, 0, true}};
    for (const Case& c : cases) {
        CarController* other = PlaceCar(kSedan, 2, 2 + c.dx, c.dz);
        Run(1.0f / 60);
        EXPECT_EQ(car->CheckLineForParking(), c.free) << c.dx << " " << c.dz;
        World::Current().Destroy(other->gameObject());
        // A frame for the destroyed car to go, so that it cannot block the next case.
        Run(1.0f / 60);
    }
}

TEST_F(Stopping, ASecondTapAndATapOnAPoliceCarDoNothing) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    CarController* police = PlaceCar(kSedan, 1, 2, 30);
    Run(0.05f);
    car->wontStop = true;  // flees: the refusal is recorded once
    car->ParkCar();
    ASSERT_TRUE(car->isPursuited);
    // The engine's whole state is compared, so even one extra draw by the second ParkCar would
    // show.
    auto before = Random::Engine();
    car->ParkCar();
    EXPECT_EQ(Count(car->violations, 28), 1);
    EXPECT_TRUE(Random::Engine() == before) << "no second roll";

    police->set_carType(10);
    // The call returns without marking the car, unlike a tap on ordinary traffic.
    police->ParkCar();
    EXPECT_FALSE(police->isCarParking);
}

TEST_F(Stopping, AFleeingCarLeavesItsIdListsAndTheLightOnTheBlackboard) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    car->carDictID = kSedan;
    car->violations = {31};
    car->hiddenViolations = {4};
    car->wontStop = true;
    // Set before ParkCar, which passes the light on to the blackboard as dayLightChase.
    GameManager::isDayLight = false;
    car->ParkCar();
    EXPECT_TRUE(car->isPursuited);
    EXPECT_TRUE(car->isCarParking) << "it stays marked, so hazards leave it alone";
    EXPECT_TRUE(GameManager::chaseStarting);
    EXPECT_EQ(variables_->lastActiveCarDictID, kSedan);
    // 31 was there before the tap, and fleeing appends 28 behind it.
    EXPECT_EQ(variables_->violations, (std::vector<int>{31, 28}));
    EXPECT_EQ(variables_->hiddenViolations, (std::vector<int>{4}));
    EXPECT_FALSE(variables_->dayLightChase);
    // The lists are shared: what the car records later is on the blackboard too.
    car->AddViolation(49, false);
    // The second argument chooses the list: true puts 21 among the hidden violations, false put 49
    // among the visible ones.
    car->AddViolation(21, true);
    EXPECT_EQ(variables_->violations, (std::vector<int>{31, 28, 49}));
    EXPECT_EQ(variables_->hiddenViolations, (std::vector<int>{4, 21}));
    Run(2);
    EXPECT_GT(car->finalSpeed, 0) << "it drives on";
}

TEST_F(Stopping, BlinkingTogglesTheOutlineAndLeavesItOff) {
    QuietRoad(json::array({Lane(true, 1)}));
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    ASSERT_TRUE(car->highlightEffect);
    car->BlinkCar();
    int lit = 0;
    // Samples the outline once a frame. One that never lit would give 0 and one that stayed on 16,
    // so a count from 5 to 11 shows real toggling.
    for (int i = 0; i < 16; ++i) {
        Run(1.0f / 60);
        if (car->highlightEffect->enabled()) ++lit;
    }
    EXPECT_GT(lit, 4);
    EXPECT_LT(lit, 12);
    // By now the blink is over, and it must end with the outline off whichever phase came last.
    Run(0.5f);
    EXPECT_FALSE(car->highlightEffect->enabled());
}

TEST_F(Stopping, InACrashOnlyASpeederTouchingACarOrAnyCarTouchingThePatrolCarIsWrecked) {
    QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
    // One speeder on either side is enough for a wreck. In the last row both are speeding, yet the
    // second is pulling over, and that spares the first.
    struct Case {
        bool firstSpeeding, secondSpeeding, secondParking;
        bool wrecked;
    } cases[] = {{false, false, false, false}, {false, true, false, true}, {true, false, false, true},
                 {true, true, true, false}};
    float z = -200;
    for (const Case& c : cases) {
        CarController* a = PlaceCar(kSedan, 1, 2, z);
        CarController* b = PlaceCar(kSedan, 2, 6, z);
        a->regularDriver = !c.firstSpeeding;
        a->speedingDriver = c.firstSpeeding;
        b->regularDriver = !c.secondSpeeding;
        b->speedingDriver = c.secondSpeeding;
        b->isCarParking = c.secondParking;
        Run(0.05f);
        // Both are brought to a standstill, so they meet through the move below and not by
        // driving.
        Cruise(a, 0);
        Cruise(b, 0);
        // A Ref turns empty once its car is destroyed, so it can be tested after the crash where
        // the raw pointer could not.
        Ref<CarController> first(a), second(b);
        // The two cars touch side by side.
        b->transform()->set_position({3.6f, 0, z});
        Run(0.1f);
        // The first car is the one tested, so the second row shows it wrecked although just the
        // other car was speeding.
        EXPECT_EQ(!first, c.wrecked) << c.firstSpeeding << c.secondSpeeding << c.secondParking;
        // What survived is removed, and the next pair starts 40 further on, so no case touches the
        // one before it.
        if (first) World::Current().Destroy(first->gameObject());
        if (second) World::Current().Destroy(second->gameObject());
        Run(1.0f / 60);
        z += 40;
    }
}

}  // namespace
}  // namespace patroltest
