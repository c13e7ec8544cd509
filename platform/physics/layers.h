// Physics layers: 32 of them, named constants for the ones the game uses, and layer masks.
#pragma once

#include <string>

namespace engine {

struct Layers {
    static constexpr int kCount = 32;
    static constexpr int Default = 0;
    static constexpr int TransparentFX = 1;
    static constexpr int IgnoreRaycast = 2;
    static constexpr int Traffic = 3;  // every ray of the traffic and patrol logic looks only here
    static constexpr int Water = 4;
    static constexpr int UI = 5;
};

// The mask of one layer (0 for a layer outside 0..31).
constexpr int LayerBit(int layer) {
    return layer >= 0 && layer < Layers::kCount ? static_cast<int>(1u << layer) : 0;
}

struct LayerMask {
    static constexpr int Of(int layer) { return LayerBit(layer); }
    static constexpr int kNothing = 0;
    static constexpr int kEverything = ~0;
    static constexpr int kTraffic = LayerBit(Layers::Traffic);  // mask value 8
    static constexpr int kDefaultRaycastLayers = ~LayerBit(Layers::IgnoreRaycast);

    // The layer's name ("" for an unnamed layer) and the layer of a name (-1 when unknown).
    static std::string LayerToName(int layer);
    static int NameToLayer(const std::string& name);
};

static_assert(LayerMask::kTraffic == 8);

}  // namespace engine
