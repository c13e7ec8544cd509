// Roadside props by kind (the prop models, fields and walls) and the mesh helpers of the road layout.
#include "traffic/RoadProps.h"

#include <map>

#include "platform/object.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/hazards/StreetLightController.h"
#include "traffic/props/RoadProp.h"

namespace traffic {

namespace {

// The flat pieces of the roadside that are no prop models: fields and garden walls, in one
// colour each, long along z.
struct RoadSlab {
    engine::Vec3 size;
    const char* color;
};

const std::map<std::string, RoadSlab>& RoadSlabs() {
    static const std::map<std::string, RoadSlab> slabs{
        {"field", {{12.0f, 0.06f, 18.0f}, "#C9B45A"}},
        {"wall", {{0.4f, 1.6f, 10.0f}, "#D8C3A5"}},
    };
    return slabs;
}

}  // namespace

engine::GameObject* PlaceRoadProp(const std::string& kind, engine::Vec3 position, bool rightSide, float length,
                                  engine::Transform* parent) {
    engine::GameObject* prop = engine::World::Current().CreateObject(kind);
    if (parent) prop->transform()->SetParent(parent, false);
    prop->transform()->localPosition = position;
    // A prop's front is +z and it reaches towards -x: the road lies that way from the right side.
    prop->transform()->localRotation = engine::Quat::Euler(0, rightSide ? 0.0f : 180.0f, 0);
    if (auto slab = RoadSlabs().find(kind); slab != RoadSlabs().end()) {
        engine::Vec3 size = slab->second.size;
        if (length > 0) size.z = length;
        AddBoxObject("Slab", {0, size.y / 2, 0}, size, engine::ParseColor(slab->second.color), prop->transform());
        return prop;
    }
    auto* model = prop->AddComponent<RoadProp>();
    model->length = length;
    model->SetKind(kind);
    // A placed prop stays as built: its plain parts draw as one shared mesh.
    model->mergePlainParts = true;
    model->Build();
    // Street lamps switch with the time of day.
    if (kind == "lamp_post") StreetLightController::Fit(prop);
    return prop;
}

void AppendBox(engine::Mesh& mesh, engine::Vec3 centre, engine::Vec3 size) {
    auto box = engine::Mesh::Box(size);
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (const auto& v : box->vertices) mesh.vertices.push_back(v + centre);
    for (const auto& n : box->normals) mesh.normals.push_back(n);
    for (const auto& uv : box->uv) mesh.uv.push_back(uv);
    for (uint32_t i : box->triangles) mesh.triangles.push_back(base + i);
}

engine::GameObject* AddMeshObject(const std::string& name, std::shared_ptr<engine::Mesh> mesh, engine::Color color,
                                  engine::Transform* parent) {
    engine::GameObject* o = engine::World::Current().CreateObject(name);
    if (parent) o->transform()->SetParent(parent, false);
    mesh->RecalculateBounds();
    o->AddComponent<engine::MeshFilter>()->set_mesh(std::move(mesh));
    o->AddComponent<engine::MeshRenderer>()->color = color;
    return o;
}

engine::GameObject* AddBoxObject(const std::string& name, engine::Vec3 centre, engine::Vec3 size, engine::Color color,
                                 engine::Transform* parent) {
    engine::GameObject* o = engine::World::Current().CreateObject(name);
    if (parent) o->transform()->SetParent(parent, false);
    o->transform()->localPosition = centre;
    auto* filter = o->AddComponent<engine::MeshFilter>();
    filter->primitive = "box";
    filter->size = size;
    o->AddComponent<engine::MeshRenderer>()->color = color;
    return o;
}

}  // namespace traffic
