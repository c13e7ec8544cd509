// Scene-wide lighting: ambient light and fog.
#pragma once

#include "platform/math.h"

namespace engine {

class RenderSettings {
public:
    enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };
    enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

    static AmbientMode ambientMode;
    static Color ambientLight;
    static float ambientIntensity;
    static bool fog;
    static Color fogColor;
    static FogMode fogMode;
    static float fogDensity;
    static float fogStartDistance;
    static float fogEndDistance;

    // Back to the defaults a new scene starts with.
    static void Reset();
};

}  // namespace engine
