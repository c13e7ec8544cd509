// The roulette's picture of a crossroad ("Roads/<scene>"): the junctions seen from above, drawn
// from the crossroad's description in its scene file — streets, medians, zebras, money lines and
// the waiting cars of its first set with their arrows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/json.h"

class CrossroadPicture {
public:
    static constexpr int kWidth = 300, kHeight = 300;

    // Declares "Roads/<scene>" (painted on first use) when the scene file describes a crossroad;
    // false when it has no crossroad description or cannot be read.
    static bool Declare(const std::string& sceneName);
    // Paints a crossroad description (its layout component's fields) as RGBA rows from the top.
    // Throws std::exception for a description that cannot be read.
    static std::vector<std::uint8_t> Paint(const engine::json& layout);
};
