// Building model parts from shared primitive meshes.
#include "traffic/vehicles/ModelParts.h"

#include <cmath>

#include "platform/reflection.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;

engine::Color HexColor(const char* hex) {
    return engine::ParseColor(engine::json(hex));
}

GameObject* ModelParts::Group(const std::string& name, Vec3 position, Transform* parent) const {
    Transform* under = parent ? parent : parent_;
    GameObject* o = engine::World::Current().CreateObject(name, under->gameObject()->scene());
    o->layer = under->gameObject()->layer;
    o->transform()->SetParent(under, false);
    o->transform()->localPosition = position;
    return o;
}

MeshRenderer* ModelParts::Part(const std::string& name, Vec3 center, const std::string& primitive, Vec3 size,
                               int segments, Color color, Transform* parent) const {
    GameObject* o = Group(name, center, parent);
    auto* filter = o->AddComponent<engine::MeshFilter>();
    filter->primitive = primitive;
    filter->size = size;
    filter->segments = segments;
    auto* renderer = o->AddComponent<MeshRenderer>();
    renderer->color = color;
    return renderer;
}

MeshRenderer* ModelParts::Box(const std::string& name, Vec3 center, Vec3 size, Color color,
                              Transform* parent) const {
    return Part(name, center, "box", size, 16, color, parent);
}

MeshRenderer* ModelParts::Bevel(const std::string& name, Vec3 center, Vec3 size, Color color,
                                Transform* parent) const {
    return Part(name, center, "bevel_box", size, 16, color, parent);
}

MeshRenderer* ModelParts::Cylinder(const std::string& name, Vec3 center, float diameter, float length,
                                   int segments, Color color, bool upright, Transform* parent) const {
    // Flat-sided, as the art style shades every part.
    MeshRenderer* r = Part(name, center, "prism", {diameter, length, diameter}, segments, color, parent);
    if (!upright) r->transform()->localRotation = engine::Quat::Euler(0, 0, 90);
    return r;
}

MeshRenderer* ModelParts::Quad(const std::string& name, Vec3 center, float width, float height, Facing facing,
                               Color color, Transform* parent) const {
    MeshRenderer* r = Part(name, center, "quad", {width, height, 1}, 16, color, parent);
    // The quad faces -z as made.
    Vec3 euler{};
    switch (facing) {
        case Facing::Front: euler = {0, 180, 0}; break;
        case Facing::Back: euler = {0, 0, 0}; break;
        case Facing::Left: euler = {0, 90, 0}; break;
        case Facing::Right: euler = {0, -90, 0}; break;
        case Facing::Up: euler = {90, 0, 0}; break;
    }
    r->transform()->localRotation = engine::Quat::Euler(euler);
    return r;
}

MeshRenderer* ModelParts::Turned(MeshRenderer* part, Vec3 eulerDegrees) const {
    part->transform()->localRotation = engine::Quat::Euler(eulerDegrees) * part->transform()->localRotation;
    return part;
}

MeshRenderer* AddMeasuringBeam(const ModelParts& parts, Vec3 lens, float reach, Transform* parent) {
    const float fall = 0.09f;  // of the reach: the beam meets the road's cars ahead, not the sky
    Color c = ModelPalette::RadarTrail;
    MeshRenderer* beam = parts.Box("Beam", {lens.x, lens.y - reach * 0.5f * fall, lens.z + reach * 0.5f},
                                   {0.12f, 0.12f, reach}, Color{c.r, c.g, c.b, 0.3f}, parent);
    beam->emissionColor = Color{c.r * 0.4f, c.g * 0.4f, c.b * 0.4f};
    parts.Turned(beam, {std::atan(fall) * 180.0f / 3.14159265f, 0, 0});
    beam->gameObject()->SetActive(false);
    return beam;
}

ModelCount CountModel(const GameObject* root) {
    ModelCount count;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        ++count.parts;
        if (auto* f = r->GetComponent<engine::MeshFilter>())
            if (auto mesh = f->mesh()) count.triangles += mesh->triangleCount();
    }
    return count;
}
