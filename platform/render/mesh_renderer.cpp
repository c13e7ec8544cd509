// The mesh renderer's world bounds and its fields for scene files.
#include "platform/render/mesh_renderer.h"

#include <cmath>

#include "platform/reflection.h"
#include "platform/render/mesh_filter.h"

namespace engine {

Bounds MeshRenderer::bounds() const {
    const Transform* t = transform();
    auto* meshFilter = filter();
    auto mesh = meshFilter ? meshFilter->mesh() : nullptr;
    if (!mesh) return Bounds(t->position(), Vec3{});
    Vec3 s = Scale(mesh->bounds.extents, t->lossyScale());
    return Bounds::AroundOrientedBox(t->TransformPoint(mesh->bounds.center), t->rotation(),
                                     {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
}

MeshFilter* MeshRenderer::filter() const {
    if (MeshFilter* f = filter_.Get()) return f;
    const std::uint64_t generation = HierarchyGeneration();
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
