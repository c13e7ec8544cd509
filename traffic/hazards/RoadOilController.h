// An oil spill: a car of the kinds that skid on it slides away and blows up (karma -1); the
// player reports it by tapping it.
#pragma once

#include "platform/object.h"
#include "platform/scene_file.h"

class CarController;
class GameManager;

class RoadOilController : public engine::Behaviour {
public:
    engine::Ref<GameManager> gameManager;
    engine::TemplateRef roadOilCar;  // the skidding car that takes over the car

    void Awake() override;

    // Whether a car of this type skids on oil (the light and fast kinds).
    static bool Skids(int carType);
    // A car of a skidding kind drove into the spill: karma -1 and it skids. Returns the skidding
    // car's object (null when the template is missing).
    engine::GameObject* OnCarHit(CarController* car);
    // Karma +1 and the spill is gone; once.
    void OnClick();

    bool reported() const { return reported_; }

private:
    bool reported_ = false;
};
