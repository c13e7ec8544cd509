// The crossroad car and the shift's rules: arrows and orientation at the start, one start per
// car, crossing cars that collide, a follower, bike obstacles and pedestrians, the time-out and
// the win with 20 a car.
#include <gtest/gtest.h>

#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "crossroad/CrossroadManager.h"
#include "traffic/lights/TrafficLightController.h"
#include "tests/crossroad/crossroad_fixture.h"

namespace crossroadtest {
namespace {

// Plays small crossroads frame by frame and checks what the cars and the coordinator do. Most
// tests give BuildCrossroad a car set, in which each string holds an arm, a number, a turn and a
// car model. They run two frames so the cars stand waiting, start cars by a call or a tap, and run
// on until the coordinator counts a car or ends the game. Cars are looked up by model name, so no
// set uses a model twice. Results are read from the coordinator's counters and from the static
// pause flag, which the fixture clears before each test.
TEST_F(CrossroadTest, EachCarShowsTheSignOfItsArrowAndCountsItsTurns) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "N 1 left hatch_orion",
                                                     "W 1 right taxi_vektor", "E 1 doubleLeft wagon_polar",
                                                     "S 1 doubleRight sedan_neva"})})));
    Run(2 * kFrame);
    // Turns are signed: left is negative, right is positive, and a double turn counts 2.
    struct Case {
        const char* car;
        const char* sign;
        int turns;
    } cases[] = {{"sedan_vektor", "Straight", 0},  {"hatch_orion", "TurnLeft", -1}, {"taxi_vektor", "TurnRight", 1},
                 {"wagon_polar", "U-turnLeft", -2}, {"sedan_neva", "U-turnRight", 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.car);
        CarController* car = CarNamed(c.car);
        ASSERT_NE(car, nullptr);
        EXPECT_EQ(car->crossroadTurnsLeft, c.turns);
        ASSERT_TRUE(car->crossArrows);
        EXPECT_TRUE(car->crossArrows->activeSelf());
        for (Transform* sign : car->crossArrows->transform()->children()) {
            const std::string& name = sign->gameObject()->name;
            // Compares each sign's state with what is expected, so a wrong sign left showing fails
            // just as a missing one does. TrafficSign1 stays visible with every arrow.
            EXPECT_EQ(sign->gameObject()->activeSelf(), name == c.sign || name == "TrafficSign1") << name;
        }
        // The car stands still but already holds the speed it will cruise at once started.
        EXPECT_EQ(car->finalSpeed, 0);
        EXPECT_FLOAT_EQ(car->crossroadDefaultSpeed, 75);
    }
}

TEST_F(CrossroadTest, OnlyAYawOfExactlyNinetyOrTwoSeventyIsHorizontal) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})));
    // 89.9 and 270.5 lie just beside the horizontal angles and must still give vertical, which
    // shows that there is no tolerance.
    struct Case {
        float yaw;
        CarController::CarOriention orientation;
    } cases[] = {{0, CarController::CarOriention::vertical},     {89.9f, CarController::CarOriention::vertical},
                 {90, CarController::CarOriention::horizontal},  {180, CarController::CarOriention::vertical},
                 {270, CarController::CarOriention::horizontal}, {270.5f, CarController::CarOriention::vertical}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.yaw);
        CarController* car = PlaceCar(10, 1, 30, 30);
        // Set before the first frame runs, so the car works out its orientation from this yaw.
        car->transform()->localRotation = Quat::Euler(0, c.yaw, 0);
        Run(kFrame);
        EXPECT_EQ(car->carOrientation, c.orientation);
        Destroy(car->gameObject());
        // Lets the car go before the next case places one at the same spot.
        Run(kFrame);
    }
}

TEST_F(CrossroadTest, TappingACarTwiceStartsItOnceAndHidesItsArrows) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})));
    Run(2 * kFrame);
    CarController* car = CarNamed("sedan_vektor");
    ASSERT_NE(car, nullptr);
    for (int tap = 0; tap < 2; ++tap) {
        // Worked out again for each tap, because the car is moving by the second one. The point
        // lies 0.8 above the car's origin, so the tap meets the body and not the road.
        Vec3 screen = Camera::main()->WorldToScreenPoint(car->transform()->position() + Vec3{0, 0.8f, 0});
        Input::QueueTap({screen.x, screen.y});
        Run(3 * kFrame);
        EXPECT_TRUE(car->crossroadCarStarted);
        EXPECT_FALSE(car->crossArrows->activeSelf());
    }
    Run(0.6f);
    // One start: the car reached its cruising speed once and holds it.
    EXPECT_NEAR(car->finalSpeed, 75.0f / 6, 0.3f);
}

