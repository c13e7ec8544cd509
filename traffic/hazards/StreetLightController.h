// A street lamp: its light is switched off in daylight and shines at night.
#pragma once

#include "platform/object.h"

namespace engine {
class MeshRenderer;
}

class StreetLightController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> light;     // the lamp's light
    engine::Ref<engine::MeshRenderer> glow;    // the lamp's head, glowing while the light is on

    // Shows or hides the lamp's light.
    void LightSwitcher(bool enabled);
    bool lit() const { return light && light->activeSelf(); }

private:
    engine::Color litGlow_{};
    bool glowKnown_ = false;
};
