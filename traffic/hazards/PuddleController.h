// A puddle on the roadside lane: a car through it splashes the pedestrians nearby (and its
// driver, seen doing it, will not stop); the player reports it by tapping it.
#pragma once

#include "platform/object.h"
#include "platform/scene_file.h"

class CarController;
class GameManager;

class PuddleController : public engine::Behaviour {
public:
    engine::TemplateRef splash;  // the splash effect
    engine::Ref<GameManager> gameManager;

    void Awake() override;

    // A car drove into the puddle. Returns how many pedestrians it splashed.
    int OnCarHit(CarController* car);
    // The player reported the puddle: karma +1 and the puddle is gone. A second report of the
    // same puddle (before it is gone at the end of the frame) does nothing.
    void OnClick();

    bool reported() const { return reported_; }

private:
    bool reported_ = false;
};
