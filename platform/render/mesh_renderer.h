// Draws its object's mesh with a flat material colour (headless runs only hold the data).
#pragma once

#include <array>
#include <cstdint>

#include "platform/object.h"
#include "platform/physics/bounds.h"
#include "platform/ref.h"
#include "platform/render/matrix4x4.h"

namespace engine {

class Mesh;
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

    // Where a renderer draws `mesh` at `meshScale` (a unit shape's size) under this object:
    // the model matrix, the matrix for its normals and the box around it in the world.
    struct Placement {
        Matrix4x4 model;
        std::array<float, 9> normal{};  // the model's inverse transpose, by columns
        Bounds bounds;
    };
    // Kept between calls; worked out again only when the transform or an ancestor has moved,
    // or the mesh, its box or the scale differ from the last call's. `transformCheck` as for
    // Transform::worldStamp (0: the transforms are compared afresh).
    const Placement& PlaceMesh(const Mesh& mesh, Vec3 meshScale, std::uint64_t transformCheck = 0) const;

private:
    struct PlacementCache {
        std::uint64_t transformStamp = 0;  // 0: never placed
        const Mesh* mesh = nullptr;        // compared only, never followed
        Bounds meshBounds;
        Vec3 meshScale;
        Placement placement;
    };
    mutable PlacementCache placement_;
    mutable Ref<MeshFilter> filter_;
    mutable std::uint64_t missingSince_ = 0;  // the hierarchy generation no filter was found in
    mutable bool missing_ = false;
};

}  // namespace engine
