// The wreck effect of the chase: it drifts past the player with the road, moving by its
// `moveSpeed` every frame.
#pragma once

#include "platform/object.h"

class DestroyedCarController : public engine::Behaviour {
public:
    engine::Vec3 moveSpeed{};

    void Update() override;
};
