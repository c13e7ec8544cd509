// Names of the physics layers.
#include "platform/physics/layers.h"

#include <array>

namespace engine {

namespace {
// The index is the layer number, so the order must match the constants in Layers: entry 3 is
// Layers::Traffic.
const std::array<const char*, 6> kNames = {"Default", "TransparentFX", "Ignore Raycast",
                                           "Traffic", "Water",         "UI"};
}

std::string LayerMask::LayerToName(int layer) {
    // Layers 6 to 31 are valid but have no entry, so they give "" as well.
    if (layer < 0 || layer >= static_cast<int>(kNames.size())) return "";
    return kNames[static_cast<size_t>(layer)];
}

int LayerMask::NameToLayer(const std::string& name) {
    for (size_t i = 0; i < kNames.size(); ++i)
        if (name == kNames[i]) return static_cast<int>(i);
    return -1;
}

}  // namespace engine
