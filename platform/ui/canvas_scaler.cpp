// Canvas scaling to the reference resolution.
#include "platform/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "platform/reflection.h"

namespace engine {

// Works out how many pixels one canvas unit takes, from the screen size, the reference resolution
// and the chosen mode. Unusable sizes or a fixed factor of 0 or less give 1, which also keeps zero
// out of the divisions and logarithms.
float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1;
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
    float wr = screen.x / referenceResolution.x, hr = screen.y / referenceResolution.y;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            // The smaller ratio lets the whole reference area fit on the screen; Shrink takes the
            // larger.
            return std::min(wr, hr);
        case ScreenMatchMode::Shrink:
            return std::max(wr, hr);
        case ScreenMatchMode::MatchWidthOrHeight:
        default: {
            // Blend in log space so that halving one side and doubling the other cancel out.
            float m = Clamp01(matchWidthOrHeight);
            // With ratios 2 and 0.5 and m = 0.5, the logs 1 and -1 average to 0, giving a scale of
            // 1; a plain average would give 1.25.
            return std::pow(2.0f, LerpF(std::log2(wr), std::log2(hr), m));
        }
    }
}

}  // namespace engine

using engine::CanvasScaler;
RW_COMPONENT(CanvasScaler) {
    r.Field("uiScaleMode", &CanvasScaler::uiScaleMode)
        .Field("referenceResolution", &CanvasScaler::referenceResolution)
        .Field("screenMatchMode", &CanvasScaler::screenMatchMode)
        .Field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
        .Field("scaleFactor", &CanvasScaler::scaleFactor);
}
