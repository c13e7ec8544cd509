// Painting the two stamps into named textures.
#include "inspection/StampPainter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/render/textures.h"

namespace inspection {
namespace {

constexpr int kStampSize = 200;

// Coverage of a ring of radius r and width w at distance d from the centre.
float StampRing(float d, float r, float w) {
    return std::clamp(0.5f - (std::abs(d - r) - w / 2), 0.0f, 1.0f);
}

// Coverage of a five-pointed star of outer radius r turned by `turn` radians.
float StampStar(float x, float y, float r, float turn) {
    const float pi = 3.14159265f;
    float angle = std::atan2(y, x) - turn;
    const float sector = 2 * pi / 5;
    angle = std::fmod(std::fmod(angle, sector) + sector, sector) - sector / 2;
    const float d = std::sqrt(x * x + y * y);
    // The star's edge between an outer point and an inner corner.
    const float inner = r * 0.45f;
    const float t = std::abs(angle) / (sector / 2);
    const float edge = r + (inner - r) * t;
    return std::clamp(0.5f - (d - edge), 0.0f, 1.0f);
}

std::vector<std::uint8_t> StampPixels(bool real) {
    std::vector<std::uint8_t> px(static_cast<size_t>(kStampSize * kStampSize) * 4, 0);
    const float c = kStampSize / 2.0f;
    // #2F6DB5 at 80 % for the real stamp, #8C6BB1 at 60 % for the fake.
    const std::uint8_t r = real ? 0x2F : 0x8C, g = real ? 0x6D : 0x6B, b = real ? 0xB5 : 0xB1;
    const float opacity = real ? 0.8f : 0.6f;
    const float turn = real ? 0.21f : 0.0f;  // the real stamp sits turned by 12 degrees
    for (int y = 0; y < kStampSize; ++y)
        for (int x = 0; x < kStampSize; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - c, dy = static_cast<float>(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            float cover;
            if (real) {
                cover = std::max({StampRing(d, 92, 8), StampRing(d, 76, 4), StampStar(dx, dy, 44, turn - 1.5708f)});
                // A band of dots between the rings, like the lettering of a seal.
                const float a = std::atan2(dy, dx);
                if (d > 80 && d < 88 && std::fmod(a + 7.0f, 0.26f) < 0.12f) cover = std::max(cover, 0.9f);
            } else {
                cover = StampRing(d, 86, 3);
                // A straight bar across where the lettering would be.
                if (std::abs(dy) < 6 && std::abs(dx) < 60) cover = std::max(cover, 0.8f);
            }
            std::uint8_t* p = &px[static_cast<size_t>(y * kStampSize + x) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = static_cast<std::uint8_t>(cover * opacity * 255.0f + 0.5f);
        }
    return px;
}

}  // namespace

void ProvideStamps() {
    if (!engine::Textures::Exists(kRealStamp)) engine::Textures::Set(kRealStamp, kStampSize, kStampSize, StampPixels(true));
    if (!engine::Textures::Exists(kFakeStamp)) engine::Textures::Set(kFakeStamp, kStampSize, kStampSize, StampPixels(false));
}

}  // namespace inspection
