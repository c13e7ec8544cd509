// The lamps of the traffic-light switches in the settings: two pictures drawn by code, a small
// signal head with its green lamp lit ("LightGreen", on) or its red lamp lit ("LightRed", off).
// A scene with such switches carries this component, which declares both pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/object.h"

class SwitchLamps : public engine::Behaviour {
public:
    static constexpr int kWidth = 200;
    static constexpr int kHeight = 90;
    // The picture of the head with the green (on) or the red (off) lamp lit: RGBA rows from the
    // top, straight alpha, transparent around the housing.
    static std::vector<std::uint8_t> Paint(bool greenLit);
    // Declares "LightGreen" and "LightRed" unless pictures of those names exist already.
    static void Provide();

    void Awake() override;
};
