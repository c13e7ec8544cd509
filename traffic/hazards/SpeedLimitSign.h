// The road's speed-limit sign: shows the road's base speed, the same number the cars drive at
// and the radar measures against, and passes it to the road's speed zones.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {
class Text;
}

class SpeedLimitSign : public engine::Behaviour {
public:
    engine::Ref<engine::Text> signValue;                  // the number on the sign
    std::vector<engine::Ref<engine::GameObject>> childs;  // the sign's parts
    float speedLimit = 0;                                 // km/h

    void Awake() override;

    // Shows `newLimit` (0 hides the sign) and writes it into every speed zone of the scene.
    void UpdateSpeedLimits(float newLimit);
    // The number shown, as an integer (0 when it shows none).
    int SignValue() const;

    // How the sign writes a limit: without decimals for whole numbers.
    static std::string FormatLimit(float limit);
};
