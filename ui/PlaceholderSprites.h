// Flat-colour stand-ins for sprites that have no picture yet (signal lamps, the failed title,
// quest swatches, shoulder straps): each name gets its colour in the sprite sheet unless the
// sheet already holds a sprite of that name, so real pictures always win.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class PlaceholderSprites : public engine::Behaviour {
public:
    std::vector<std::string> names;      // sprite names
    std::vector<engine::Color> colours;  // colour of the name at the same position
    engine::Vec2 size{64, 64};

    void Awake() override;
};
