// Building model parts from shared primitive meshes.
#include "traffic/vehicles/ModelParts.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;

// Builds models out of child objects that each hold a mesh filter and a renderer, then folds the
// plain ones together so that a model draws as fewer objects. The shape methods all end in Part,
// and Part in Group, so parent, layer and scene are settled in one place. MergePlainParts belongs
// after building: it sorts a group's direct children by tint and light, has MergedModelMesh bake
// each kind into a mesh held in a static cache, and puts one object in their place. The merged
// parts are destroyed, so renderer pointers kept from building them must not be used afterwards.
engine::Color HexColor(const char* hex) {
    return engine::ParseColor(engine::json(hex));
}

// A null parent means the one given to the constructor. The new object takes its scene and layer
// from whichever parent is used, so a part follows its model.
GameObject* ModelParts::Group(const std::string& name, Vec3 position, Transform* parent) const {
    Transform* under = parent ? parent : parent_;
    GameObject* o = engine::World::Current().CreateObject(name, under->gameObject()->scene());
    o->layer = under->gameObject()->layer;
    // False keeps the local values instead of the world place, so the position set next counts in
    // the parent's space.
    o->transform()->SetParent(under, false);
    o->transform()->localPosition = position;
    return o;
}

MeshRenderer* ModelParts::Part(const std::string& name, Vec3 center, const std::string& primitive, Vec3 size,
                               int segments, Color color, Transform* parent) const {
    GameObject* o = Group(name, center, parent);
    auto* filter = o->AddComponent<engine::MeshFilter>();
    filter->primitive = primitive;
    // The size goes to the filter and localScale is left alone, so children hung under a part are
    // not stretched by it.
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
    // The prism's length runs along y; a quarter turn about z lays it along x.
    if (!upright) r->transform()->localRotation = engine::Quat::Euler(0, 0, 90);
    return r;
}

