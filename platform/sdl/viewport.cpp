// Letterboxing arithmetic for the window's viewport.
#include "platform/sdl/viewport.h"

#include <algorithm>

namespace engine::sdl {

PixelRect FitViewport(int width, int height) {
    if (width <= 0 || height <= 0) return {};
    PixelRect v;
    // Compare width : height with 1 : 2 in integers, so an exact fit never loses a pixel.
    if (static_cast<long long>(width) * kReferenceHeight <= static_cast<long long>(height) * kReferenceWidth) {
        v.width = width;  // narrower or taller than the reference: bars above and below
        v.height = std::min(height, width * kReferenceHeight / kReferenceWidth);
    } else {
        v.height = height;  // wider: bars left and right
        v.width = std::max(1, height * kReferenceWidth / kReferenceHeight);
    }
    v.x = (width - v.width) / 2;
    v.y = (height - v.height) / 2;
    return v;
}

PixelRect FromBottom(const PixelRect& viewport, int drawableHeight) {
    PixelRect r = viewport;
    r.y = drawableHeight - viewport.bottom();
    return r;
}

std::optional<Vec2> ToGameScreen(const PixelRect& viewport, float drawableX, float drawableY) {
    float x = drawableX - static_cast<float>(viewport.x);
    float y = drawableY - static_cast<float>(viewport.y);
    if (x < 0 || y < 0 || x >= static_cast<float>(viewport.width) || y >= static_cast<float>(viewport.height))
        return std::nullopt;
    return Vec2{x, static_cast<float>(viewport.height) - y};
}

Vec2 ToGameScreenClamped(const PixelRect& viewport, float drawableX, float drawableY) {
    float x = std::clamp(drawableX - static_cast<float>(viewport.x), 0.0f, static_cast<float>(viewport.width));
    float y = std::clamp(drawableY - static_cast<float>(viewport.y), 0.0f, static_cast<float>(viewport.height));
    return Vec2{x, static_cast<float>(viewport.height) - y};
}

}  // namespace engine::sdl
