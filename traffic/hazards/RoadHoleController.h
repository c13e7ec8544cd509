// A hole in the road: a car through it shakes (the car does that itself); the player reports
// it by tapping it.
#pragma once

#include "platform/object.h"

class GameManager;

class RoadHoleController : public engine::Behaviour {
public:
    engine::Ref<GameManager> gameManager;

    void Awake() override;

    // A car drove into the hole: the hole itself does nothing.
    void OnCarHit() {}
    // Karma +1 and the hole is gone; once.
    void OnClick();

    bool reported() const { return reported_; }

private:
    bool reported_ = false;
};