MeshRenderer* ModelParts::Quad(const std::string& name, Vec3 center, float width, float height, Facing facing,
                               Color color, Transform* parent) const {
    MeshRenderer* r = Part(name, center, "quad", {width, height, 1}, 16, color, parent);
    // The quad faces -z as made.
    Vec3 euler{};
    // Front is +z, so it needs the half turn and Back none. The quarter turn about x tips the face
    // from -z up to +y.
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

// The new turn is multiplied on the left, so it acts about the parent's axes after the turn the
// part already has, and repeated calls add up. A cylinder lying along x, turned by {0, 90, 0},
// ends up lying along z. The position is untouched.
MeshRenderer* ModelParts::Turned(MeshRenderer* part, Vec3 eulerDegrees) const {
    part->transform()->localRotation = engine::Quat::Euler(eulerDegrees) * part->transform()->localRotation;
    return part;
}

MeshRenderer* AddMeasuringBeam(const ModelParts& parts, Vec3 lens, float reach, Transform* parent) {
    const float fall = 0.09f;  // of the reach: the beam meets the road's cars ahead, not the sky
    Color c = ModelPalette::RadarTrail;
    // The box is placed by its middle: half the reach ahead and half the fall down. With a reach
    // of 20 that is 10 ahead and 0.9 lower, and the turn of atan(0.09), about 5.1 degrees, brings
    // the near end back to the lens.
    MeshRenderer* beam = parts.Box("Beam", {lens.x, lens.y - reach * 0.5f * fall, lens.z + reach * 0.5f},
                                   {0.12f, 0.12f, reach}, Color{c.r, c.g, c.b, 0.3f}, parent);
    beam->emissionColor = Color{c.r * 0.4f, c.g * 0.4f, c.b * 0.4f};
    parts.Turned(beam, {std::atan(fall) * 180.0f / 3.14159265f, 0, 0});
    beam->gameObject()->SetActive(false);
    return beam;
}

namespace {

bool ModelPartIsPlain(const Transform* part) {  // lit parts too: they merge by their light
    const GameObject* o = part->gameObject();
    // The object is destroyed after merging, so children or a further component would be lost with
    // it; hence no children and exactly three components.
    if (!part->children().empty() || !o->activeSelf() || o->components().size() != 3) return false;
    const Vec3 s = part->localScale;
    // Normals are later divided by the scale, so zero must be kept out, and a negative scale would
    // turn triangles inside out. Written as a negation, the test also rejects NaN.
    if (!(s.x > 1e-6f && s.y > 1e-6f && s.z > 1e-6f)) return false;
    auto* renderer = o->GetComponent<MeshRenderer>();
    auto* filter = o->GetComponent<engine::MeshFilter>();
    if (!renderer || !filter || !renderer->enabled() || !filter->mesh()) return false;
    // The merged mesh is written with alpha 1 and its renderer does not copy the fog flag, so
    // parts that differ in either stay separate.
    return renderer->color.a >= 0.999f && renderer->receiveFog;
}

// What makes two merged meshes the same: every part's mesh, place, turn, size, colour.
struct ModelMergeKey {
    std::vector<std::uint64_t> words;
    bool operator<(const ModelMergeKey& o) const { return words < o.words; }
    // The bits are stored, not the value, which keeps the map's ordering strict even for NaN. 0
    // and -0 count as different, which costs only an extra mesh.
    void Add(float f) {
        std::uint32_t bits;
        std::memcpy(&bits, &f, sizeof bits);
        words.push_back(bits);
    }
    void Add(const void* p) { words.push_back(reinterpret_cast<std::uintptr_t>(p)); }
};

std::shared_ptr<engine::Mesh> MergedModelMesh(const std::vector<Transform*>& parts, bool colours) {
    ModelMergeKey key;
    // The flag is part of the key because white parts give the same words either way, while only
    // one of the two meshes keeps its vertex colours. Each part then adds 14 words, an address and
    // 13 floats, so two parts make 29. The order of the parts matters too.
    key.words.push_back(colours);
    for (const Transform* part : parts) {
        const GameObject* o = part->gameObject();
        key.Add(o->GetComponent<engine::MeshFilter>()->mesh().get());
        const Vec3 p = part->localPosition, s = part->localScale;
        const engine::Quat q = part->localRotation;
        // Tinted parts enter as white, so models that differ only in paint share one mesh.
        const Color c = colours ? o->GetComponent<MeshRenderer>()->color : Color::White();
        for (float f : {p.x, p.y, p.z, s.x, s.y, s.z, q.x, q.y, q.z, q.w, c.r, c.g, c.b}) key.Add(f);
    }
    // The meshes live as long as the program: a handful per model kind. Each keeps the meshes
    // it was made of, so no other mesh can come to have their addresses in a key.
    struct Merged {
        std::shared_ptr<engine::Mesh> mesh;
        std::vector<std::shared_ptr<engine::Mesh>> sources;
    };
    static std::map<ModelMergeKey, Merged> merged;
    // An unknown key inserts an empty entry, and its null mesh is the sign that it must be built
    // now.
    Merged& entry = merged[key];
    if (entry.mesh) return entry.mesh;
    for (const Transform* part : parts) entry.sources.push_back(part->gameObject()->GetComponent<engine::MeshFilter>()->mesh());
    auto& mesh = entry.mesh;
    mesh = std::make_shared<engine::Mesh>();
    mesh->name = "Merged " + parts.front()->gameObject()->name;
    for (const Transform* part : parts) {
        const GameObject* o = part->gameObject();
        const engine::Mesh& shape = *o->GetComponent<engine::MeshFilter>()->mesh();
        const Color color = colours ? o->GetComponent<MeshRenderer>()->color : Color::White();
        const Vec3 s = part->localScale;
        // Indices count from each part's own first vertex. If the first part has 24 vertices,
        // index 0 of the second becomes 24.
        const auto base = static_cast<uint32_t>(mesh->vertices.size());
        for (size_t i = 0; i < shape.vertices.size(); ++i) {
            const Vec3 v = shape.vertices[i], n = i < shape.normals.size() ? shape.normals[i] : Vec3::Up();
            mesh->vertices.push_back(part->localRotation * Vec3{v.x * s.x, v.y * s.y, v.z * s.z} + part->localPosition);
            // Dividing by the scale, where positions multiply, keeps normals square to the surface
            // when the scale is uneven; normalizing restores their length.
            mesh->normals.push_back((part->localRotation * Vec3{n.x / s.x, n.y / s.y, n.z / s.z}).Normalized());
            mesh->uv.push_back(i < shape.uv.size() ? shape.uv[i] : engine::Vec2{});
            const Color c = i < shape.colors.size() ? shape.colors[i] : Color::White();
            mesh->colors.push_back({c.r * color.r, c.g * color.g, c.b * color.b, 1});
        }
        for (uint32_t index : shape.triangles) mesh->triangles.push_back(base + index);
    }
    if (!colours) mesh->colors.clear();
    mesh->RecalculateBounds();
    return mesh;
}

}  // namespace

void MergePlainParts(Transform* group, const std::string& plainName, bool (*tinted)(const std::string& name),
                     const std::string& tintedName) {
    // Parts merge with those of their kind: the tinted ones, the unlit ones, and lamps with
    // the same light (drawn as one, so switched as one).
    struct Kind {
        bool tint;
        Color emission;
        std::vector<Transform*> parts;
    };
    std::vector<Kind> kinds;
    // Parts are only collected in this loop. Destroying them here could change the child list
    // while it is being walked.
    for (Transform* part : group->children()) {
        if (!ModelPartIsPlain(part)) continue;
        const bool tint = tinted && tinted(part->gameObject()->name);
        const Color e = part->gameObject()->GetComponent<MeshRenderer>()->emissionColor;
        auto same = [&](const Kind& k) { return k.tint == tint && k.emission == e; };
        auto it = std::find_if(kinds.begin(), kinds.end(), same);
        if (it == kinds.end()) it = kinds.insert(kinds.end(), Kind{tint, e, {}});
        it->parts.push_back(part);
    }
    for (Kind& kind : kinds) {
        if (kind.parts.size() < 2) continue;
        const bool lit = kind.emission.r != 0 || kind.emission.g != 0 || kind.emission.b != 0;
        // Tint wins over light when naming. The name and colour are copied now because the parts
        // they come from are destroyed below.
        const std::string name = kind.tint ? tintedName : lit ? kind.parts.front()->gameObject()->name : plainName;
        const Color color = kind.tint ? kind.parts.front()->gameObject()->GetComponent<MeshRenderer>()->color : Color::White();
        // The mesh must be baked before the parts go, since it reads their filters, places and
        // colours.
        std::shared_ptr<engine::Mesh> mesh = MergedModelMesh(kind.parts, !kind.tint);
        for (Transform* part : kind.parts) engine::World::Current().DestroyImmediate(part->gameObject());
        // The vertices are already in the group's space, so the new object sits at its origin.
        GameObject* o = ModelParts(group).Group(name, {});
        o->AddComponent<engine::MeshFilter>()->set_mesh(std::move(mesh));
        auto* renderer = o->AddComponent<MeshRenderer>();
        renderer->color = color;
        renderer->emissionColor = kind.emission;
    }
}

// A mesh shared by several parts is counted once for each use, and a renderer without a mesh still
// counts as a part.
ModelCount CountModel(const GameObject* root) {
    ModelCount count;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
        ++count.parts;
        if (auto* f = r->GetComponent<engine::MeshFilter>())
            if (auto mesh = f->mesh()) count.triangles += mesh->triangleCount();
    }
    return count;
}
