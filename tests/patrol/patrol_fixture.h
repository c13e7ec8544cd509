// Set-up for the patrol tests: the traffic tests' world with a quiet road, a player profile that
// holds only the car in use (it never starts up), and a patrol car placed as the spawner does.
#pragma once

#include <memory>

#include "career/PlayerData.h"
#include "data/MetricsTypes.h"
#include "patrol/PoliceCarController.h"
#include "patrol/PoliceCarSpawner.h"
#include "patrol/RadarController.h"
#include "patrol/RadarPackController.h"
#include "tests/traffic/traffic_fixture.h"

namespace patroltest {

using namespace traffictest;

constexpr int kSedan = 8;  // "Vektor Sedan", a regular car of type 2

inline json Lane(bool passing, int number, bool edge = false) {
    return {{"passingLane", passing}, {"lineNumber", number}, {"edgeLine", edge}};
}

class PatrolTest : public TrafficTest {
protected:
    void SetUp() override {
        TrafficTest::SetUp();
        // The profile stays on an inactive object: only its fields are read here.
        GameObject* profile = World::Current().CreateObject("Profile");
        World::Current().DontDestroyOnLoad(profile);
        profile->SetActive(false);
        player_ = profile->AddComponent<PlayerData>();
        UseCar(10, 0, 0);
        global_->PlayerData = player_;
    }

    // The car in use, with its radar and camera levels.
    void UseCar(int carDictID, int radarLevel, int cameraLevel) {
        auto row = std::make_shared<MetricsTypes::police_cars>();
        row->car_dict_id = carDictID;
        row->radar_level = radarLevel;
        row->camera_level = cameraLevel;
        player_->policeCarData = row;
        player_->current_car = carDictID;
    }

    // A quiet road (the spawners are held, the test places every car) on the given lanes.
    void QuietRoad(json lanes, json extra = json::object()) {
        json layout = {{"length", 600}, {"lanes", lanes}, {"lampEvery", 0}};
        for (auto& [k, v] : extra.items()) layout[k] = v;
        BuildRoad(layout);
        CarSpawner::set_generateCars(false);
        Run(0.05f);
    }

    // The patrol car as the spawner places it, at (x, z) facing along +z (yaw 0) or -z (180).
    PoliceCarController* PlacePatrolCar(float x, float z, float yaw) {
        GameObject* spawnerObject = World::Current().CreateObject("PoliceCarSpawner");
        auto* spawner = spawnerObject->AddComponent<PoliceCarSpawner>();
        spawner->spotName = "";
        spawnerObject->transform()->set_position({x, 0, z});
        spawnerObject->transform()->set_rotation(Quat::Euler(0, yaw, 0));
        Run(1.0f / 60);
        GameObject* car = spawner->policeCar();
        return car ? car->GetComponent<PoliceCarController>() : nullptr;
    }

    static void Cruise(CarController* car, float worldSpeed) {
        car->defaultSpeed = worldSpeed;
        car->SuddenSpeedChange(worldSpeed);
    }

    PlayerData* player_ = nullptr;
};

}  // namespace patroltest
