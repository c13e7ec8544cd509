// A trigger at an end of the road: whatever enters it is destroyed. The chase's fleeing car
// reaching it escapes; the patrol car reaching it follows the fleeing car into the chase.
#pragma once

#include "platform/object.h"

class CarRemover : public engine::Behaviour {
public:
    void OnTriggerEnter(engine::Collider& other) override;
};
