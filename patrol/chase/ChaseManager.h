// The chase scene's director: the patrol car's speed limits from its row and upgrades, the road
// tiles moving past the patrol car at the chase speed, throttle and brake, the two variants of
// the chase (the second with its own camera view and lane values) and the chase's start.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene_file.h"

class CarButtonController;
class DistanceToTarget;

class ChaseManager : public engine::Behaviour {
public:
    // The road tiles of the scene, nearest first as they were laid; shared with the tile
    // spawner and remover.
    static std::vector<engine::Ref<engine::GameObject>> tiles;
    // Sideways bounds of the road for the patrol car, from the first tile's side barriers.
    static float levelXmax;
    static float levelXmin;
    // This chase runs its second variant.
    static bool chaseV2;

    float tileMoveSpeed = 10;
    float speedInKMH = 110;
    float startSpeedInKMH = 110;
    float policeCarMaxSpeed = 110;
    float policeCarAcceleration = 0;
    engine::TemplateRef policeProjectile, explosion, muzzle;
    engine::Ref<DistanceToTarget> distanceToTarget;
    // The throttle button (a steering button marked as the throttle); told when the top speed
    // is reached so that it blinks.
    engine::Ref<CarButtonController> accelerationButton;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    // Changes the chase speed by the patrol car's acceleration times `speedMod` (+1 throttle,
    // -5 brake) for this frame.
    void ChangeSpeed(float speedMod);
    void ShowHelper();
    // Prepares a tile's colliders: enables its side barriers and, until known, takes the road's
    // sideways bounds from them.
    static void SetCollidersOnTile(engine::GameObject* tile);

    // The patrol car's top speed in km/h: its row's max_speed plus its speed upgrade.
    static float PoliceCarTopSpeed();
    // The patrol car's chase distance: its row's overtake minus its overtake upgrade.
    static float PoliceCarStartDistance();
    // The chase's base speed: the base_speed of the scene's row (110 without one) plus the
    // player's speed bonus setting.
    static float BaseSpeedOf(const std::string& chaseScene);

private:
    engine::Coroutine MoveCameraToChaseView();
    float SpeedModSetting() const;
};
