// Drawing the switch lamps with the software canvas.
#include "ui/SwitchLamps.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"
#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"

namespace {

using LampRgb = engine::PixelCanvas::Rgb;

void LampsDraw(engine::PixelCanvas& k, float cx, float cy, LampRgb lit, bool on) {
    const LampRgb dim = engine::PixelCanvas::Hex(0x323644);
    if (on) {
        k.Ellipse(cx, cy, 40, 40, lit, 0.35f);  // the glow around a lit lamp
        k.Ellipse(cx, cy, 30, 30, lit);
        k.Ellipse(cx - 8, cy - 8, 10, 10, engine::PixelCanvas::Hex(0xF6F3EC), 0.55f);  // its shine
    } else {
        k.Ellipse(cx, cy, 30, 30, dim);
        k.Ellipse(cx, cy, 30, 30, lit, 0.18f);
    }
}

}  // namespace

std::vector<std::uint8_t> SwitchLamps::Paint(bool greenLit) {
    engine::PixelCanvas k(kWidth, kHeight);
    k.Box(6, 4, kWidth - 6, kHeight - 4, 41, engine::PixelCanvas::Hex(0x1A1D26));
    LampsDraw(k, 54, kHeight / 2.0f, engine::PixelCanvas::Hex(0xD9534F), !greenLit);
    LampsDraw(k, kWidth - 54, kHeight / 2.0f, engine::PixelCanvas::Hex(0x3AA6A0), greenLit);
    std::vector<std::uint8_t> out(static_cast<size_t>(kWidth * kHeight) * 4);
    auto byte = [](float v) { return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const float* p = k.At(x, y);
            std::uint8_t* o = &out[static_cast<size_t>(y * kWidth + x) * 4];
            for (int c = 0; c < 3; ++c) o[c] = byte(p[3] > 0 ? p[c] / p[3] : 0);
            o[3] = byte(p[3]);
        }
    return out;
}

void SwitchLamps::Provide() {
    for (bool green : {true, false}) {
        const std::string name = green ? "LightGreen" : "LightRed";
        if (!engine::Textures::Exists(name))
            engine::Textures::SetPainted(name, kWidth, kHeight, [green] { return Paint(green); });
    }
}

void SwitchLamps::Awake() {
    Provide();
}

RW_COMPONENT(SwitchLamps) {}
