// The bot's chase driving: the lane it takes round cars and obstacles, throttle and brake, and
// when it shoots the fleeing car or a car it cannot get past.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bot/ChaseDriver.h"

namespace {

using bot::ChaseDriver;
using bot::ChaseHazard;
using bot::ChaseView;

// Two lanes (x -2 and 2), the patrol car in the right one at 150 km/h (25 units a second).
ChaseView TwoLaneRoad() {
    ChaseView view;
    view.now = 10;
    view.patrolX = 2;
    view.xMin = -3;
    view.xMax = 3;
    view.kmh = 150;
    view.maxKmh = 240;
    return view;
}

ChaseHazard Obstacle(double x, double z, double closing) {
    return {"obstacle", x, z, closing, false, 0};
}

ChaseHazard Car(const std::string& id, double x, double z, double closing) {
    return {id, x, z, closing, true, 0};
}

TEST(ChaseDriver, LanesLieBetweenTheRoadsBounds) {
    EXPECT_EQ(ChaseDriver::Lanes(-3, 3), (std::vector<double>{-2, 2}));
    EXPECT_EQ(ChaseDriver::Lanes(-7, 7), (std::vector<double>{-6, -2, 2, 6}));
    EXPECT_EQ(ChaseDriver::Lanes(-1, 1), (std::vector<double>{0}));
}

TEST(ChaseDriver, APlanIsClearUntilItsCarWouldTouchAHazard) {
    ChaseView view = TwoLaneRoad();
    view.hazards = {Obstacle(2, 36, 10)};
    // Neither throttle nor brake: 30 units of room at 10 a second.
    EXPECT_NEAR(ChaseDriver::SecondsClear(view, {2, 0, 0}), 3.0, 0.05);
    // Throttle closes the gap sooner; the other lane never meets it.
    EXPECT_LT(ChaseDriver::SecondsClear(view, {2, 0, 1}), 3.0);
    EXPECT_EQ(ChaseDriver::SecondsClear(view, {-2, 0, 1}), ChaseDriver::kHorizon);
    // A car beside the patrol car in the other lane: turning into it touches at once, waiting
    // until it has fallen behind does not.
    view.hazards = {Car("beside", -2, -1, 6)};
    EXPECT_LT(ChaseDriver::SecondsClear(view, {-2, 0, 0}), 0.3);
    EXPECT_EQ(ChaseDriver::SecondsClear(view, {-2, 1.5, 0}), ChaseDriver::kHorizon);
}

TEST(ChaseDriver, DrivesRoundWhatIsInItsWayOrBrakesWhenItCannot) {
    struct Case {
        const char* what;
        std::vector<ChaseHazard> hazards;
        int steer, speed;
    };
    const Case cases[] = {
        {"an empty road: full throttle in its lane", {}, 0, 1},
        {"an obstacle ahead, the other lane free: over to the left", {Obstacle(2, 45, 25)}, -1, 1},
        {"obstacles ahead in both lanes: the brake", {Obstacle(2, 45, 25), Obstacle(-2, 45, 25)}, 0, -1},
        {"a car beside on the left, an obstacle far ahead: stays in its lane",
         {Car("beside", -2, 0, 0), Obstacle(2, 140, 25)}, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseView view = TwoLaneRoad();
        view.hazards = c.hazards;
        ChaseDriver driver;
        const auto controls = driver.Decide(view);
        EXPECT_EQ(controls.steer, c.steer);
        EXPECT_EQ(controls.speed, c.speed);
        EXPECT_FALSE(controls.fire);
    }
}

TEST(ChaseDriver, ShootsTheFleeingCarOnlyWhenTheShotReachesIt) {
    struct Case {
        const char* what;
        double violatorX, violatorZ, violatorClosing;
        bool canFire;
        std::vector<ChaseHazard> hazards;
        bool fires;
    };
    const Case cases[] = {
        {"straight ahead, in reach", 2, 40, 5, true, {}, true},
        {"the fire button cooling down", 2, 40, 5, false, {}, false},
        {"too far for the shot while it pulls away", 2, 150, -10, true, {}, false},
        {"in the other lane", -2, 40, 5, true, {}, false},
        {"a car between", 2, 40, 5, true, {Car("between", 2, 25, 0)}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChaseView view = TwoLaneRoad();
        view.inSight = true;
        view.violatorX = c.violatorX;
        view.violatorZ = c.violatorZ;
        view.violatorClosing = c.violatorClosing;
        view.canFire = c.canFire;
        view.hazards = c.hazards;
        // The other lane is blocked far ahead, so the patrol car keeps to its lane.
        view.hazards.push_back(Obstacle(-2, 30, 25));
        ChaseDriver driver;
        const auto controls = driver.Decide(view);
        EXPECT_EQ(controls.fire, c.fires);
        if (c.fires) {
            EXPECT_EQ(controls.fireAt, "violator");
        }
    }
}

TEST(ChaseDriver, ShootsACarItCannotGetPastButNeverAnObstacle) {
    ChaseView view = TwoLaneRoad();
    view.canFire = true;
    view.hazards = {Car("slow", 2, 20, 25), Obstacle(-2, 20, 25)};
    ChaseDriver driver;
    auto controls = driver.Decide(view);
    EXPECT_TRUE(controls.fire);
    EXPECT_EQ(controls.fireAt, "slow");
    view.hazards = {Obstacle(2, 20, 25), Obstacle(-2, 20, 25)};
    ChaseDriver other;
    EXPECT_FALSE(other.Decide(view).fire);
}

TEST(ChaseDriver, ClosingSpeedsComeFromSuccessiveSightings) {
    bot::ClosingSpeeds closing;
    EXPECT_EQ(closing.Update("car", 50, 1.0, 7), 7);  // first sighting: the guess
    EXPECT_NEAR(closing.Update("car", 45, 1.5, 7), 10, 1e-9);
    EXPECT_NEAR(closing.Update("car", 45, 1.5, 7), 10, 1e-9);  // the same frame changes nothing
    closing.Forget(2.0);
    EXPECT_EQ(closing.Update("car", 40, 2.5, 3), 3);  // forgotten: a guess again
}

}  // namespace
