// The mesh renderer's world bounds and its fields for scene files.
#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"

namespace engine {

// Turns an object's transform and mesh into what drawing and queries need. bounds() works its box
// out afresh from the filter's mesh on each call, while PlaceMesh takes the mesh from its caller
// and keeps the matrices and box in placement_ until an input changes. filter() likewise remembers
// the component it found, or that there was none. These caches are written from const methods.
Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    auto* meshFilter = filter();
    auto mesh = meshFilter ? meshFilter->mesh() : nullptr;
    if (!mesh) return Bounds(t->position(), Vec3{});
    // A mirrored object has a negative scale, and half sizes must not be: extents of 1 at a scale
    // of -2 give -2 here and 2 after fabs.
    Vec3 s = Scale(mesh->bounds.extents, t->lossyScale());
    return Bounds::AroundOrientedBox(t->TransformPoint(mesh->bounds.center), t->rotation(),
                                     {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

namespace {

// The world box around a mesh's own box placed by `model`.
Bounds MeshRendererWorldBounds(const Matrix4x4& model, const Bounds& local) {
    Vec3 c = local.center, e = local.extents;
    Vec3 centre = model.MultiplyPoint3x4(c);
    // Absolute entries add up how far each local axis can reach along a world axis. Turned 90
    // degrees about z, extents (2, 1, 0) become (1, 2, 0).
    Vec3 extents{std::fabs(model.at(0, 0)) * e.x + std::fabs(model.at(0, 1)) * e.y + std::fabs(model.at(0, 2)) * e.z,
                 std::fabs(model.at(1, 0)) * e.x + std::fabs(model.at(1, 1)) * e.y + std::fabs(model.at(1, 2)) * e.z,
                 std::fabs(model.at(2, 0)) * e.x + std::fabs(model.at(2, 1)) * e.y + std::fabs(model.at(2, 2)) * e.z};
    return Bounds(centre, extents * 2.0f);
}

}  // namespace

const MeshRenderer::Placement& MeshRenderer::PlaceMesh(const Mesh& mesh, Vec3 meshScale,
                                                       std::uint64_t transformCheck) const {
    const Transform* t = transform();
    const std::uint64_t stamp = t->worldStamp(transformCheck);
    PlacementCache& c = placement_;
    // The box is compared as well as the address, so a mesh whose bounds changed in place is
    // placed again.
    if (c.transformStamp == stamp && c.mesh == &mesh && c.meshScale == meshScale && c.meshBounds == mesh.bounds)
        return c.placement;
    // The model comes first, because the normal matrix and the world box are both derived from it.
    c.placement.model = t->localToWorldMatrix(transformCheck).WithAxesScaled(meshScale);
    c.placement.normal = c.placement.model.NormalMatrix();
    c.placement.bounds = MeshRendererWorldBounds(c.placement.model, mesh.bounds);
    c.transformStamp = stamp;
    c.mesh = &mesh;
    c.meshBounds = mesh.bounds;
    c.meshScale = meshScale;
    // The reference points into the cache, so a later call with other inputs overwrites what it
    // shows.
    return c.placement;
}

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = filter_.Get()) return f;
    const std::uint64_t generation = HierarchyGeneration();
    // A failed search holds only for the hierarchy generation it was made in; without this, an
    // object with no filter would be searched on every call.
    if (missing_ && missingSince_ == generation) return nullptr;
    MeshFilter* found = GetComponent<MeshFilter>();
    filter_.Reset(found);
    missing_ = found == nullptr;
    missingSince_ = generation;
    return found;
}

}  // namespace engine

using engine::MeshRenderer;
RW_COMPONENT(MeshRenderer) {
    r.Field("color", &MeshRenderer::color)
        .Field("emissionColor", &MeshRenderer::emissionColor)
        .Field("receiveFog", &MeshRenderer::receiveFog)
        .Property<bool>(
            "enabled", [](const MeshRenderer& m) { return m.enabled(); },
            [](MeshRenderer& m, bool v) { m.set_enabled(v); })
        .Property<engine::Bounds>(
            "bounds", [](const MeshRenderer& m) { return m.bounds(); }, nullptr);
}
