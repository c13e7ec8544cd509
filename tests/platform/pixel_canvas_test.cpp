// The software canvas's straight-alpha export: painted pixels keep their colour at any coverage,
// and what was never painted stays transparent.
#include <gtest/gtest.h>

#include "platform/render/pixel_canvas.h"

namespace {

TEST(PixelCanvas, StraightGivesTheColourUnpremultipliedAndLeavesTheRestClear) {
    engine::PixelCanvas canvas(8, 4);
    const auto red = engine::PixelCanvas::Hex(0xD9534F);
    canvas.Box(0, 0, 4, 4, 0, red, 0.5f);  // half covering the left half
    const auto rgba = canvas.Straight();
    ASSERT_EQ(rgba.size(), 8u * 4u * 4u);
    const size_t inside = (1 * 8 + 1) * 4, outside = (1 * 8 + 7) * 4;
    EXPECT_EQ(rgba[inside + 0], 0xD9);
    EXPECT_EQ(rgba[inside + 1], 0x53);
    EXPECT_EQ(rgba[inside + 2], 0x4F);
    EXPECT_EQ(rgba[inside + 3], 128);
    EXPECT_EQ(rgba[outside + 3], 0);
    EXPECT_EQ(rgba[outside + 0], 0);
}

}  // namespace
