// A crossroad's street life: the lights on every arm hold the cars at red (a tapped car at a red
// line waits for the green, one started behind it queues), a car stays at its line while someone
// is on the zebra in front of it,
// pedestrians cross on the zebras only when the lights change to red, and a riding bike in a car's
// way fails the game.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "tests/crossroad/crossroad_fixture.h"

namespace crossroadtest {
namespace {

json WithStreetLife(json layout, const json& extra) {
    for (auto& [key, value] : extra.items()) layout[key] = value;
    return layout;
}

void SwitchAllLights(const std::string& color) {
    for (TrafficLightController* head : World::Current().FindObjectsOfType<TrafficLightController>())
        head->SwitchTrafficLight(color);
    for (int i = 0; i < 2; ++i) World::Current().Frame(kFrame);  // the stop lines follow the lamps
}

// How far the car's front stands before the painted stop line of the south arm (cars head north).
float FrontBeforeSouthStopLine(const CarController& car) {
    const float stopLine = -4 - crossroad::kStopGap;
    return stopLine - (car.transform()->position().z + car.carLength / 2);
}

TEST_F(CrossroadTest, EveryArmHasALightWhoseRedHoldsTheCarsBeforeTheLine) {
    BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "S 1 straight hatch_orion"})})),
                                  {{"lights", true}}));
    CrossroadManagerV2& m = Manager();
    auto heads = World::Current().FindObjectsOfType<TrafficLightController>();
    ASSERT_EQ(heads.size(), 4u);
    for (TrafficLightController* head : heads) EXPECT_TRUE(head->isCrossroadsMode) << head->gameObject()->name;
    EXPECT_EQ(World::Current().FindObjectsOfType<TrafficLightStopLineController>().size(), 4u);
    Run(2 * kFrame);

    // Tapped at red, the front car waits for the green, then goes.
    SwitchAllLights("Red");
    CarController* front = CarNamed("sedan_vektor");
    const Vec3 waited = front->transform()->position();
    front->StartCarCrossroadsV2();
    Run(1.5f);
    EXPECT_TRUE(front->waitingForGreen());
    EXPECT_LT(Distance(front->transform()->position(), waited), 0.05f);
    // The console tells the player's stand-in why the car stands.
    const auto answer = Console::Execute("crossroad");
    EXPECT_EQ(answer["lights"]["light"], "red");
    EXPECT_EQ(answer["cars"][0]["state"], "held");
    SwitchAllLights("Green");
    EXPECT_TRUE(RunUntil([&] { return m.carsPassed == 1; }, 10));

    // Started at red from the back of the queue, the car drives up and stops before the line.
    CarController* second = CarNamed("hatch_orion");
    SwitchAllLights("Red");
    second->StartCarCrossroadsV2();
    Run(3);
    EXPECT_TRUE(second->waitingForGreen());
    EXPECT_NEAR(second->finalSpeed, 0, 1e-3f);
    const float before = FrontBeforeSouthStopLine(*second);
    EXPECT_GT(before, 0);
    EXPECT_LT(before, 2.5f);
    SwitchAllLights("Green");
    EXPECT_TRUE(RunUntil([&] { return m.gameEnded; }, 10));
    EXPECT_EQ(m.carsPassed, 2);
}

TEST_F(CrossroadTest, ACarStartedBehindOneHeldAtRedQueuesBehindItAndBothGoAtGreen) {
    BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "S 1 straight hatch_orion"})})),
                                  {{"lights", true}}));
    CrossroadManagerV2& m = Manager();
    Run(2 * kFrame);
    SwitchAllLights("Red");
    CarController* front = CarNamed("sedan_vektor");
    CarController* behind = CarNamed("hatch_orion");
    front->StartCarCrossroadsV2();
    Run(0.5f);
    behind->StartCarCrossroadsV2();
    Run(3);
    EXPECT_FALSE(m.gameEnded) << "the car behind ran into the held one";
    EXPECT_TRUE(behind->waitingForGreen());
    const float gap = front->transform()->position().z - behind->transform()->position().z -
                      (front->carLength + behind->carLength) / 2;
    EXPECT_GT(gap, 2.45f);  // out of reach of its look ahead
    EXPECT_LT(gap, 4.5f);
    SwitchAllLights("Green");
    EXPECT_TRUE(RunUntil([&] { return m.gameEnded; }, 15));
    EXPECT_EQ(m.carsPassed, 2);
}

