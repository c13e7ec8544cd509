// A street lamp: its light is switched off in daylight and shines at night.
#pragma once

#include "platform/object.h"

namespace engine {
class MeshRenderer;
}

class StreetLightController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> light;   // the lamp's light
    engine::Ref<engine::MeshRenderer> glow;  // the lamp's head, glowing while the light is on

    // Gives a lamp post (a RoadProp "lamp_post") its switch; the existing one when it has one,
    // null for another object.
    static StreetLightController* Fit(engine::GameObject* lampPost);

    // A lamp that comes into a scene by day (a chase tile, say) starts switched off, as the
    // scene's lamps were when the day began.
    void Start() override;
    // Shows or hides the lamp's light.
    void LightSwitcher(bool enabled);
    bool lit() const { return light && light->activeSelf(); }

private:
    // A lamp post builds its model anew when it wakes: the parts are found again on it when
    // the ones known are gone.
    void FindParts();

    engine::Color litGlow_{};
    bool glowKnown_ = false;
};
