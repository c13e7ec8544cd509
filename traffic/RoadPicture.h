// The roulette's picture of a patrol road: a bird's-eye view of a stretch of the road drawn from
// the road's own description in its scene file (lanes, markings, verges, props), so a new road
// gets its picture without an artist.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"

class RoadPicture {
public:
    static constexpr int kWidth = 300, kHeight = 300;

    // Declares the picture "Roads/<scene>" (painted on first use) when the scene file describes
    // a road; false when it has no road description or cannot be read.
    static bool Declare(const std::string& sceneName);

    // Paints a road description (the fields of its layout component) as RGBA rows from the top.
    static std::vector<std::uint8_t> Paint(const engine::json& layout);
};
