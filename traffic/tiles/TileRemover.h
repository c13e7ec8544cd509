// Stands behind the patrol car on the chase road and destroys the tiles that have passed it,
// one per frame.
#pragma once

#include "platform/object.h"

class TileRemover : public engine::Behaviour {
public:
    void Update() override;
};
