// Draws its object's mesh with a flat material colour (headless runs only hold the data).
#pragma once

#include "platform/object.h"
#include "platform/physics/bounds.h"

namespace engine {

class MeshRenderer : public Behaviour {
public:
    MeshRenderer() { TrackWhileLive<MeshRenderer>(); }  // the renderer reads the live ones
    Color color = Color::White();          // the material's colour
    Color emissionColor = Color::Black();  // light the surface gives off itself (lamps)
    bool receiveFog = true;

    // The world-space box around the mesh of the object's MeshFilter (empty at the object's
    // position when there is none).
    Bounds bounds() const;
};

}  // namespace engine
