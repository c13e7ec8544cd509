// Head-on meetings on a two-way road: a driver overtaking on the far side of the centre line
// meets a car coming the other way in that lane. Neither may wait for ever and none drives
// through another.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/traffic/traffic_fixture.h"

namespace traffictest {
namespace {

constexpr int kStandoffSedan = 8;  // "Vektor Sedan", a regular car of type 2
constexpr float kOwnSideX = 2;     // the passing lane; the oncoming lane lies at -2

json StandoffLane(bool passing) { return {{"passingLane", passing}, {"lineNumber", 1}, {"edgeLine", true}}; }

class StandoffTest : public TrafficTest {
protected:
    // A quiet two-way road, one lane each way; the test places every car.
    void TwoWayRoad() {
        BuildRoad({{"length", 1400},
                   {"lanes", json::array({StandoffLane(true), StandoffLane(false)})},
                   {"lampEvery", 0},
                   {"pedestrians", false}});
        CarSpawner::set_generateCars(false);
        Run(0.05f);
    }
    // A car of the passing direction (+z) or the oncoming one (-z) at x, z, in lane `lane` as
    // its driver counts lanes (0: over the centre line).
    CarController* Car(bool passing, int lane, float x, float z, float worldSpeed, bool speeder = false) {
        CarController* car = PlaceCar(kStandoffSedan, lane, x, z, passing);
        car->isOppositeLaneAvailable = true;
        if (speeder) {
            car->regularDriver = false;
            car->speedingDriver = true;
            car->carOverSpeed = 40;
        }
        cars_.push_back(car);
        speeds_.push_back(worldSpeed);
        return car;
    }
    // Sets the placed cars going at their speeds (once they have started).
    void Go() {
        Run(0.05f);
        for (size_t i = 0; i < cars_.size(); ++i) {
            cars_[i]->defaultSpeed = speeds_[i];
            cars_[i]->SuddenSpeedChange(speeds_[i]);
        }
    }
    // Runs `seconds` and returns the first pair of cars that overlapped in a lane ("" if none).
    std::string RunWatchingOverlaps(float seconds) {
        std::string first;
        for (int frame = 0; frame < static_cast<int>(seconds * 60); ++frame) {
            Run(1.0f / 60);
            for (size_t i = 0; i < cars_.size(); ++i)
                for (size_t j = i + 1; j < cars_.size() && first.empty(); ++j) {
                    Vec3 a = cars_[i]->transform()->position(), b = cars_[j]->transform()->position();
                    float reach = (cars_[i]->carLength + cars_[j]->carLength) / 2;
                    if (std::abs(a.x - b.x) < 1.8f && std::abs(a.z - b.z) < reach - 0.25f)
                        first = "cars " + std::to_string(i) + " and " + std::to_string(j) + " at t " +
                                std::to_string(Time::time);
                }
        }
        return first;
    }
    static float Z(const CarController* car) { return car->transform()->position().z; }

    std::vector<CarController*> cars_;
    std::vector<float> speeds_;
};

// The overtaker meets the oncoming car head-on in that lane; beside it on its own side the way
// back is free, or taken by the car it was overtaking (which drives on, so the overtaker drops in
// behind it), or taken by one standing still (so the overtaker must wait for it).
TEST_F(StandoffTest, AnOvertakerMeetingAnOncomingCarHeadOnGoesBackToItsOwnSide) {
    struct Case {
        const char* name;
        bool carBeside;
        float besideSpeed;
    };
    for (Case c : {Case{"own side free", false, 0}, Case{"beside it a slower car", true, 3},
                   Case{"beside it a car that starts again", true, -1}}) {
        SCOPED_TRACE(c.name);
        cars_.clear();
        speeds_.clear();
        TwoWayRoad();
        CarController* overtaker = Car(true, 0, -kOwnSideX, 0, 15, true);
        CarController* oncoming = Car(false, 1, -kOwnSideX, 30, 10);
        CarController* beside = c.carBeside ? Car(true, 1, kOwnSideX, 0.5f, std::max(c.besideSpeed, 0.0f)) : nullptr;
        Go();
        std::string overlap = RunWatchingOverlaps(4);
        if (beside && c.besideSpeed < 0) {
            beside->defaultSpeed = 8;
            beside->StartCar();
        }
        if (overlap.empty()) overlap = RunWatchingOverlaps(16);
        EXPECT_EQ(overlap, "") << "no car drives into another";
        EXPECT_EQ(overtaker->lineNumber, 1) << "back on its own side";
        EXPECT_NEAR(overtaker->transform()->position().x, kOwnSideX, 0.01f);
        EXPECT_GT(Z(overtaker), Z(oncoming) + 20) << "the two have passed each other";
        EXPECT_GT(overtaker->finalSpeed, 0);
        EXPECT_GT(oncoming->finalSpeed, 0);
    }
}

// Two speeders stuck behind slow cars, one in each direction, come up on each other. Were both
// to pull out, each would meet the other's slow cars head-on with the other speeder beside it in
// its own lane, and all of them would wait for ever (the knot the ten-minute soak found on the
// two-lane roads). One passes through the oncoming lane at a time; the other waits its turn.
TEST_F(StandoffTest, SpeedersFromEitherDirectionDoNotPassThroughTheOncomingLaneAtOnce) {
    struct Case {
        float slowSpeed;
        int slowCars;   // in each direction, 9 units apart
        float between;  // from the first slow car of one direction to the last of the other
    };
    for (Case c : {Case{8, 2, 100}, Case{10, 3, 140}, Case{4, 2, 100}}) {
        SCOPED_TRACE("slow cars at " + std::to_string(c.slowSpeed) + " u/s, " + std::to_string(c.slowCars) +
                     " each way, " + std::to_string(c.between) + " apart");
        cars_.clear();
        speeds_.clear();
        TwoWayRoad();
        std::vector<CarController*> eastSlow, westSlow;
        float platoon = 9.0f * static_cast<float>(c.slowCars - 1);
        for (int i = 0; i < c.slowCars; ++i) {
            eastSlow.push_back(Car(true, 1, kOwnSideX, 9.0f * static_cast<float>(i), c.slowSpeed));
            westSlow.push_back(Car(false, 1, -kOwnSideX, c.between + platoon - 9.0f * static_cast<float>(i), c.slowSpeed));
        }
        CarController* east = Car(true, 1, kOwnSideX, -14, 15, true);
        CarController* west = Car(false, 1, -kOwnSideX, c.between + platoon + 14, 15, true);
        Go();
        bool bothOver = false;
        std::string overlap;
        for (int second = 0; second < 40 && overlap.empty(); ++second) {
            overlap = RunWatchingOverlaps(1);
            bothOver |= east->lineNumber == 0 && west->lineNumber == 0 && Z(east) < Z(west);
        }
        EXPECT_EQ(overlap, "") << "no car drives into another";
        EXPECT_FALSE(bothOver) << "never both over the centre line at once before they have met";
        EXPECT_EQ(east->lineNumber, 1);
        EXPECT_EQ(west->lineNumber, 1);
        for (CarController* car : cars_) EXPECT_GT(car->finalSpeed, 0) << "all drive on";
        EXPECT_GT(Z(east), Z(eastSlow.back())) << "the eastbound speeder got past its slow cars";
        EXPECT_LT(Z(west), Z(westSlow.back())) << "and so did the westbound one";
    }
}

}  // namespace
}  // namespace traffictest
