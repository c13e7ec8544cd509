// The part of the window the game draws in: the largest centred rectangle of the 1 : 2 portrait
// reference aspect. A window of any other shape (landscape, fullscreen on a wide monitor, or
// taller than a phone) shows the game in it with bars beside it or above and below it.
#pragma once

#include <optional>

#include "platform/math.h"

namespace engine::sdl {

// A rectangle in drawable pixels, origin at the window's top-left corner, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;

    int right() const { return x + width; }
    int bottom() const { return y + height; }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const PixelRect&) const = default;
};

// The game's reference screen is 1080 × 2160: width : height = 1 : 2.
inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 2160;

// The viewport for a drawable of `width` × `height` pixels: the whole drawable when it has the
// reference aspect, else the largest centred rectangle that has it.
PixelRect FitViewport(int width, int height);

// The same rectangle with the origin at the bottom-left, as OpenGL counts rows.
PixelRect FromBottom(const PixelRect& viewport, int drawableHeight);

// A point in drawable pixels (top-left origin) as a point on the game's screen (the viewport,
// bottom-left origin, y up); nothing when the point lies outside the viewport.
std::optional<Vec2> ToGameScreen(const PixelRect& viewport, float drawableX, float drawableY);

// The same, but a point outside is moved to the viewport's nearest edge: a pointer held down
// in the game and dragged out stays at the edge, as a finger does at the edge of a phone.
Vec2 ToGameScreenClamped(const PixelRect& viewport, float drawableX, float drawableY);

}  // namespace engine::sdl
