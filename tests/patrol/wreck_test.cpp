// How a car's life ends other than at a road's end: the wreck in the patrol scene with its
// explosion, the catch of the chase's violator by contact or by a shot (counted once), a shot at
// an innocent car, the patrol car running into other traffic, and the wreck's drift. Also the
// tutorial's step 1, in which the tapped driver always flees.
#include <gtest/gtest.h>

#include "patrol/DestroyedCarController.h"
#include "patrol/chase/ChaseManager.h"
#include "traffic/DistanceToTarget.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "tests/patrol/patrol_fixture.h"

namespace patroltest {
namespace {

class Wreck : public PatrolTest {
protected:
    // A chase: the manager with its effects, the patrol car, and the violator ahead of it.
    PoliceCarController* Chase() {
        QuietRoad(json::array({Lane(true, 1), Lane(true, 2)}));
        GameObject* manager = World::Current().CreateObject("ChaseManager");
        chase_ = manager->AddComponent<ChaseManager>();
        chase_->explosion = {"Road management/Explosion"};
        metrics_->SetVariable("chases_successful", 0);
        PoliceCarController* patrol = PlacePatrolCar(2, 0, 0);
        if (patrol) patrol->chaseMode = true;
        return patrol;
    }
    CarController* ChaseCar(float x, float z, bool violator) {
        CarController* car = PlaceCar(kSedan, 1, x, z);
        car->chaseMode = true;
        car->set_chaseModeViolator(violator);
        Run(1.0f / 60);
        Cruise(car, 0);
        return car;
    }
    // A projectile of the chase where the car is.
    static GameObject* Shot(const CarController& car) {
        GameObject* shot = World::Current().CreateObject("Projectile");
        shot->tag = "FX";
        shot->layer = Layers::Traffic;
        auto* box = shot->AddComponent<BoxCollider>();
        box->isTrigger = true;
        box->size = {0.4f, 0.4f, 0.8f};
        shot->AddComponent<Rigidbody>()->isKinematic = true;
        shot->transform()->set_position(car.transform()->position() + Vec3{0, 0.8f, 0});
        return shot;
    }
    int Caught() const { return metrics_->GetVariable("chases_successful").AsInt(); }
    Ref<ChaseManager> chase_;
};

TEST_F(Wreck, ACrashInThePatrolSceneLeavesAnExplosionAndLetsTrafficComeAgain) {
    QuietRoad(json::array({Lane(true, 1)}));
    GameManager* manager = World::Current().FindObjectOfType<GameManager>();
    ASSERT_NE(manager, nullptr);
    manager->explosion = {"Road management/Explosion"};
    PoliceCarController* patrol = PlacePatrolCar(6, 0, 0);
    ASSERT_NE(patrol, nullptr);
    CarController* car = PlaceCar(kSedan, 1, 2, 0);
    Run(0.05f);
    Cruise(car, 0);
    GameManager::blockScreenTouches = true;  // as while another car is dealt with
    Ref<CarController> crashed(car);
    car->transform()->set_position({4.4f, 0, 0});  // into the patrol car's side
    Run(0.05f);
    EXPECT_FALSE(crashed);
    GameObject* boom = World::Current().Find("Explosion");
    ASSERT_NE(boom, nullptr);
    EXPECT_NEAR(boom->transform()->position().y, 1, 1e-4f) << "one unit above the car";
    EXPECT_TRUE(CarSpawner::generateCars());
    EXPECT_FALSE(GameManager::blockScreenTouches);
    Run(2.5f);
    EXPECT_EQ(World::Current().Find("Explosion"), nullptr) << "the effect ends by itself";
}

TEST_F(Wreck, TheViolatorIsCaughtOnceByContactOrShotInTheSameMoment) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    variables_->violations = {31, 28};
    CarController* violator = ChaseCar(2, 12, true);
    Ref<CarController> kept(violator);
    GameObject* shot = Shot(*violator);
    violator->transform()->set_position({2, 0, 4.2f});  // touches the patrol car as the shot hits
    shot->transform()->set_position(violator->transform()->position() + Vec3{0, 0.8f, 0});
    Run(0.05f);
    EXPECT_FALSE(kept) << "the shot destroyed it";
    EXPECT_EQ(Caught(), 1);
    EXPECT_EQ(player_->successfulStops, 1);
    EXPECT_EQ(variables_->distanceToTarget, -1);
    EXPECT_TRUE(GameManager::chaseEnded);
    EXPECT_TRUE(GameManager::blockScreenTouches);
    EXPECT_FALSE(CarSpawner::generateCars());
}

TEST_F(Wreck, AShotAtAnInnocentCarCostsThreeAndDestroysIt) {
    PoliceCarController* patrol = Chase();
    ASSERT_NE(patrol, nullptr);
    metrics_->SetVariable("money", 50);
    player_->money = 50;
    CarController* car = ChaseCar(6, 30, false);
    Ref<CarController> kept(car);
    Ref<GameObject> shot(Shot(*car));
    Run(0.05f);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(shot);
    EXPECT_EQ(metrics_->GetVariable("money").AsInt(), 47);
    EXPECT_EQ(Caught(), 0);
    EXPECT_FALSE(GameManager::chaseEnded);
    GameObject* boom = World::Current().Find("Explosion");
    ASSERT_NE(boom, nullptr);
    auto* drift = boom->GetComponent<DestroyedCarController>();
    ASSERT_NE(drift, nullptr);
    // The wreck drifts with the road by the car's last frame's shift.
    drift->moveSpeed = {0, 0, -0.2f};
    Vec3 before = boom->transform()->position();
    Run(1.0f / 60);
    EXPECT_NEAR(boom->transform()->position().z, before.z - 0.2f, 1e-4f);
}

TEST_F(Wreck, RunningIntoTrafficInAChaseRecordsTheDistanceAndTheCar) {
    struct Case {
        bool gauge;
        float shown;
        float recorded;
    } cases[] = {{false, 0, 15}, {true, 8, 15}, {true, 10, 15}, {true, 140, 140}};
    for (const Case& c : cases) {
        PoliceCarController* patrol = Chase();
        ASSERT_NE(patrol, nullptr);
        if (c.gauge) {
            auto* gauge = World::Current().CreateObject("Gauge")->AddComponent<DistanceToTarget>();
            gauge->set_enabled(false);  // it holds the distance it shows
            gauge->currentDistance = c.shown;
            chase_->distanceToTarget = gauge;
        } else {
            chase_->distanceToTarget = {};
        }
        CarController* other = ChaseCar(6, 20, false);
        other->carDictID = 17;
        other->transform()->set_position({2, 0, 4.2f});
        Run(0.05f);
        EXPECT_EQ(variables_->distanceToTarget, c.recorded) << c.shown;
        EXPECT_EQ(variables_->wreckedCarID, 17);
        EXPECT_TRUE(GameManager::chaseEnded);
    }
}

TEST_F(Wreck, InTheTutorialsFirstStepTheTappedDriverAlwaysFlees) {
    QuietRoad(json::array({Lane(true, 1)}));
    GameManager::tutorialStep = 1;
    for (int i = 0; i < 30; ++i) {
        CarController* car = PlaceCar(kSedan, 1, 2, -100.0f + 5 * static_cast<float>(i));
        Run(1.0f / 60);
        if (car->tutorialHand) car->SetTutorialHandOnOff(true);
        car->ParkCar();
        EXPECT_TRUE(car->isPursuited);
        if (car->tutorialHand) {
            EXPECT_FALSE(car->tutorialHand->activeSelf());
        }
        World::Current().Destroy(car->gameObject());
    }
    GameManager::trafficLightIsGreen = false;
    CarController* car = PlaceCar(kSedan, 1, 2, 60);
    Run(1.0f / 60);
    car->ParkCar();
    EXPECT_FALSE(car->isPursuited) << "a red light still stops the driver";
}

}  // namespace
}  // namespace patroltest
