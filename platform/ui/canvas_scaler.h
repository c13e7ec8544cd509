// Scales a screen canvas from the 1080 x 2160 portrait reference to the screen's size.
#pragma once

#include "platform/object.h"

namespace engine {

class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
    enum class ScreenMatchMode { MatchWidthOrHeight = 0, Expand = 1, Shrink = 2 };

    ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
    Vec2 referenceResolution{1080, 2160};
    ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
    float matchWidthOrHeight = 0;  // 0 follows the width, 1 the height, between blends them
    float scaleFactor = 1;         // ConstantPixelSize

    // Pixels per canvas unit for a screen of `screen` pixels.
    float ScaleFactorFor(Vec2 screen) const;
};

}  // namespace engine
