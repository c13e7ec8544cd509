// Draws the badge icon with a few signed-distance shapes, antialiased by coverage.
#include "platform/sdl/window_icon.h"

#include <algorithm>
#include <cmath>

#include "platform/sdl/palette.h"

namespace engine::sdl {
namespace {

// Distance to a five-pointed star of outer radius r (negative inside).
float StarDistance(float x, float y, float r) {
    const float k = 0.38f;  // inner radius as part of the outer
    float angle = std::atan2(x, y);
    float sector = 2 * kPi / 5;
    float a = std::fmod(angle + sector * 10.5f, sector) - sector / 2;
    float len = std::sqrt(x * x + y * y);
    float px = std::fabs(a), py = len;
    // Edge from the tip (0, r) to the inner corner at half a sector.
    float tipX = 0, tipY = r;
    float inX = std::sin(sector / 2) * r * k, inY = std::cos(sector / 2) * r * k;
    float qx = std::sin(px) * py, qy = std::cos(px) * py;
    float ex = inX - tipX, ey = inY - tipY;
    float t = std::clamp(((qx - tipX) * ex + (qy - tipY) * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
    float dx = qx - (tipX + ex * t), dy = qy - (tipY + ey * t);
    float d = std::sqrt(dx * dx + dy * dy);
    float side = (qx - tipX) * ey - (qy - tipY) * ex;  // > 0 inside the edge
    return side > 0 ? -d : d;
}

// Distance to the shield: a rounded top half and a point at the bottom.
float ShieldDistance(float x, float y) {
    float top = std::max(std::fabs(x) - 0.78f, std::fabs(y - 0.2f) - 0.62f);
    float bottom = (std::fabs(x) * 0.75f + (-y) * 0.66f) - 0.62f;
    return y > 0.2f ? top : std::max(bottom, std::fabs(x) - 0.78f);
}

uint32_t Pack(Color c) {
    auto ch = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    return ch(c.a) << 24 | ch(c.r) << 16 | ch(c.g) << 8 | ch(c.b);
}

}  // namespace

std::vector<uint32_t> BadgeIconPixels(int size) {
    std::vector<uint32_t> out(static_cast<size_t>(size) * static_cast<size_t>(size));
    float px = 2.0f / static_cast<float>(size);
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            float x = (static_cast<float>(i) + 0.5f) * px - 1;
            float y = 1 - (static_cast<float>(j) + 0.5f) * px;
            float shield = ShieldDistance(x, y);
            float cover = std::clamp(0.5f - shield / px, 0.0f, 1.0f);
            Color c = palette::kAmber;
            float inner = std::clamp(0.5f - (shield + 0.12f) / px, 0.0f, 1.0f);
            c = Lerp(c, palette::kNavy, inner);
            float star = std::clamp(0.5f - StarDistance(x, y - 0.05f, 0.5f) / px, 0.0f, 1.0f);
            c = Lerp(c, palette::kSnow, star);
            c.a = cover;
            out[static_cast<size_t>(j * size + i)] = Pack(c);
        }
    }
    return out;
}

}  // namespace engine::sdl
