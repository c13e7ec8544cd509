// Where the window opens and how big: the first window is the largest 1 : 2 portrait size that
// fits the display's usable area with its frame, and a remembered window comes back only where it
// still fits. Plain arithmetic on rectangles in screen points, so it is tested without a display.
#pragma once

#include <optional>
#include <vector>

#include "platform/sdl/viewport.h"
#include "platform/sdl/window_state.h"

namespace engine::sdl {

inline constexpr int kMinimumWindowWidth = 180;
inline constexpr int kMinimumWindowHeight = 360;
// The window on an ordinary display never opens larger than this.
inline constexpr int kPlainWindowWidth = 540;
inline constexpr int kPlainWindowHeight = 1080;

// The window manager's frame around the window, in points.
struct Decorations {
    int top = 0, left = 0, bottom = 0, right = 0;
};

struct WindowSize {
    int width = 0, height = 0;
    bool operator==(const WindowSize&) const = default;
};

// How many times finer than a plain 96 dpi display a display is: its dots per inch over 96 from
// 1.25 times up, else 1 (also for a display that does not say).
float HighDpiScale(float dotsPerInch);

// The first window: the largest 1 : 2 portrait size whose frame fits in `usable`, never larger
// than 540 × 1080 times `dpiScale`, never smaller than the window's minimum.
WindowSize FirstWindowSize(const PixelRect& usable, const Decorations& frame, float dpiScale);

// The window of `size` centred in `usable` with its frame, on `display`; a window larger than
// the room keeps its frame's top-left corner (and title bar) on the display.
WindowState Centred(const PixelRect& usable, WindowSize size, const Decorations& frame, int display);

// Whether the window with its frame (its top-left at the state's x, y) lies inside `usable`.
bool FitsInside(const PixelRect& usable, const WindowState& window, const Decorations& frame);

// Where a remembered window opens, given each display's usable area: as it was when it still
// fits on its display; its size centred on that display when only its place no longer fits;
// nothing (open as a first window) when the display is gone or the size no longer fits.
std::optional<WindowState> RestoredPlacement(const WindowState& saved, const std::vector<PixelRect>& usableByDisplay);

}  // namespace engine::sdl
