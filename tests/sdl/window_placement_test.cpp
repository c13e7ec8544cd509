// Where the first window opens and whether a remembered one comes back: the largest 1 : 2 window
// that fits the usable area with its frame (never above 540 x 1080 on an ordinary display), and
// a remembered window only on a display where it still fits.
#include "platform/sdl/window_placement.h"

#include <gtest/gtest.h>

namespace {

using namespace engine::sdl;

// The frame comes off the usable area first: titleBar takes 32 of the height and 4 of the width,
// so 728 rows leave 696 and a width of 348. Where width is tighter it decides, as 400 across gives
// 400 x 800. A dpiScale of 2 lifts the cap enough to allow 2068 rows, and the minimum size wins
// even over fitting.
TEST(WindowPlacement, TheFirstWindowFitsTheUsableAreaWithItsFrame) {
    const Decorations none;
    const Decorations titleBar{30, 2, 2, 2};
    struct Case {
        const char* what;
        PixelRect usable;
        Decorations frame;
        float dpiScale;
        WindowSize expected;
    } cases[] = {
        {"1366 x 768 laptop", {0, 0, 1366, 768}, none, 1, {384, 768}},
        {"1366 x 768 with a 40-point task bar and a title bar", {0, 0, 1366, 728}, titleBar, 1, {348, 696}},
        {"1280 x 800 laptop", {0, 0, 1280, 800}, titleBar, 1, {384, 768}},
        {"1920 x 1080 with a task bar", {0, 0, 1920, 1040}, titleBar, 1, {504, 1008}},
        {"a tall portrait monitor: never above 540 x 1080", {0, 0, 1080, 1920}, titleBar, 1, {540, 1080}},
        {"a 4K monitor at twice the dots per inch", {0, 0, 3840, 2100}, titleBar, 2, {1034, 2068}},
        {"a display narrower than half its height", {0, 0, 400, 1200}, none, 1, {400, 800}},
        {"a tiny display still gets the minimum window", {0, 0, 200, 300}, none, 1, {180, 360}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FirstWindowSize(c.usable, c.frame, c.dpiScale), c.expected) << c.what;
}

// 192 is twice 96 and gives 2, but 110 stays at 1 rather than becoming about 1.15.
TEST(WindowPlacement, OnlyFineDisplaysCountAsHighDpi) {
    EXPECT_FLOAT_EQ(HighDpiScale(0), 1);  // the display does not say
    EXPECT_FLOAT_EQ(HighDpiScale(96), 1);
    EXPECT_FLOAT_EQ(HighDpiScale(110), 1);
    EXPECT_FLOAT_EQ(HighDpiScale(192), 2);
}

TEST(WindowPlacement, TheFirstWindowIsCentredFrameAndAll) {
    WindowState s = Centred({100, 50, 1000, 800}, {300, 600}, {30, 2, 2, 2}, 1);
    EXPECT_EQ(s.display, 1);
    // The whole frame is centred, 300 + 4 wide and 600 + 32 high, so its outer corner lands at
    // 448, 134.
    EXPECT_EQ(s.x, 100 + (1000 - 304) / 2);
    EXPECT_EQ(s.y, 50 + (800 - 632) / 2);
    EXPECT_TRUE(FitsInside({100, 50, 1000, 800}, s, {30, 2, 2, 2}));
    // Larger than the room: the title bar stays on the display.
    WindowState big = Centred({0, 0, 800, 600}, {540, 1080}, {30, 2, 2, 2}, 0);
    // Plain centring would give (600 - 1112) / 2 = -256 and push the title bar off the top.
    EXPECT_EQ(big.y, 0);
    EXPECT_FALSE(FitsInside({0, 0, 800, 600}, big, {30, 2, 2, 2}));
}

TEST(WindowPlacement, ARememberedWindowComesBackOnlyWhereItStillFits) {
    // The second display starts at x 1920, so saved positions are desktop coordinates, and display
    // 2 is past the end of this list.
    const std::vector<PixelRect> displays{{0, 0, 1920, 1040}, {1920, 0, 1366, 768}};
    auto state = [](int display, int x, int y, int w, int h, bool full = false) {
        WindowState s;
        s.display = display;
        s.x = x;
        s.y = y;
        s.width = w;
        s.height = h;
        s.fullscreen = full;
        return s;
    };
    // Size decides whether a window returns, position only where: at x 1700 a width of 500 would
    // end at 2200, past 1920, so x becomes (1920 - 500) / 2 = 710.
    struct Case {
        const char* what;
        WindowState saved;
        std::optional<WindowState> expected;
    } cases[] = {
        {"as it was", state(0, 100, 20, 500, 1000), state(0, 100, 20, 500, 1000)},
        {"fullscreen as it was", state(1, 2000, 0, 360, 720, true), state(1, 2000, 0, 360, 720, true)},
        {"moved off the display: centred at its size", state(0, 1700, 20, 500, 1000),
         state(0, 710, 20, 500, 1000)},
        {"too tall for the smaller display now", state(1, 1920, 0, 500, 1000), std::nullopt},
        {"the display is gone", state(2, 4000, 0, 360, 720), std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(RestoredPlacement(c.saved, displays), c.expected) << c.what;
}

}  // namespace
