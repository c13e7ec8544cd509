// Building a roadside prop of its kind.
#include "traffic/props/RoadProp.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/props/PropBuilders.h"

namespace {

// Whether a part of a built prop only ever shows its shape in one flat colour: a leaf with
// nothing but its mesh, opaque, unlit and at its own size, that nothing switches or finds.
bool RoadPropPartIsPlain(const engine::Transform* part) {
    const engine::GameObject* o = part->gameObject();
    if (!part->children().empty() || !o->activeSelf() || o->components().size() != 3) return false;
    if (part->localScale.x != 1 || part->localScale.y != 1 || part->localScale.z != 1) return false;
    auto* renderer = o->GetComponent<engine::MeshRenderer>();
    auto* filter = o->GetComponent<engine::MeshFilter>();
    if (!renderer || !filter || !renderer->enabled() || !filter->mesh()) return false;
    const engine::Color e = renderer->emissionColor;
    return renderer->color.a >= 0.999f && e.r == 0 && e.g == 0 && e.b == 0 && renderer->receiveFog;
}

// The plain parts of a built prop gathered into one mesh, a colour per part, shared by every
// prop built alike (`key`): a road's hundreds of parts draw as a few dozen objects.
void MergePlainRoadPropParts(engine::GameObject* prop, const std::string& key) {
    engine::Transform* group = prop->transform()->Find("Prop");
    if (!group) return;
    std::vector<engine::Transform*> plain;
    for (engine::Transform* part : group->children())
        if (RoadPropPartIsPlain(part)) plain.push_back(part);
    if (plain.size() < 2) return;
    static std::map<std::string, std::shared_ptr<engine::Mesh>> merged;
    auto& mesh = merged[key];
    if (!mesh) {
        mesh = std::make_shared<engine::Mesh>();
        mesh->name = "Road prop " + key;
        for (engine::Transform* part : plain) {
            const engine::GameObject* o = part->gameObject();
            const engine::Mesh& shape = *o->GetComponent<engine::MeshFilter>()->mesh();
            const engine::Color color = o->GetComponent<engine::MeshRenderer>()->color;
            const auto base = static_cast<uint32_t>(mesh->vertices.size());
            for (size_t i = 0; i < shape.vertices.size(); ++i) {
                mesh->vertices.push_back(part->localRotation * shape.vertices[i] + part->localPosition);
                mesh->normals.push_back(part->localRotation * shape.normals[i]);
                mesh->uv.push_back(i < shape.uv.size() ? shape.uv[i] : engine::Vec2{});
                engine::Color c = i < shape.colors.size() ? shape.colors[i] : engine::Color::White();
                mesh->colors.push_back({c.r * color.r, c.g * color.g, c.b * color.b, 1});
            }
            for (uint32_t index : shape.triangles) mesh->triangles.push_back(base + index);
        }
        mesh->RecalculateBounds();
    }
    for (engine::Transform* part : plain) engine::World::Current().DestroyImmediate(part->gameObject());
    engine::GameObject* o = engine::World::Current().CreateObject("Parts", group->gameObject()->scene());
    o->layer = group->gameObject()->layer;
    o->transform()->SetParent(group, false);
    o->AddComponent<engine::MeshFilter>()->set_mesh(mesh);
    o->AddComponent<engine::MeshRenderer>();
}

}  // namespace

const std::vector<std::string>& RoadProp::Kinds() {
    static const std::vector<std::string> kinds = {
        "tree",    "bush",      "house",      "shop",      "lamp_post",   "fence",
        "bench",   "bus_stop",  "trash_can",  "guard_rail", "billboard",  "cone",
        "noise_wall", "gantry_sign", "speed_camera"};
    return kinds;
}

void RoadProp::SetKind(const std::string& kind) {
    const auto& kinds = Kinds();
    if (std::find(kinds.begin(), kinds.end(), kind) == kinds.end()) {
        std::string known;
        for (auto& k : kinds) known += (known.empty() ? "" : ", ") + k;
        throw engine::ReflectionError("unknown prop kind '" + kind + "' (" + known + ")");
    }
    kind_ = kind;
    if (built_) Build();
}

void RoadProp::Build() {
    if (engine::Transform* old = transform()->Find("Prop")) engine::World::Current().DestroyImmediate(old->gameObject());
    ModelParts root(transform());
    engine::GameObject* group = root.Group("Prop", {});
    PropBuild b{ModelParts(group->transform()), length, variant};
    built_ = BuildProp(kind_, b);
    if (built_ && mergePlainParts)
        MergePlainRoadPropParts(gameObject(), kind_ + "/" + std::to_string(variant) + "/" + std::to_string(length));
}

RW_COMPONENT(RoadProp) {
    r.Property<std::string>(
         "kind", [](const RoadProp& p) { return p.kind(); },
         [](RoadProp& p, std::string v) { p.SetKind(v); })
        .Field("length", &RoadProp::length)
        .Field("variant", &RoadProp::variant)
        .Field("mergePlainParts", &RoadProp::mergePlainParts)
        .Operation("Build", &RoadProp::Build);
}
