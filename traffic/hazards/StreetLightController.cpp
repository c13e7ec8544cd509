// Switching a street lamp.
#include "traffic/hazards/StreetLightController.h"

#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"

void StreetLightController::LightSwitcher(bool enabled) {
    if (light) light->SetActive(enabled);
    if (!glow) return;
    if (!glowKnown_) {
        litGlow_ = glow->emissionColor;
        glowKnown_ = true;
    }
    glow->emissionColor = enabled ? litGlow_ : engine::Color::Black();
}

RW_COMPONENT(StreetLightController) {
    r.Field("light", &StreetLightController::light)
        .Operation("LightSwitcher", &StreetLightController::LightSwitcher)
        .Property<bool>(
            "lit", [](const StreetLightController& s) { return s.lit(); }, nullptr);
}
