// Draws its object's mesh with a flat material colour (headless runs only hold the data).
#pragma once

#include <cstdint>

#include "platform/object.h"
#include "platform/physics/bounds.h"
#include "platform/ref.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() { TrackWhileLive<MeshRenderer>(); }  // the renderer reads the live ones
    Color color = Color::White();          // the material's colour
    Color emissionColor = Color::Black();  // light the surface gives off itself (lamps)
    bool receiveFog = true;

    // The world-space box around the mesh of the object's MeshFilter (empty at the object's
    // position when there is none).
    Bounds bounds() const;

    // The object's mesh filter (null when it has none). Remembered between calls while the
    // filter lives; a missing one is looked for again once objects or components change.
    MeshFilter* filter() const;

private:
    mutable Ref<MeshFilter> filter_;
    mutable std::uint64_t missingSince_ = 0;  // the hierarchy generation no filter was found in
    mutable bool missing_ = false;
};

}  // namespace engine
