// Places the player's patrol car into a road scene: the model of the car in use at the road's
// patrol spot, made into the patrol car (tag "Police Car", moving only sideways) with its mobile
// radar on the roof.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/scene_file.h"

class PoliceCarSpawner : public engine::Behaviour {
public:
    int carID = 12;
    // The road layout's spot the car stands on (the spawner's own place when there is none).
    std::string spotName = "PatrolCar";
    // The mobile radar fitted to the car's roof.
    engine::TemplateRef radarTemplate{"Road management/MobileRadar"};

    void Awake() override;
    void Start() override;

    // The car placed (null before Start or when its model is missing).
    engine::GameObject* policeCar() const { return car_.Get(); }

    // The road the mobile radar's beam looks along: from the roof, ahead and across the road on
    // the car's right, dipping to the height of the traffic.
    static constexpr float kRadarBeamYaw = 130;
    static constexpr float kRadarBeamPitch = 8;
    static constexpr float kRadarBeamStart = 1.4f;

private:
    void FitRadar(engine::GameObject* car);
    engine::Ref<engine::GameObject> car_;
};
