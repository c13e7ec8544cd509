// Roadside props by kind and the mesh helpers of the road layout.
#include "traffic/RoadProps.h"

#include <map>

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

namespace traffic {

namespace {

struct PropStandIn {
    engine::Vec3 size;
    const char* color;
};

// Plain blocks of each kind's size and colour, shown until the roadside prop models exist. A prop
// faces the road along its local z, so long props run along their local x.
const std::map<std::string, PropStandIn>& PropStandIns() {
    static const std::map<std::string, PropStandIn> standIns{
        {"tree", {{2.2f, 5.0f, 2.2f}, "#3F6B48"}},       {"bush", {{1.6f, 1.0f, 1.6f}, "#4E7A5B"}},
        {"house", {{8.0f, 6.5f, 7.0f}, "#C9B79C"}},      {"shop", {{9.0f, 4.5f, 7.0f}, "#7E8DA0"}},
        {"lamp_post", {{0.25f, 6.0f, 0.25f}, "#5A6070"}}, {"fence", {{6.0f, 1.1f, 0.12f}, "#D8C3A5"}},
        {"bench", {{1.8f, 0.5f, 0.6f}, "#9A7650"}},      {"bus_stop", {{3.2f, 2.6f, 1.4f}, "#7E8DA0"}},
        {"trash_can", {{0.6f, 1.0f, 0.6f}, "#5A6070"}},  {"guard_rail", {{6.0f, 0.8f, 0.2f}, "#9AA3B5"}},
        {"billboard", {{5.0f, 3.0f, 0.3f}, "#2F6DB5"}},  {"noise_wall", {{10.0f, 3.5f, 0.4f}, "#7E8DA0"}},
        {"cone", {{0.4f, 0.7f, 0.4f}, "#E7803A"}},       {"field", {{18.0f, 0.06f, 12.0f}, "#C9B45A"}},
        {"wall", {{10.0f, 1.6f, 0.4f}, "#D8C3A5"}},      {"gantry", {{0.5f, 7.0f, 0.5f}, "#2F6DB5"}},
    };
    return standIns;
}

}  // namespace

engine::GameObject* PlaceRoadProp(const std::string& kind, engine::Vec3 position, float yaw, engine::Transform* parent) {
    engine::GameObject* prop = engine::World::Current().CreateObject(kind);
    if (parent) prop->transform()->SetParent(parent, false);
    prop->transform()->localPosition = position;
    prop->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
    if (engine::Registry::Instance().Find("RoadProp")) {
        engine::Component* model = prop->AttachComponent(engine::Registry::Instance().Create("RoadProp"));
        engine::SetField(model, "kind", kind);
        return prop;
    }
    auto it = PropStandIns().find(kind);
    PropStandIn standIn = it != PropStandIns().end() ? it->second : PropStandIn{{1, 1, 1}, "#8E8B84"};
    AddBoxObject("Block", {0, standIn.size.y / 2, 0}, standIn.size, engine::ParseColor(standIn.color), prop->transform());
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
