// The game's viewport in windows of every shape: the whole window at 1 : 2, else the largest
// centred 1 : 2 rectangle; points on the bars are not on the game's screen.
#include "platform/sdl/viewport.h"

#include <gtest/gtest.h>

namespace {

using engine::sdl::FitViewport;
using engine::sdl::PixelRect;

TEST(Viewport, IsTheLargestCentredPortraitRectangle) {
    struct Case {
        int width, height;
        PixelRect expected;
    } cases[] = {
        {540, 1080, {0, 0, 540, 1080}},      // the reference shape fills the window
        {1080, 2160, {0, 0, 1080, 2160}},
        {1280, 720, {460, 0, 360, 720}},     // landscape: bars left and right
        {1920, 1080, {690, 0, 540, 1080}},   // fullscreen on a 16 : 9 monitor
        {720, 1600, {0, 80, 720, 1440}},     // taller than a phone: bars above and below
        {720, 1280, {40, 0, 640, 1280}},     // a wider portrait window
        {541, 1080, {0, 0, 540, 1080}},      // one pixel more: no visible bar, left-aligned
        {371, 742, {0, 0, 371, 742}},
        {0, 100, {}},                        // a minimised window has no viewport
    };
    for (const Case& c : cases) EXPECT_EQ(FitViewport(c.width, c.height), c.expected) << c.width << "x" << c.height;
}

TEST(Viewport, CountsRowsFromTheBottomForOpenGl) {
    PixelRect v = FitViewport(720, 1600);  // bars of 80 above and below
    PixelRect gl = engine::sdl::FromBottom(v, 1600);
    EXPECT_EQ(gl.y, 80);
    PixelRect uneven{10, 20, 100, 200};
    EXPECT_EQ(engine::sdl::FromBottom(uneven, 300).y, 80);  // 300 - (20 + 200)
}

TEST(Viewport, PointsOnTheBarsAreNotOnTheGameScreen) {
    PixelRect v = FitViewport(1280, 720);  // x 460..820
    struct Case {
        float x, y;
        bool inside;
        float gameX, gameY;
    } cases[] = {
        {100, 300, false, 0, 0},   // left bar
        {1000, 300, false, 0, 0},  // right bar
        {459.5f, 10, false, 0, 0},
        {460, 0, true, 0, 720},    // the viewport's top-left pixel; y turns to the bottom-left origin
        {640, 360, true, 180, 360},
        {819, 719, true, 359, 1},
        {820, 100, false, 0, 0},   // the right edge belongs to the bar
    };
    for (const Case& c : cases) {
        auto p = engine::sdl::ToGameScreen(v, c.x, c.y);
        ASSERT_EQ(p.has_value(), c.inside) << c.x << "," << c.y;
        if (!p) continue;
        EXPECT_FLOAT_EQ(p->x, c.gameX);
        EXPECT_FLOAT_EQ(p->y, c.gameY);
    }
}

TEST(Viewport, ADragOutOfTheViewportStopsAtItsEdge) {
    PixelRect v = FitViewport(720, 1600);  // y 80..1520
    engine::Vec2 above = engine::sdl::ToGameScreenClamped(v, 300, 10);
    EXPECT_FLOAT_EQ(above.x, 300);
    EXPECT_FLOAT_EQ(above.y, 1440);  // the top edge
    engine::Vec2 belowRight = engine::sdl::ToGameScreenClamped(v, 900, 1590);
    EXPECT_FLOAT_EQ(belowRight.x, 720);
    EXPECT_FLOAT_EQ(belowRight.y, 0);
}

}  // namespace
