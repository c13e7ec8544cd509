// Primitive meshes by name, shared between the filters that ask for the same one.
#include "platform/render/mesh_filter.h"

#include <cmath>
#include <map>
#include <tuple>

#include "platform/reflection.h"

namespace engine {

namespace {

// Supplies the mesh a filter shows, by name or set by hand. Shared keeps one mesh per name, size
// and segment count, and each filter remembers its last answers to skip that lookup. mesh() gives
// the shape at its real size, while drawnMesh() prefers a unit shape plus a scale, so differently
// sized boxes can share one mesh. Both return references to shared pointers held in the filter or
// to a static empty one, so copy the pointer to keep a mesh beyond a change.
std::shared_ptr<Mesh> Build(const std::string& primitive, Vec3 size, int segments) {
    if (primitive == "box") return Mesh::Box(size);
    if (primitive == "bevel_box") return Mesh::BevelBox(size, Mesh::StandardChamfer(size));
    if (primitive == "cylinder") return Mesh::Cylinder(size.x * 0.5f, size.y, segments);
    if (primitive == "prism") return Mesh::Prism(size.x * 0.5f, size.y, segments);
    if (primitive == "icosahedron") return Mesh::Icosahedron(size);
    if (primitive == "quad") return Mesh::Quad(size.x, size.y);
    if (primitive == "plane") return Mesh::Plane(size.x, size.z, segments);
    return nullptr;
}

std::shared_ptr<Mesh> Shared(const std::string& primitive, Vec3 size, int segments) {
    using Key = std::tuple<std::string, float, float, float, int>;
    static std::map<Key, std::shared_ptr<Mesh>> cache;
    Key key{primitive, size.x, size.y, size.z, segments};
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    auto mesh = Build(primitive, size, segments);
    // A failed build is not stored. Stored meshes stay alive until the program ends and are
    // shared, so editing one changes it for its other users too.
    if (mesh) cache.emplace(key, mesh);
    return mesh;
}

}  // namespace

// An empty name is valid and means no primitive. Keep the rest in step with Build, or an accepted
// name would yield no mesh.
bool MeshFilter::IsPrimitive(const std::string& name) {
    return name.empty() || name == "box" || name == "bevel_box" || name == "prism" || name == "cylinder" ||
           name == "icosahedron" || name == "quad" || name == "plane";
}

const std::shared_ptr<Mesh>& MeshFilter::mesh() const {
    static const std::shared_ptr<Mesh> none;
    if (custom_) return custom_;
    if (primitive.empty()) return none;
    // The fields are public and can change without a call, so each is compared with the values
    // behind the last answer.
    if (!found_ || foundPrimitive_ != primitive || foundSize_.x != size.x || foundSize_.y != size.y ||
        foundSize_.z != size.z || foundSegments_ != segments) {
        found_ = Shared(primitive, size, segments);
        foundPrimitive_ = primitive, foundSize_ = size, foundSegments_ = segments;
    }
    return found_ ? found_ : none;
}

const std::shared_ptr<Mesh>& MeshFilter::drawnMesh(Vec3& scale) const {
    // The scale has to be stored with the mesh, as a unit mesh drawn without it would have the
    // wrong size.
    if (drawn_ && drawnCustom_ == custom_.get() && drawnSegments_ == segments && drawnSize_ == size &&
        drawnPrimitive_ == primitive) {
        scale = drawnScale_;
        return *drawn_;
    }
    const std::shared_ptr<Mesh>& found = FindDrawnMesh(scale);
    drawn_ = &found;
    drawnScale_ = scale;
    drawnCustom_ = custom_.get();
    drawnPrimitive_ = primitive;
    drawnSize_ = size;
    drawnSegments_ = segments;
    return found;
}

const std::shared_ptr<Mesh>& MeshFilter::FindDrawnMesh(Vec3& scale) const {
    scale = {1, 1, 1};
    if (custom_ || primitive.empty()) return mesh();
    Vec3 s;
    // A box of (2, 4, 6) becomes the unit box with scale (2, 4, 6). A bevel_box takes the last
    // branch, since uneven scaling would distort its chamfer.
    if (primitive == "box")
        s = size;
    else if (primitive == "quad")
        s = {size.x, size.y, 1};
    else if (primitive == "prism" || primitive == "cylinder")
        s = {size.x, size.y, size.x};  // (diameter, height): round in x and z
    else
        return mesh();
    // A flat or inside-out size keeps its own mesh (a scale of zero has no normals).
    if (!(s.x > 1e-6f && s.y > 1e-6f && s.z > 1e-6f) || !std::isfinite(s.x + s.y + s.z)) return mesh();
    if (!unit_ || unitPrimitive_ != primitive || unitSegments_ != segments) {
        unit_ = Shared(primitive, {1, 1, 1}, segments);
        unitPrimitive_ = primitive, unitSegments_ = segments;
    }
    if (!unit_) return mesh();
    scale = s;
    return unit_;
}

void MeshFilter::set_mesh(std::shared_ptr<Mesh> mesh) {
    custom_ = std::move(mesh);
    // A custom mesh replaces the primitive, but passing null leaves the primitive's name in place,
    // so its mesh shows again.
    if (custom_) primitive.clear();
}

}  // namespace engine

using engine::MeshFilter;
RW_COMPONENT(MeshFilter) {
    r.Property<std::string>(
         "primitive", [](const MeshFilter& f) { return f.primitive; },
         [](MeshFilter& f, std::string v) {
             // Checked before anything is changed, so a bad name leaves the filter as it was.
             if (!MeshFilter::IsPrimitive(v))
                 throw engine::ReflectionError("unknown primitive '" + v +
                                               "' (box, bevel_box, prism, cylinder, icosahedron, quad or plane)");
             // mesh() prefers a custom mesh, which would hide the new primitive if it stayed.
             f.set_mesh(nullptr);
             f.primitive = v;
         })
        .Field("size", &MeshFilter::size)
        .Field("segments", &MeshFilter::segments);
}