TEST_F(CrossroadTest, TwoStartedCarsOnCrossingPathsCollideAndFailTheGameWithTheMoneyOfThosePassed) {
    BuildCrossroad(FourWay(json::array(
        {json::array({"N 1 straight sedan_neva", "S 1 straight sedan_vektor", "W 1 straight hatch_orion"})})));
    CrossroadManagerV2& m = Manager();
    Run(2 * kFrame);
    // This car crosses alone first, so that one car is already counted when the other two crash.
    CarNamed("sedan_neva")->StartCarCrossroadsV2();
    ASSERT_TRUE(RunUntil([&] { return m.carsPassed == 1; }, 10));
    // Both start between the same two frames, from arms S and W, so their straight ways cross in
    // the middle.
    CarNamed("sedan_vektor")->StartCarCrossroadsV2();
    CarNamed("hatch_orion")->StartCarCrossroadsV2();
    ASSERT_TRUE(RunUntil([&] { return m.gameEnded; }, 10));
    EXPECT_TRUE(GameManager::gamePaused);
    EXPECT_EQ(m.carsPassed, 1);
    // The one car that passed earns 20, and the two that crash add nothing.
    EXPECT_EQ(m.moneyEarned, 20);
    Run(2 * kFrame);
    EXPECT_EQ(CarNamed("sedan_vektor"), nullptr);
    EXPECT_EQ(CarNamed("hatch_orion"), nullptr);
    const auto lines = Log::Recent(50);
    // The whole line must match, with both the count and the money in it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Crossroad: failed, 1 cars passed, 20"), lines.end());
}

TEST_F(CrossroadTest, AFollowerTakesTheCruisingSpeedOfASlowerCarAheadAtOnceAndKeepsItsDistance) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "S 1 straight hatch_orion"})})));
    CrossroadManagerV2& m = Manager();
    Run(2 * kFrame);
    CarController* front = CarNamed("sedan_vektor");
    CarController* back = CarNamed("hatch_orion");
    front->StartCarCrossroadsV2();
    // Gives the front car a head start, so the follower has room to reach its own full speed
    // before it closes up.
    Run(1);
    // A slow car ahead: it cruises at 30 km/h.
    front->crossroadDefaultSpeed = 30;
    // Changes the present speed as well as the default, to 30 / 6 = 5.
    front->SuddenSpeedChange(30.0f / 6);
    back->StartCarCrossroadsV2();
    // Distance between the centres at which two cars in line would touch: half the length of each.
    const float touching = (front->carLength + back->carLength) / 2;
    float closest = 1e9f;
    bool cruised = false, tookItsSpeed = false;
    // Used here to sample every frame, so its result is ignored. It stops when a car has passed,
    // the game has ended or 15 seconds are over.
    RunUntil(
        [&] {
            if (m.carsPassed > 0 || m.gameEnded) return true;
            closest = std::min(closest, Distance(front->transform()->position(), back->transform()->position()));
            // Must be seen before a speed of 5 counts, since the follower could also have that
            // speed while it is still gaining speed from rest. The threshold is 12.5 - 0.01 =
            // 12.49.
            if (back->finalSpeed >= 75.0f / 6 - 0.01f) cruised = true;
            // From its own cruising speed straight to the slower car's: no smooth braking.
            if (cruised && back->finalSpeed == 30.0f / 6) tookItsSpeed = true;
            return false;
        },
        15);
    EXPECT_TRUE(tookItsSpeed);
    EXPECT_GT(closest, touching);
    EXPECT_TRUE(RunUntil([&] { return m.carsPassed == 2 || m.gameEnded; }, 15));
    EXPECT_EQ(m.carsPassed, 2);
}

TEST_F(CrossroadTest, BikeObstaclesAndPedestriansFailTheGame) {
    // The bike obstacle is a solid box and the car is destroyed with it; the pedestrian is a
    // trigger and the car remains. Both end the game.
    struct Case {
        const char* tag;
        bool trigger;
        bool carDestroyed;
    } cases[] = {{"Bike Obstacle", false, true}, {"Pedestrian", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor"})})));
        CrossroadManagerV2& m = Manager();
        GameObject* thing = World::Current().CreateObject(c.tag);
        thing->tag = c.tag;
        // This spot is on the way of the car from arm S, which has to reach it within the 5
        // seconds allowed below.
        thing->transform()->set_position({2, 0, 0});
        auto* box = thing->AddComponent<BoxCollider>();
        box->isTrigger = c.trigger;
        // A box 1.2 high centred at 0.6 stands on the ground, from 0 to 1.2.
        box->center = {0, 0.6f, 0};
        box->size = {0.7f, 1.2f, 0.7f};
        Run(2 * kFrame);
        CarController* car = CarNamed("sedan_vektor");
        car->StartCarCrossroadsV2();
        EXPECT_TRUE(RunUntil([&] { return m.gameEnded; }, 5));
        EXPECT_EQ(m.carsPassed, 0);
        Run(2 * kFrame);
        // CarNamed gives null once the car is gone, so this holds for both outcomes.
        EXPECT_EQ(CarNamed("sedan_vektor") == nullptr, c.carDestroyed);
    }
}

TEST_F(CrossroadTest, TheTimeOutBlowsUpEveryCarAndFails) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "N 1 left hatch_orion"})})));
    CrossroadManagerV2& m = Manager();
    Run(2 * kFrame);
    // Called directly, so the test need not wait for the countdown to run out.
    CrossroadManagerV2::CrossroadTimeOut();
    EXPECT_TRUE(m.gameEnded);
    // The game ends within the call, but the cars are looked for only after two more frames.
    Run(2 * kFrame);
    EXPECT_TRUE(Cars().empty());
    // At least one particle system must be there, as the trace of the explosions.
    EXPECT_EQ(World::Current().FindObjectsOfType<ParticleSystem>().empty(), false);
}

