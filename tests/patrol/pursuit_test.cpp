// The patrol car: the spawner's placing, the pursuit accepted once, the choice and the end of
// the two pull-outs, following the car ahead, the speed changes and the steering input.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/physics/rigidbody.h"
#include "platform/render/light.h"
#include "tests/patrol/patrol_fixture.h"
#include "traffic/GameManager.h"
#include "traffic/vehicles/CarModel.h"

namespace patroltest {
namespace {

class Pursuit : public PatrolTest {
protected:
    // One lane each way: the passing lane at x 2, the oncoming one at x -2; the patrol car on
    // the passing lanes' roadside, facing the oncoming traffic, as the road layout places it.
    PoliceCarController* Road() {
        QuietRoad(json::array({Lane(true, 1, true), Lane(false, 1, true)}));
        return PlacePatrolCar(6, 0, 180);
    }
};

TEST_F(Pursuit, TheSpawnerPlacesTheCarInUseAsThePatrolCar) {
    PoliceCarController* patrol = Road();
    ASSERT_NE(patrol, nullptr);
    GameObject* car = patrol->gameObject();
    auto row = dictionary_->GetRowData<DictTypes::police_cars>(10);
    EXPECT_EQ(car->name, row->prefab);
    EXPECT_EQ(car->tag, "Police Car");
    EXPECT_EQ(car->GetComponent<CarController>(), nullptr);
    EXPECT_TRUE(patrol->enabled());
    auto* body = car->GetComponent<Rigidbody>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->constraints, RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezePositionZ |
                                     RigidbodyConstraints::FreezeRotation);
    EXPECT_FALSE(patrol->policeLightsOn());
    EXPECT_EQ(patrol->shotsLeft, row->ammo);
    EXPECT_FLOAT_EQ(patrol->moveCoeff, static_cast<float>(row->moving_speed) * 0.5f / 10);
    EXPECT_NE(car->transform()->Find("MobileRadar"), nullptr);
}

TEST(PursuitRule, TheViolatorsDirectionChoosesThePullOut) {
    struct Case {
        float angle;
        const char* manoeuvre;
    } cases[] = {{0, "crossing"}, {30, "crossing"}, {30.5f, "u-turn"}, {90, "u-turn"}, {180, "u-turn"}};
    for (const Case& c : cases) EXPECT_STREQ(PoliceCarController::ManoeuvreFor(c.angle), c.manoeuvre) << c.angle;
}

TEST_F(Pursuit, EachPullOutEndsInItsLaneFacingItsWay) {
    struct Case {
        bool violatorPassing;
        const char* manoeuvre;
        float endX;
        float endHeading;  // degrees from +z
    } cases[] = {{false, "crossing", -2, 180}, {true, "u-turn", 2, 0}};
    for (const Case& c : cases) {
        PoliceCarController* patrol = Road();
        ASSERT_NE(patrol, nullptr);
        // The violator has passed the patrol car already and stands far off.
        CarController* violator = PlaceCar(kSedan, 1, c.violatorPassing ? 2.0f : -2.0f, c.violatorPassing ? 60.0f : -60.0f,
                                           c.violatorPassing);
        Run(0.05f);
        Cruise(violator, 0);
        patrol->violatorDirection = violator->transform()->forward();
        player_->stops = 5;
        patrol->StartPursuit(violator);
        EXPECT_TRUE(patrol->policeLightsOn());
        patrol->StartPursuit(violator);
        EXPECT_EQ(player_->stops, 4) << "a second pursuit is ignored";
        for (int i = 0; i < 600 && patrol->pursuitStage() != "driving"; ++i) Run(1.0f / 60);
        EXPECT_EQ(patrol->manoeuvre(), c.manoeuvre);
        ASSERT_EQ(patrol->pursuitStage(), "driving");
        EXPECT_NEAR(patrol->transform()->position().x, c.endX, 1e-3f);
        Vec3 f = patrol->transform()->forward();
        EXPECT_NEAR(f.x, std::sin(c.endHeading * kDeg2Rad), 1e-3f);
        EXPECT_NEAR(f.z, std::cos(c.endHeading * kDeg2Rad), 1e-3f);
        EXPECT_TRUE(patrol->movingStraight);
        EXPECT_EQ(patrol->defaultSpeed, 15);
        World::Current().Destroy(patrol->gameObject());
        World::Current().Destroy(violator->gameObject());
        Run(1.0f / 60);
    }
}

TEST_F(Pursuit, ThePatrolCarWaitsForTheViolatorToPass) {
    PoliceCarController* patrol = Road();
    ASSERT_NE(patrol, nullptr);
    // An oncoming violator still to come: behind the patrol car, which faces the oncoming traffic.
    CarController* violator = PlaceCar(kSedan, 1, -2, 20, false);
    Run(0.05f);
    Cruise(violator, 0);
    patrol->violatorDirection = violator->transform()->forward();
    patrol->StartPursuit(violator);
    Run(1);
    EXPECT_EQ(patrol->pursuitStage(), "waiting");
    violator->transform()->set_position({-2, 0, -60});
    Run(0.1f);
    EXPECT_NE(patrol->pursuitStage(), "waiting");
}

TEST_F(Pursuit, FollowingTakesANearCarsSpeedAtOnceAndReturnsToCruisingOnAClearRoad) {
    QuietRoad(json::array({Lane(true, 1)}));
    PoliceCarController* patrol = PlacePatrolCar(2, 0, 0);
    ASSERT_NE(patrol, nullptr);
    patrol->defaultSpeed = 15;
    patrol->SuddenSpeedChange(15);
    CarController* ahead = PlaceCar(kSedan, 1, 2, patrol->carLength / 2 + 4.2f);
    Run(0.05f);
    Cruise(ahead, 3);
    patrol->movingStraight = true;
    Run(2.0f / 60);
    EXPECT_NEAR(patrol->finalSpeed, 3, 1e-4f) << "the near ray takes the speed at once";
    World::Current().Destroy(ahead->gameObject());
    Run(0.6f);
    // The last frame of a change may pass the speed by one frame's step (24 units/s² here).
    EXPECT_NEAR(patrol->finalSpeed, 15, 0.45f) << "back to cruising within 0.5 s";
}

TEST_F(Pursuit, ACarOnlyInTheFarRayIsClosedInOnGradually) {
    QuietRoad(json::array({Lane(true, 1)}));
    PoliceCarController* patrol = PlacePatrolCar(2, 0, 0);
    ASSERT_NE(patrol, nullptr);
    patrol->defaultSpeed = 15;
    patrol->SuddenSpeedChange(15);
    // Its tail just inside the far ray's reach, beyond the near one's (this sedan is 4.4 long).
    CarController* ahead = PlaceCar(kSedan, 1, 2, patrol->carLength + 3.5f + 2.2f);
    Run(1.0f / 60);
    Cruise(ahead, 14);
    patrol->movingStraight = true;
    Run(3.0f / 60);
    EXPECT_LT(patrol->finalSpeed, 15);
    EXPECT_GT(patrol->finalSpeed, 14.5f) << "a smooth change, not a jump to 14";
}

TEST_F(Pursuit, ASmoothChangeToZeroEndsAtExactlyZero) {
    QuietRoad(json::array({Lane(true, 1)}));
    PoliceCarController* patrol = PlacePatrolCar(6, 0, 0);
    ASSERT_NE(patrol, nullptr);
    patrol->SuddenSpeedChange(7.3f);
    patrol->StopCar();
    Run(0.7f);
    EXPECT_EQ(patrol->finalSpeed, 0.0f);
    EXPECT_EQ(patrol->destinationSpeed, 0.0f);
    EXPECT_FALSE(patrol->changingSpeed);
}

TEST_F(Pursuit, ButtonsSetTheSteeringInput) {
    QuietRoad(json::array({Lane(true, 1)}));
    PoliceCarController* patrol = PlacePatrolCar(6, 0, 0);
    ASSERT_NE(patrol, nullptr);
    using B = PoliceCarController::ButtonType;
    struct Case {
        B button;
        float horizontal, vertical;
    } cases[] = {{B::Left, -1, 0}, {B::Right, 1, 0}, {B::Throttle, 0, 1}, {B::Break, 0, -1}};
    for (const Case& c : cases) {
        patrol->OnCarButton(c.button);
        EXPECT_EQ(patrol->directionHorizontal, c.horizontal);
        EXPECT_EQ(patrol->directionVertical, c.vertical);
        patrol->OnCarButtonReleased(c.button);
        EXPECT_EQ(patrol->directionHorizontal, 0);
        EXPECT_EQ(patrol->directionVertical, 0);
    }
}

TEST_F(Pursuit, ACarOnTheOncomingSideGoesBackToItsOwnWhileAPursuitIsUnderWay) {
    // A speeder that overtook through the oncoming lane meets an oncoming car head-on just as a
    // pursuit starts (nobody overtakes any more). It is an ordinary driver, or it is the one who
    // was whistled at and flees. Either way it goes back to its own side and the oncoming car
    // drives on, rather than both waiting for ever.
    struct Case {
        const char* who;
        bool whistled;
    } cases[] = {{"an overtaking speeder", false}, {"the fleeing speeder", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.who);
        QuietRoad(json::array({Lane(true, 1, true), Lane(false, 1, true)}));
        GameManager::isOppositeLane = true;
        GameManager::chaseStarting = true;
        CarController* speeder = PlaceCar(kSedan, 0, -2, 0, true);
        speeder->regularDriver = false;
        speeder->speedingDriver = true;
        speeder->isOppositeLaneAvailable = true;
        CarController* oncoming = PlaceCar(kSedan, 1, -2, 16, false);
        Run(1.0f / 60);
        Cruise(speeder, 12);
        Cruise(oncoming, 10);
        if (c.whistled) {
            speeder->wontStop = true;
            speeder->ParkCar();
            ASSERT_TRUE(speeder->isPursuited);
        }
        Run(4);
        EXPECT_EQ(speeder->lineNumber, 1);
        EXPECT_NEAR(speeder->transform()->position().x, 2, 1e-3f);
        EXPECT_GT(speeder->finalSpeed, 0);
        EXPECT_LT(oncoming->transform()->position().z, -10) << "the oncoming car drove on past";
        World::Current().Destroy(speeder->gameObject());
        World::Current().Destroy(oncoming->gameObject());
        Run(1.0f / 60);
    }
}

TEST_F(Pursuit, TheLitLightBarAlternatesRedAndBlue) {
    QuietRoad(json::array({Lane(true, 1)}));
    PoliceCarController* patrol = PlacePatrolCar(6, 0, 0);
    ASSERT_NE(patrol, nullptr);
    Transform* red = patrol->transform()->Find("LightBarRed");
    ASSERT_NE(red, nullptr);
    auto* lamp = red->gameObject()->GetComponentInChildren<Light>(true);
    ASSERT_NE(lamp, nullptr);
    EXPECT_FALSE(lamp->enabled());
    patrol->SetPoliceLights(true);
    int lit = 0;
    for (int i = 0; i < 60; ++i) {
        Run(1.0f / 60);
        if (lamp->enabled()) ++lit;
    }
    EXPECT_GT(lit, 20);
    EXPECT_LT(lit, 40);
    patrol->SetPoliceLights(false);
    Run(0.5f);
    EXPECT_FALSE(lamp->enabled());
}

}  // namespace
}  // namespace patroltest
