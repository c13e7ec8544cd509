// Holds the mesh an object shows: a procedural primitive named in the scene, or a mesh set
// by code (the car recipes build their own).
#pragma once

#include <memory>
#include <string>

#include "platform/object.h"
#include "platform/render/mesh.h"

namespace engine {

class MeshFilter : public Component {
public:
    // "" (none or a mesh set by code), "box", "bevel_box", "prism", "cylinder", "icosahedron",
    // "quad" or "plane".
    std::string primitive;
    // box, bevel_box, icosahedron: the size of the box around it (the bevel cuts 8 % of the
    // shortest side); prism, cylinder:
    // (diameter, height, -); quad: (width, height, -); plane: (width, -, length).
    Vec3 size{1, 1, 1};
    int segments = 16;  // cylinder sides, plane cells per side

    static bool IsPrimitive(const std::string& name);

    // The mesh: built from the primitive fields (shared between filters with the same ones),
    // or the one set by code; null when there is none. The filter remembers the primitive it
    // found until its fields change, so asking every frame costs a comparison.
    const std::shared_ptr<Mesh>& mesh() const;
    void set_mesh(std::shared_ptr<Mesh> mesh);
    // The mesh to draw and the scale to draw it at: for a box, quad, prism or cylinder the same
    // shape at unit size (one mesh for every size, so the renderer draws them together) and
    // the size as the scale; otherwise mesh() at a scale of 1.
    const std::shared_ptr<Mesh>& drawnMesh(Vec3& scale) const;

private:
    std::shared_ptr<Mesh> custom_;
    // What drawnMesh last answered (custom_ or one of the meshes below, or none), and the fields it
    // answered for: asked again with the same ones, it answers without looking (next to the
    // fields, so the check reads few cache lines).
    mutable const std::shared_ptr<Mesh>* drawn_ = nullptr;
    mutable Vec3 drawnScale_{1, 1, 1};
    mutable const Mesh* drawnCustom_ = nullptr;
    mutable std::string drawnPrimitive_;
    mutable Vec3 drawnSize_{};
    mutable int drawnSegments_ = 0;
    // The shared primitive last found, and the fields it was found for.
    mutable std::shared_ptr<Mesh> found_;
    mutable std::string foundPrimitive_;
    mutable Vec3 foundSize_{};
    mutable int foundSegments_ = 0;
    // The unit shape last found, and the fields it was found for.
    mutable std::shared_ptr<Mesh> unit_;
    mutable std::string unitPrimitive_;
    mutable int unitSegments_ = 0;
    const std::shared_ptr<Mesh>& FindDrawnMesh(Vec3& scale) const;
};

}  // namespace engine