TEST_F(CrossroadTest, AllCarsAcrossWinWithTwentyEach) {
    BuildCrossroad(FourWay(json::array({json::array({"S 1 straight sedan_vektor", "N 1 left hatch_orion",
                                                     "W 1 right taxi_vektor", "E 1 straight wagon_polar",
                                                     "S 1 right sedan_neva", "N 1 straight city_bonbon"})})));
    CrossroadManagerV2& m = Manager();
    EXPECT_EQ(m.carsToCompleteLevel, 6);
    // PlaySafely starts one car at a time and gives an empty text for a win, so a failure prints
    // its reason. The second cars on S and N go only after the ones in front of them.
    EXPECT_EQ(PlaySafely(), "");
    EXPECT_EQ(m.carsPassed, 6);
    // Six cars at 20 each make 120.
    EXPECT_EQ(m.moneyEarned, 120);
    EXPECT_TRUE(m.gameEnded);
    EXPECT_TRUE(GameManager::gamePaused);
}

TEST_F(CrossroadTest, TheTutorialCrossroadShowsItsTutorialSetUntilTheTutorialIsOver) {
    // Step 3 is the value the fixture declares for a finished tutorial, and 0 is one not yet
    // begun.
    for (int step : {0, 3}) {
        SCOPED_TRACE(step);
        // Has to be set before Load, because the coordinator picks its set from it.
        metrics_->SetVariable("crossroad_tutorial_step", step);
        // A fixed seed makes the scene's random draws the same on each run.
        Random::InitState(11);
        Load("CrossRoad14");
        if (step == 0) {
            EXPECT_EQ(Manager().chosenPackage, CrossroadManagerV2::kTutorialPackage);
            EXPECT_NE(CarNamed("Mafia_sedan"), nullptr);
        }
        Run(2 * kFrame);
        // The game is paused at step 0 and runs on at step 3.
        EXPECT_EQ(GameManager::gamePaused, step == 0);
    }
}

TEST_F(CrossroadTest, TheFirstGenerationCoordinatorTurnsATapIntoTheCarsStartStopToggle) {
    // Written by hand because BuildCrossroad puts a CrossroadManagerV2 in its scene, and this test
    // needs a CrossroadManager.
    json file = {{"objects", json::array({{{"name", "CrossroadManager"}, {"components", json::array({{{"type", "CrossroadManager"}}})}},
                                          {{"name", "Main Camera"}, {"tag", "MainCamera"}, {"components", json::array({{{"type", "Camera"}}})}},
                                          {{"name", "Crossroad"},
                                           {"components", json::array({{{"type", "CrossroadLayout"},
                                                                        {"fields", FourWay(json::array({json::array({"S 1 straight sedan_vektor"})}))}}})}}})}};
    fs::path path = dir_ / "scenes" / "CrossRoad1.json";
    fs::remove(path);
    std::ofstream(path) << file.dump();
    Load("CrossRoad1");
    auto* manager = World::Current().FindObjectOfType<CrossroadManager>();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(CrossroadManager::crossroadMode);
    EXPECT_EQ(manager->carsToCompleteLevel, 4);  // the scene's car number
    // Light heads find it and run by themselves here.
    auto* head = World::Current().CreateObject("Head")->AddComponent<TrafficLightController>();
    // Holds as soon as the component is added, before any frame has run.
    EXPECT_TRUE(head->isCrossroadsMode);
    // This coordinator shows no set itself: the test shows the first.
    World::Current().Find("Crossroad/Built/Packages")->transform()->GetChild(0)->gameObject()->SetActive(true);
    Run(2 * kFrame);
    CarController* car = CarNamed("sedan_vektor");
    ASSERT_NE(car, nullptr);
    // Finds the car on the screen anew at each call, then gives the tap three frames to take
    // effect.
    auto tap = [&] {
        Vec3 screen = Camera::main()->WorldToScreenPoint(car->transform()->position() + Vec3{0, 0.8f, 0});
        Input::QueueTap({screen.x, screen.y});
        Run(3 * kFrame);
    };
    tap();
    // The toggle begins at not stopped, so the first tap on a waiting car marks it stopped, and it
    // takes a second tap to send it off.
    EXPECT_TRUE(car->crossroadCarStopped);
    EXPECT_EQ(manager->carsStopped, 1);
    tap();
    EXPECT_FALSE(car->crossroadCarStopped);
    Run(0.6f);
    EXPECT_NEAR(car->finalSpeed, 75.0f / 6, 0.3f);
    // The mode flag is static and outlives the scene. Destroying the coordinator clears it, and
    // the test makes sure of that so later tests do not begin in crossroad mode.
    Destroy(manager->gameObject());
    Run(kFrame);
    EXPECT_FALSE(CrossroadManager::crossroadMode);
}

}  // namespace
}  // namespace crossroadtest
