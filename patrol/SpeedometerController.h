// The chase's speed read-out: the chase speed in km/h as a whole number. Outside a chase it hides.
#pragma once

#include "platform/object.h"

namespace engine {
class Text;
}

class SpeedometerController : public engine::Behaviour {
public:
    engine::Ref<engine::Text> value;
    int currentValue = -1;

    void Awake() override;
    void Update() override;

    // The number shown for a chase move speed in world units per second.
    static int ShownValue(float moveSpeed, float speedMod);
};
