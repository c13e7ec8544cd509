// Drawing the switch lamps with the software canvas.
#include "ui/SwitchLamps.h"

#include "platform/reflection.h"
#include "platform/render/pixel_canvas.h"
#include "platform/render/textures.h"

namespace {

using LampRgb = engine::PixelCanvas::Rgb;

// Draws one lamp centred on (cx, cy) in layers, so the order of calls matters: glow, disc, then
// shine. An unlit lamp is a dim disc with a faint tint of its own colour, which keeps red and
// green apart when off.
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
    // The two conditions are opposite, so exactly one lamp is lit. The centres lie at x = 54 and
    // 200 - 54 = 146, both at y = 45.
    LampsDraw(k, 54, kHeight / 2.0f, engine::PixelCanvas::Hex(0xD9534F), !greenLit);
    LampsDraw(k, kWidth - 54, kHeight / 2.0f, engine::PixelCanvas::Hex(0x3AA6A0), greenLit);
    return k.Straight();
}

void SwitchLamps::Provide() {
    for (bool green : {true, false}) {
        const std::string name = green ? "LightGreen" : "LightRed";
        // The painter copies green by value, so it does not depend on the loop variable still
        // existing when it runs.
        if (!engine::Textures::Exists(name))
            engine::Textures::SetPainted(name, kWidth, kHeight, [green] { return Paint(green); });
    }
}

void SwitchLamps::Awake() {
    Provide();
}

RW_COMPONENT(SwitchLamps) {}
