// Switching a street lamp.
#include "traffic/hazards/StreetLightController.h"

#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/GameManager.h"
#include "traffic/hazards/HazardEffects.h"

// Fits lamp posts with a switch that turns the light and the glow of the head on or off together.
// Fit returns a switch that is already there, and adds one only to an object with a "Prop/Lamp"
// part. Start and LightSwitcher both run FindParts first, which fills in just the references that
// are empty.
StreetLightController* StreetLightController::Fit(engine::GameObject* lampPost) {
    if (!lampPost) return nullptr;
    if (auto* fitted = lampPost->GetComponent<StreetLightController>()) return fitted;
    if (!lampPost->transform()->Find("Prop/Lamp")) return nullptr;
    auto* controller = lampPost->AddComponent<StreetLightController>();
    controller->FindParts();
    return controller;
}

void StreetLightController::FindParts() {
    if (!light)
        if (engine::Transform* lamp = transform()->Find("Prop/Lamp")) light = lamp->gameObject();
    if (!glow)
        if (engine::Transform* head = transform()->Find("Prop/Head"))
            glow = head->gameObject()->GetComponent<engine::MeshRenderer>();
}

void StreetLightController::Start() {
    FindParts();
    // The daylight flag is static and does not depend on a manager being in the scene, so the
    // lookup leaves the lamps of a scene without one as they are.
    if (GameManager::isDayLight && hazards::FindGameManager()) LightSwitcher(false);
}

void StreetLightController::LightSwitcher(bool enabled) {
    FindParts();
    if (light) light->SetActive(enabled);
    if (!glow) return;
    // The lit colour is saved once, before the first overwrite. Saving it on each call would store
    // black after a switch-off, and the head would then stay dark when switched on.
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
