// The first window's size and the check that a remembered window still fits.
#include "platform/sdl/window_placement.h"

#include <algorithm>
#include <cmath>

namespace engine::sdl {

float HighDpiScale(float dotsPerInch) {
    float scale = dotsPerInch / 96.0f;
    // The cut-off itself counts as fine: 120 dpi gives 1.25, while 110 dpi (about 1.15) and 0 both
    // give 1.
    return scale >= 1.25f ? scale : 1.0f;
}

// With 1920 × 1080 usable, a 30-point title bar and scale 1, the room's height of 1050 is the
// least of 1050, 1080 and 3840, so the window is 525 × 1050.
WindowSize FirstWindowSize(const PixelRect& usable, const Decorations& frame, float dpiScale) {
    int roomW = usable.width - frame.left - frame.right;
    int roomH = usable.height - frame.top - frame.bottom;
    int capH = static_cast<int>(std::lround(kPlainWindowHeight * std::max(dpiScale, 1.0f)));
    // Height from the room, the cap and twice the room's width; even, so the width is exactly half.
    int height = std::min({roomH, capH, roomW * 2});
    height -= height % 2;
    // Applied last, so on a very small display the result can be larger than the room; the minimum
    // is even, so halving stays exact.
    height = std::max(height, kMinimumWindowHeight);
    return {height / 2, height};
}

WindowState Centred(const PixelRect& usable, WindowSize size, const Decorations& frame, int display) {
    WindowState s;
    s.display = display;
    s.width = size.width;
    s.height = size.height;
    int outerW = size.width + frame.left + frame.right;
    int outerH = size.height + frame.top + frame.bottom;
    // A negative margin becomes 0, which pins an oversized window to the usable area's corner.
    s.x = usable.x + std::max(0, (usable.width - outerW) / 2);
    s.y = usable.y + std::max(0, (usable.height - outerH) / 2);
    return s;
}

bool FitsInside(const PixelRect& usable, const WindowState& window, const Decorations& frame) {
    return window.x >= usable.x && window.y >= usable.y &&
           window.x + frame.left + window.width + frame.right <= usable.right() &&
           window.y + frame.top + window.height + frame.bottom <= usable.bottom();
}

std::optional<WindowState> RestoredPlacement(const WindowState& saved, const std::vector<PixelRect>& usableByDisplay) {
    // The sign is tested before the cast to an index, where a negative number would turn huge.
    if (saved.display < 0 || saved.display >= static_cast<int>(usableByDisplay.size())) return std::nullopt;
    const PixelRect& usable = usableByDisplay[static_cast<size_t>(saved.display)];
    if (saved.width > usable.width || saved.height > usable.height) return std::nullopt;
    if (FitsInside(usable, saved, {})) return saved;
    WindowState moved = Centred(usable, {saved.width, saved.height}, {}, saved.display);
    // Centred starts from a fresh state with fullscreen off, so the flag is carried over by hand.
    moved.fullscreen = saved.fullscreen;
    return moved;
}

}  // namespace engine::sdl
