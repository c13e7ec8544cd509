// A carrier that spins the objects attached to it about the vertical axis, one turn every
// `rotationPeriod` seconds, keeping each child turned to face the way it travels.
#pragma once

#include "platform/object.h"

class MotoSpin : public engine::Behaviour {
public:
    float rotationPeriod = 1;
    bool rotateClockwise = true;
    float rotationAngle = 0;  // the last step, degrees

    void Start() override;
    void Update() override;
    void ToggleRotationDirection() { rotateClockwise = !rotateClockwise; }
};
