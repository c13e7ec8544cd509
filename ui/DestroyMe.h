// Removes its object `timeToLive` seconds after it starts.
#pragma once

#include "platform/object.h"

class DestroyMe : public engine::Behaviour {
public:
    float timeToLive = 5;

    void Start() override;
};
