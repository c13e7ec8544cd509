// The one palette the windowed backend draws its own pieces in (icon, overlays, clear colour).
// The showcase scene uses the same colours.
#pragma once

#include "platform/math.h"

namespace engine::sdl::palette {

constexpr Color Hex(unsigned rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

constexpr Color kNavy = Hex(0x1E2A44);     // night sky, panels
constexpr Color kAsphalt = Hex(0x3B4050);  // road
constexpr Color kChalk = Hex(0xE9E4D6);    // road lines, light text
constexpr Color kAmber = Hex(0xF2A541);    // lamps, accents
constexpr Color kSiren = Hex(0xD9534F);    // police red
constexpr Color kBeacon = Hex(0x3F7FD9);   // police blue
constexpr Color kTeal = Hex(0x3AA6A0);     // civilian cars
constexpr Color kSnow = Hex(0xF6F3EC);     // white
constexpr Color kMoss = Hex(0x4E7A5B);     // verge

}  // namespace engine::sdl::palette
