// The window icon: a navy shield with an amber rim and a white star, on a clear background.
#include "platform/sdl/window_icon.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/sdl/palette.h"

namespace {

using namespace engine::sdl;

uint32_t Pixel(const std::vector<uint32_t>& p, int size, int x, int y) {
    return p[static_cast<size_t>(y * size + x)];
}

// Opaque and within a few steps of the palette colour.
bool Is(uint32_t argb, engine::Color c) {
    auto near = [](uint32_t v, float f) {
        return std::abs(static_cast<int>(v & 0xFF) - static_cast<int>(f * 255)) < 8;
    };
    return (argb >> 24) == 0xFF && near(argb >> 16, c.r) && near(argb >> 8, c.g) && near(argb, c.b);
}

TEST(WindowIcon, DrawsTheBadgeInThePalette) {
    const int size = 64;
    auto p = BadgeIconPixels(size);
    ASSERT_EQ(p.size(), static_cast<size_t>(size * size));
    struct Case {
        const char* where;
        int x, y;
        engine::Color color;
    } cases[] = {
        {"star's centre", 32, 30, palette::kSnow},
        {"shield inside", 50, 20, palette::kNavy},
        {"rim on the left", 8, 20, palette::kAmber},
        {"rim on the right", 55, 20, palette::kAmber},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(Is(Pixel(p, size, c.x, c.y), c.color))
            << c.where << std::hex << " " << Pixel(p, size, c.x, c.y);
    // Outside the shield the icon is clear: the corners and beside the point.
    for (auto [x, y] : {std::pair{0, 0}, {63, 0}, {0, 63}, {63, 63}, {4, 60}})
        EXPECT_EQ(Pixel(p, size, x, y) >> 24, 0u) << x << "," << y;
}

}  // namespace
