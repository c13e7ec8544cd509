// The settings switches' lamps: the lit lamp of each picture is the bright one, and the pictures
// are there for the images that name them.
#include <gtest/gtest.h>

#include "platform/render/textures.h"
#include "ui/SwitchLamps.h"

namespace {

// The colour at a pixel of a lamp picture.
struct LampPixel {
    int r, g, b, a;
};
LampPixel LampAt(const std::vector<std::uint8_t>& rgba, int x, int y) {
    const size_t i = static_cast<size_t>(y * SwitchLamps::kWidth + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

TEST(SwitchLamps, TheLitLampIsGreenWhenOnAndRedWhenOff) {
    const int y = SwitchLamps::kHeight / 2 + 10;  // below the shine
    const int redX = 54, greenX = SwitchLamps::kWidth - 54;
    const auto on = SwitchLamps::Paint(true), off = SwitchLamps::Paint(false);
    ASSERT_EQ(on.size(), static_cast<size_t>(SwitchLamps::kWidth * SwitchLamps::kHeight * 4));
    const LampPixel onGreen = LampAt(on, greenX, y), onRed = LampAt(on, redX, y);
    EXPECT_GT(onGreen.g, 150);
    EXPECT_LT(onRed.r, 120) << "the red lamp is dark while the switch is on";
    const LampPixel offGreen = LampAt(off, greenX, y), offRed = LampAt(off, redX, y);
    EXPECT_GT(offRed.r, 180);
    EXPECT_LT(offGreen.g, 120) << "the green lamp is dark while the switch is off";
    EXPECT_EQ(LampAt(on, 0, 0).a, 0) << "the corners stay clear";
    EXPECT_EQ(onGreen.a, 255);
}

TEST(SwitchLamps, ProvideDeclaresBothPicturesAndKeepsOnesThatExist) {
    engine::Textures::Remove("LightGreen");
    engine::Textures::Set("LightRed", 2, 2, std::vector<std::uint8_t>(16, 7));
    SwitchLamps::Provide();
    const engine::TextureImage* green = engine::Textures::Find("LightGreen");
    ASSERT_NE(green, nullptr);
    EXPECT_EQ(green->rgba, SwitchLamps::Paint(true));
    EXPECT_EQ(engine::Textures::Find("LightRed")->width, 2) << "a picture made by the art wins";
    engine::Textures::Remove("LightRed");
    engine::Textures::Remove("LightGreen");
}

}  // namespace
