// The lane spawners: driver shares, car types and exclusions, and the road violations they roll.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "tests/traffic/traffic_fixture.h"

namespace traffictest {
namespace {

// Tests the spawners largely by statistics: a test makes a spawner, rolls many drivers or cars and
// compares the counts with the expected shares or forbidden cases. The base fixture seeds the
// random numbers, so a run repeats the same rolls. SpawnMany shows each car to the test's callback
// and then destroys it. GameManager::maxLineNumber and CarSpawner::chaseMode are static, so they
// belong to no single spawner and must be set before the rolls they should affect.
class SpawnerTest : public TrafficTest {
protected:
    CarSpawner* MakeSpawner(int lane, bool edgeLine = false, bool busLane = false) {
        GameObject* o = World::Current().CreateObject("Spawner " + std::to_string(lane));
        // Lanes are 4 wide and x is the lane's middle: lane 1 lies at 2, lane 2 at 6.
        o->transform()->localPosition = {(static_cast<float>(lane) - 0.5f) * 4, 0, -100};
        auto* s = o->AddComponent<CarSpawner>();
        s->lineNumber = lane;
        s->passingLane = true;
        s->edgeLine = edgeLine;
        s->isBusLane = busLane;
        return s;
    }
    // Spawns `count` cars and destroys each at once; returns what `observe` collected.
    template <class F>
    void SpawnMany(CarSpawner* s, int count, F observe) {
        for (int i = 0; i < count; ++i) {
            // The driver is rolled apart from the car. Without this call the rolls would not be
            // renewed here, and a fresh spawner starts with a regular driver.
            s->GenerateNewDriver();
            CarController* car = s->SpawnCar();
            // A spawn may yield no car, so observe can run fewer than `count` times; a test that
            // needs a share counts the cars itself.
            if (!car) continue;
            observe(*car);
            // Destroyed at once so that cars do not pile up at the spawn point. The callback must
            // not keep the pointer.
            World::Current().DestroyImmediate(car->gameObject());
        }
    }
};

TEST_F(SpawnerTest, CarTypeBandsPerDriver) {
    // Both flags false means a line driver. Several rows sit on either side of a band's edge: a
    // regular driver's roll of 5 still gives type 1 and 6 gives type 2, while for a line driver
    // that step lies between 10 and 11.
    struct Case {
        int roll;
        bool regular, speeding;
        int type;
    } cases[] = {{1, true, false, 1},   {5, true, false, 1},   {6, true, false, 2},    {60, true, false, 5},
                 {96, true, false, 10}, {98, true, false, 12}, {100, true, false, 12}, {15, false, true, 1},
                 {41, false, true, 5},  {62, false, true, 7},  {88, false, true, 9},   {100, false, true, 12},
                 {10, false, false, 1}, {11, false, false, 2}, {16, false, false, 4},  {26, false, false, 6},
                 {56, false, false, 8}, {96, false, false, 10}, {100, false, false, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(CarSpawner::CarTypeForRoll(c.roll, c.regular, c.speeding), c.type)
            << "roll " << c.roll << (c.regular ? " regular" : c.speeding ? " speeding" : " line");
}

TEST_F(SpawnerTest, DriverSharesOnEdgeAndInnerLanes) {
    struct Case {
        bool edgeLine;
        // Line and speeding drivers together make up 0.10 on both kinds of lane; the edge lane
        // gives 0.01 of it to line drivers.
        double line, speeding;  // expected shares
    } cases[] = {{true, 0.01, 0.09}, {false, 0.0, 0.10}};
    for (const Case& c : cases) {
        CarSpawner* s = MakeSpawner(1, c.edgeLine);
        std::map<std::string, int> counts;
        const int n = 20000;
        for (int i = 0; i < n; ++i) {
            s->GenerateNewDriver();
            EXPECT_EQ(int(s->regularDriver) + int(s->speedingDriver) + int(s->lineDriver), 1);
            counts[s->lineDriver ? "line" : s->speedingDriver ? "speeding" : "regular"]++;
        }
        // On the edge lane 0.01 of 20000 is 200 line drivers, give or take 80. Where none was
        // rolled, the map lookup yields 0.
        EXPECT_NEAR(counts["line"] / double(n), c.line, 0.004) << (c.edgeLine ? "edge lane" : "inner lane");
        EXPECT_NEAR(counts["speeding"] / double(n), c.speeding, 0.008) << (c.edgeLine ? "edge lane" : "inner lane");
        World::Current().DestroyImmediate(s->gameObject());
    }
}

TEST_F(SpawnerTest, TheFirstCarOfALaneIsRegularAndComesWithinFourSeconds) {
    // Driver and waiting time are read straight after creation, with no GenerateNewDriver call, so
    // each round needs a new spawner.
    for (int i = 0; i < 50; ++i) {
        CarSpawner* s = MakeSpawner(1, true);
        EXPECT_TRUE(s->regularDriver);
        EXPECT_GE(s->timeLeft, 0);
        EXPECT_LE(s->timeLeft, 4);
        World::Current().DestroyImmediate(s->gameObject());
    }
}

TEST_F(SpawnerTest, ExcludedTypesNeverEnterTheLane) {
    CarSpawner* s = MakeSpawner(1);
    s->excludeCarTypes = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    std::set<int> types;
    SpawnMany(s, 300, [&](CarController& car) { types.insert(car.carType()); });
    // Only type 12 is left to choose. Comparing whole sets also proves that at least one car came.
    EXPECT_EQ(types, std::set<int>{12});

    s->excludeCarTypes = {1, 12};
    types.clear();
    SpawnMany(s, 1500, [&](CarController& car) { types.insert(car.carType()); });
    EXPECT_FALSE(types.count(1));
    EXPECT_FALSE(types.count(12));
    // Ten types remain, but a rare one may not turn up in 1500 tries, so eight are enough.
    EXPECT_GE(types.size(), 8u);
}

TEST_F(SpawnerTest, BusLaneRulesAndRoadsideOnlyStops) {
    // Lane 1 is a bus lane and also the roadside lane: buses never break its rule, and no car
    // there plans a roadside stop.
    GameManager::maxLineNumber = 1;
    CarSpawner* bus = MakeSpawner(1, false, true);
    int busLaneFines = 0, busesFined = 0, stops = 0, cars = 0;
    SpawnMany(bus, 3000, [&](CarController& car) {
        ++cars;
        // Counts a car once, even if the fine is listed twice among its violations.
        bool fined = std::count(car.violations.begin(), car.violations.end(), 37) > 0;
        busLaneFines += fined;
        if (car.carType() == 12 && fined) ++busesFined;
        if (car.unauthorizedParking || car.trashCanInvader) ++stops;
    });
    EXPECT_EQ(busesFined, 0);
    EXPECT_EQ(stops, 0);
    // The divisor includes the buses, hence the factor 0.97: the expected share is 0.388, and
    // 0.348 to 0.428 passes.
    EXPECT_NEAR(busLaneFines / double(cars), 0.40 * 0.97, 0.04);  // fine 37's chance, buses aside

    // A roadside lane plans stops; an inner lane never does, and nobody is both.
    GameManager::maxLineNumber = 2;
    // With two lanes, lane 1 is now the inner one, though it was the roadside lane above.
    CarSpawner* inner = MakeSpawner(1);
    CarSpawner* roadside = MakeSpawner(2);
    int innerStops = 0, dropOffs = 0, invaders = 0, both = 0;
    std::set<int> dropOffTypes, invaderTypes;
    SpawnMany(inner, 2000, [&](CarController& car) { innerStops += car.unauthorizedParking || car.trashCanInvader; });
    SpawnMany(roadside, 3000, [&](CarController& car) {
        dropOffs += car.unauthorizedParking;
        invaders += car.trashCanInvader;
        both += car.unauthorizedParking && car.trashCanInvader;
        if (car.unauthorizedParking) dropOffTypes.insert(car.carType());
        if (car.trashCanInvader) invaderTypes.insert(car.carType());
        if (car.unauthorizedParking || car.trashCanInvader) {
            EXPECT_TRUE(car.triedToOvertakeACar);
        }
    });
    EXPECT_EQ(innerStops, 0);
    EXPECT_EQ(both, 0);
    // Without these two checks, the type loops below would pass on empty sets.
    EXPECT_GT(dropOffs, 0);
    EXPECT_GT(invaders, 0);
    for (int t : {1, 5, 7, 10, 12}) EXPECT_FALSE(dropOffTypes.count(t)) << "type " << t;
    // Invaders are held to a list of permitted types, drop-offs above to a list of barred ones.
    for (int t : invaderTypes) EXPECT_TRUE(t == 1 || t == 2 || t == 6 || t == 8) << "type " << t;
}

TEST_F(SpawnerTest, NoSpeedingDriversInAChase) {
    CarSpawner* s = MakeSpawner(1, true);
    CarSpawner::chaseMode = true;
    int speeders = 0, lines = 0;
    for (int i = 0; i < 5000; ++i) {
        s->GenerateNewDriver();
        speeders += s->speedingDriver;
        lines += !s->regularDriver && !s->speedingDriver;
    }
    // Put back before the checks, as the flag is shared by all spawners.
    CarSpawner::chaseMode = false;
    EXPECT_EQ(speeders, 0);
    // The edge lane's 0.01 line and 0.09 speeding shares add up to 0.10, about 500 of the 5000
    // rolls, give or take 75.
    EXPECT_NEAR(lines / 5000.0, 0.10, 0.015);  // line and former speeding rolls
}

TEST_F(SpawnerTest, OvertakingIsProhibitedForTheListedTypes) {
    CarSpawner* s = MakeSpawner(1);
    // Leaves types 9 and 10, both in the fixture's overtakeProhibited list. Their cars must arrive
    // with the attempt already marked as made.
    s->excludeCarTypes = {1, 2, 3, 4, 5, 6, 7, 8, 11, 12};
    SpawnMany(s, 200, [&](CarController& car) { EXPECT_TRUE(car.triedToOvertakeACar) << car.carType(); });
}

}  // namespace
}  // namespace traffictest
