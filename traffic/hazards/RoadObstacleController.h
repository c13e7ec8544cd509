// An obstacle of the chase road: the player's car running into it wrecks the chase.
#pragma once

#include "platform/object.h"

class RoadObstacleController : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;

    // The distance left to the violator that a continued chase starts from: the gauge's
    // distance, at least 15 (15 without a gauge, `gaugeDistance` < 0).
    static float DistanceToResumeFrom(float gaugeDistance);
    // Ends the chase as a wreck against this obstacle (what the contact does).
    void Wreck();
};
