// Flat arrow meshes on a round plate.
#include "crossroad/CrossroadSigns.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "traffic/RoadProps.h"

using engine::Vec3;

namespace crossroad {

namespace {

constexpr float kSignThickness = 0.05f;
constexpr float kShaft = 0.26f;

// A flat triangle seen from both sides.
void SignTriangle(engine::Mesh& mesh, Vec3 a, Vec3 b, Vec3 c) {
    auto base = static_cast<uint32_t>(mesh.vertices.size());
    for (Vec3 v : {a, b, c, a, c, b}) {
        mesh.vertices.push_back(v);
        mesh.uv.push_back({0, 0});
    }
    for (int i = 0; i < 3; ++i) mesh.normals.push_back({0, 1, 0});
    for (int i = 0; i < 3; ++i) mesh.normals.push_back({0, -1, 0});
    for (uint32_t i = 0; i < 6; ++i) mesh.triangles.push_back(base + i);
}

// A shaft from p to q (along x or z) as a flat box.
void SignShaft(engine::Mesh& mesh, Vec3 p, Vec3 q) {
    Vec3 mid = (p + q) * 0.5f;
    Vec3 size{std::max(std::fabs(q.x - p.x), 0.0f) + kShaft, kSignThickness, std::max(std::fabs(q.z - p.z), 0.0f) + kShaft};
    traffic::AppendBox(mesh, mid, size);
}

// An arrow head at `tip` pointing along `dir` (a unit vector along x or z).
void SignHead(engine::Mesh& mesh, Vec3 tip, Vec3 dir) {
    Vec3 side{dir.z, 0, -dir.x};
    Vec3 back = tip - dir * 0.42f;
    SignTriangle(mesh, tip, back + side * 0.36f, back - side * 0.36f);
}

std::shared_ptr<engine::Mesh> SignArrow(const std::vector<Vec3>& path) {
    auto mesh = std::make_shared<engine::Mesh>();
    for (size_t i = 0; i + 1 < path.size(); ++i) SignShaft(*mesh, path[i], path[i + 1]);
    Vec3 last = path[path.size() - 2], tip = path.back();
    Vec3 dir = (tip - last).Normalized();
    SignHead(*mesh, tip + dir * 0.36f, dir);
    return mesh;
}

struct SignShape {
    const char* name;
    std::vector<Vec3> path;
};

const std::vector<SignShape>& SignShapes() {
    static const std::vector<SignShape> shapes{
        {"Straight", {{0, 0, -0.55f}, {0, 0, 0.2f}}},
        {"TurnLeft", {{0.15f, 0, -0.55f}, {0.15f, 0, 0.1f}, {-0.3f, 0, 0.1f}}},
        {"TurnRight", {{-0.15f, 0, -0.55f}, {-0.15f, 0, 0.1f}, {0.3f, 0, 0.1f}}},
        // A car's left is its -x: a U-turn by the left goes up on the right and comes back on the left.
        {"U-turnLeft", {{0.3f, 0, -0.5f}, {0.3f, 0, 0.3f}, {-0.3f, 0, 0.3f}, {-0.3f, 0, -0.15f}}},
        {"U-turnRight", {{-0.3f, 0, -0.5f}, {-0.3f, 0, 0.3f}, {0.3f, 0, 0.3f}, {0.3f, 0, -0.15f}}},
    };
    return shapes;
}

}  // namespace

engine::GameObject* AddDirectionSigns(engine::Transform* car, float height) {
    auto& world = engine::World::Current();
    engine::GameObject* arrows = world.CreateObject("Arrows");
    arrows->transform()->SetParent(car, false);
    arrows->transform()->localPosition = {0, height, 0};
    static const auto plate = engine::Mesh::Prism(0.95f, kSignThickness, 16);
    engine::GameObject* sign = traffic::AddMeshObject("TrafficSign1", plate, engine::ParseColor("#2F6DB5"), arrows->transform());
    sign->SetActive(false);
    static std::vector<std::shared_ptr<engine::Mesh>> meshes;
    if (meshes.empty())
        for (const SignShape& shape : SignShapes()) meshes.push_back(SignArrow(shape.path));
    for (size_t i = 0; i < SignShapes().size(); ++i) {
        engine::GameObject* arrow =
            traffic::AddMeshObject(SignShapes()[i].name, meshes[i], engine::ParseColor("#F6F3EC"), arrows->transform());
        arrow->transform()->localPosition = {0, kSignThickness, 0};
        arrow->SetActive(false);
    }
    arrows->SetActive(false);
    return arrows;
}

}  // namespace crossroad
