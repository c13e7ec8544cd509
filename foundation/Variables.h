// The cross-scene blackboard: values one scene leaves for the next.
#pragma once

#include <vector>

#include "platform/object.h"

class Variables : public engine::Behaviour {
public:
    float speedLimit = 0;
    int lastActiveCarDictID = 0;
    std::vector<int> violations;
    std::vector<int> hiddenViolations;
    bool dayLightChase = true;
    int wreckedCarID = 0;
    float distanceToTarget = -1;
    int premiumRadarLevel = 59;
    int premiumCameraLevel = 79;
};