TEST_F(CrossroadTest, ACarStaysAtItsLineWhileSomeoneIsOnTheZebraInFrontOfIt) {
    BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})), {{"lights", true}}));
    CrossroadManagerV2& m = Manager();
    // Somebody stands on the south zebra, in front of the car's lane (no waypoints: it stays).
    auto person = Resources::LoadTemplate("Pedestrians/adult");
    ASSERT_TRUE(person);
    Ref<GameObject> pedestrian = Instantiate(*person, Vec3{2, 0, -6}, Quat::Euler(0, 90, 0));
    Run(2 * kFrame);
    CarController* car = CarNamed("sedan_vektor");
    car->StartCarCrossroadsV2();
    Run(2);
    EXPECT_FALSE(m.gameEnded);
    EXPECT_TRUE(car->waitingForGreen());
    EXPECT_GT(FrontBeforeSouthStopLine(*car), -0.5f);
    Destroy(pedestrian.Get());
    EXPECT_TRUE(RunUntil([&] { return m.gameEnded; }, 10));
    EXPECT_EQ(m.carsPassed, 1);
}

TEST_F(CrossroadTest, PedestriansWalkThePavementsAndStartCrossingOnlyWhenTheLightsTurnRed) {
    BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})),
                                  {{"lights", true}, {"pedestrians", true}, {"chanceToCrossStreet", 100}}));
    // Each arm's two crossing points face each other across its zebra.
    int crossings = 0;
    for (NavPoint* point : World::Current().FindObjectsOfType<NavPoint>()) {
        if (!point->crossroadsPoint) continue;
        ++crossings;
        ASSERT_TRUE(point->across);
        EXPECT_EQ(point->across->across.Get(), point);
        EXPECT_NE(point->across->side, point->side);
        EXPECT_NEAR(Distance(point->transform()->position(), point->across->transform()->position()), 8 + 2 * 2.3f, 1e-3f);
    }
    EXPECT_EQ(crossings, 8);
    CrossroadLights* lights = World::Current().FindObjectOfType<CrossroadLights>();
    ASSERT_NE(lights, nullptr);
    bool sawCrossing = false, crossedAtGreenOnly = false;
    bool wasCrossing = false;
    for (float t = 0; t < 90 && !sawCrossing; t += kFrame) {
        World::Current().Frame(kFrame);
        bool crossingNow = false;
        for (PedestrianController* p : World::Current().Live<PedestrianController>())
            crossingNow = crossingNow || p->StateName() == "crossing";
        if (crossingNow && !wasCrossing) {
            sawCrossing = true;
            crossedAtGreenOnly = lights->AllGreen();
        }
        wasCrossing = crossingNow;
    }
    EXPECT_TRUE(sawCrossing);
    EXPECT_FALSE(crossedAtGreenOnly) << "the first crossing began while every light was green";
    EXPECT_LE(PedestrianController::LiveCount(), 30);
}

TEST_F(CrossroadTest, ABikeRidingIntoACarsWayFailsTheGameAndOneOffTheRoadDoesNot) {
    struct Case {
        float carrierYaw;  // 180 puts the bike in the northern exit lane, 0 on the pavement side
        bool fails;
    } cases[] = {{180, true}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.carrierYaw);
        // A round so slow that the bike keeps its place while the car drives by.
        BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})),
                                      {{"bikeRides", json::array({"N"})}, {"bikeRidePeriod", 100000}}));
        CrossroadManagerV2& m = Manager();
        MotoSpin* spin = World::Current().FindObjectOfType<MotoSpin>();
        ASSERT_NE(spin, nullptr);
        spin->transform()->localRotation = Quat::Euler(0, c.carrierYaw, 0);
        Run(2 * kFrame);
        CarNamed("sedan_vektor")->StartCarCrossroadsV2();
        EXPECT_TRUE(RunUntil([&] { return m.gameEnded; }, 10));
        EXPECT_EQ(m.carsPassed, c.fails ? 0 : 1);
    }
}

TEST_F(CrossroadTest, ARidingBikeGoesRoundItsCircle) {
    BuildCrossroad(WithStreetLife(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})),
                                  {{"bikeRides", json::array({"N"})}, {"bikeRidePeriod", 8}}));
    MotoSpin* spin = World::Current().FindObjectOfType<MotoSpin>();
    ASSERT_NE(spin, nullptr);
    Transform* bike = spin->transform()->GetChild(0);
    EXPECT_EQ(bike->gameObject()->tag, "Bike Obstacle");
    const Vec3 centre = spin->transform()->position(), start = bike->position();
    Run(4);  // half a round: the far side of the circle
    EXPECT_NEAR(Distance(bike->position(), centre * 2 - start), 0, 0.3f);
    EXPECT_NEAR(Distance(bike->position(), centre), Distance(start, centre), 1e-3f);
}

}  // namespace
}  // namespace crossroadtest
