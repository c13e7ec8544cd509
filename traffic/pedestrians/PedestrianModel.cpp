// The pedestrian's body built from its recipe: legs from the hips, the upper body with head and
// arms from the shoulders, the outfit's extra parts and the ground shadow.
#include "traffic/pedestrians/PedestrianModel.h"

#include <map>
#include <memory>

#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "traffic/RoadProps.h"
#include "traffic/pedestrians/PedestrianRecipe.h"
#include "traffic/vehicles/ModelParts.h"

using engine::Color;
using engine::Vec3;

namespace {

// Picks the n-th choice of a look: every choice draws other bits of the same number.
size_t PedestrianLookPick(uint32_t look, int choice, size_t count) {
    uint32_t h = look * 2654435761u + static_cast<uint32_t>(choice) * 40503u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return count ? h % count : 0;
}

const Color kPedestrianShoes = HexColor("#2B2F3A");
const Color kPedestrianEyes = HexColor("#1E2A44");
const Color kPedestrianShadow{0x05 / 255.f, 0x08 / 255.f, 0x0F / 255.f, 0.45f};
const Color kPedestrianCane = HexColor("#9A7650");
const Color kPedestrianBag = HexColor("#E7803A");
const Color kPedestrianLeather = HexColor("#6B4A2B");

// The shapes a person is made of, shared by everyone: each part is a box of one colour (drawn
// with the unit box every model shares) or one of the few meshes below, so all the people on a
// road draw in a handful of calls whatever their colours.
class PedestrianShapes {
public:
    // A mesh built once for `key` by `build` (boxes coloured per box where they carry their
    // own colours), shown under `parent` in `color`.
    template <class Build>
    static engine::GameObject* Shared(const std::string& name, const std::string& key, Color color, engine::Transform* parent,
                       Build build) {
        auto& mesh = Cache()[key];
        if (!mesh) {
            mesh = std::make_shared<engine::Mesh>();
            mesh->name = "Pedestrian " + name;
            build(*mesh);
            mesh->RecalculateBounds();
        }
        engine::GameObject* o = ModelParts(parent).Group(name, {});
        o->AddComponent<engine::MeshFilter>()->set_mesh(mesh);
        o->AddComponent<engine::MeshRenderer>()->color = color;
        return o;
    }
    // Adds a box in its own colour to a shared mesh.
    static void AddColouredBox(engine::Mesh& mesh, Vec3 centre, Vec3 size, Color color) {
        traffic::AppendBox(mesh, centre, size);
        mesh.colors.resize(mesh.vertices.size(), color);
    }

private:
    static std::map<std::string, std::shared_ptr<engine::Mesh>>& Cache() {
        static std::map<std::string, std::shared_ptr<engine::Mesh>> meshes;
        return meshes;
    }
};

// The key of a shared mesh: its kind and the sizes it was built for.
std::string PedestrianShapeKey(const char* kind, const PedestrianRecipe& recipe, const std::string& extra = "") {
    return std::string(kind) + "/" + recipe.silhouette + "/" + std::to_string(recipe.height) + "/" +
           std::to_string(recipe.headScale) + "/" + extra;
}

}  // namespace

void PedestrianModel::Build() {
    const PedestrianRecipe* recipe = PedestrianRecipes::Find(silhouette);
    if (!recipe) {
        engine::Log::Error("PedestrianModel: unknown silhouette '" + silhouette + "'");
        recipe = PedestrianRecipes::Find("adult");
    }
    if (look < 0) look = engine::Random::Range(0, 1 << 30);
    const auto u = static_cast<uint32_t>(look);
    const auto& clothes = PedestrianRecipes::Clothes();
    Color top = clothes[PedestrianLookPick(u, 1, clothes.size())];
    Color bottom = clothes[PedestrianLookPick(u, 2, clothes.size())];
    if (bottom == top) bottom = clothes[(PedestrianLookPick(u, 2, clothes.size()) + 1) % clothes.size()];
    Color skin = PedestrianRecipes::Skins()[PedestrianLookPick(u, 3, PedestrianRecipes::Skins().size())];
    Color hair = recipe->silhouette == "elderly" ? HexColor("#B8B4AE")
                                                 : PedestrianRecipes::Hair()[PedestrianLookPick(u, 4, 4)];
    outfit_ = recipe->outfits.empty() ? "" : recipe->outfits[PedestrianLookPick(u, 5, recipe->outfits.size())];

    if (engine::Transform* old = transform()->Find("Model")) engine::World::Current().DestroyImmediate(old->gameObject());
    if (engine::Transform* old = transform()->Find("Shadow")) engine::World::Current().DestroyImmediate(old->gameObject());

    const float s = recipe->height / 1.8f;  // every size is an adult's times this
    const float hs = s * recipe->headScale;
    ModelParts parts(transform());
    engine::GameObject* model = parts.Group("Model", {0, 0, 0});
    ModelParts body(model->transform());
    using Shapes = PedestrianShapes;

    // Legs hang from the hips; the head and arms ride on the upper body.
    const float hip = 0.84f * s, shoulder = 1.42f * s;
    for (auto [name, x] : {std::pair{"LegL", -0.12f}, std::pair{"LegR", 0.12f}}) {
        engine::GameObject* leg = body.Group(name, {x * s, hip, 0});
        // The trousers end where the shoe begins: the shoe wraps the leg's foot, and faces of
        // two parts in one plane would flicker between them.
        const float shoeHeight = 0.08f, legLength = 0.8f * s - shoeHeight;
        body.Box("Leg", {0, -legLength / 2, 0}, Vec3{0.2f * s, legLength, 0.22f * s}, bottom, leg->transform());
        body.Box("Shoe", {0, -0.8f * s + shoeHeight / 2, 0.04f * s}, Vec3{0.2f * s, shoeHeight, 0.3f * s},
                 kPedestrianShoes, leg->transform());
    }
    engine::GameObject* upper = body.Group("Upper", {0, hip, 0});
    upper->transform()->localRotation = engine::Quat::Euler(recipe->stoopDegrees, 0, 0);
    engine::Transform* up = upper->transform();
    ModelParts upParts(up);
    const float torsoH = 0.64f * s;
    upParts.Box("Body", {0, torsoH / 2, 0}, Vec3{0.56f, 0.64f, 0.32f} * s, top, up);
    const float headY = shoulder - hip + 0.04f * s + 0.18f * hs;
    upParts.Box("Head", {0, headY, 0}, Vec3{0.36f, 0.36f, 0.36f} * hs, skin);
    // What keeps its own colours on every person (eyes, cap, stripe, bag) is one mesh per
    // silhouette and outfit, drawn in white.
    const bool cap = outfit_ == "cap", jogger = outfit_ == "jogger";
    Shapes::Shared("Trim", PedestrianShapeKey("trim", *recipe, std::string(cap ? "cap" : "") + (jogger ? "jogger" : "")), Color::White(), up, [&](engine::Mesh& m) {
        for (float x : {-0.08f, 0.08f})
            Shapes::AddColouredBox(m, {x * hs, headY + 0.02f * hs, 0.185f * hs}, Vec3{0.05f * hs, 0.05f * hs, 0.01f},
                                   kPedestrianEyes);
        if (cap) {
            Shapes::AddColouredBox(m, {0, headY + 0.2f * hs, 0.02f * hs}, Vec3{0.39f, 0.08f, 0.4f} * hs, kPedestrianBag);
            Shapes::AddColouredBox(m, {0, headY + 0.17f * hs, 0.25f * hs}, Vec3{0.3f, 0.03f, 0.14f} * hs, kPedestrianBag);
        }
        if (jogger)
            Shapes::AddColouredBox(m, {0, torsoH * 0.62f, 0.165f * s}, Vec3{0.56f * s, 0.06f * s, 0.01f},
                                   HexColor("#F6F3EC"));
        if (recipe->deliveryBag) {
            Shapes::AddColouredBox(m, {0, torsoH * 0.6f, -0.34f * s}, Vec3{0.5f, 0.5f, 0.36f} * s, kPedestrianBag);
            Shapes::AddColouredBox(m, {0, torsoH * 0.6f + 0.26f * s, -0.34f * s}, Vec3{0.52f, 0.03f, 0.38f} * s,
                                   HexColor("#F6F3EC"));
        }
    });
    if (!cap)
        Shapes::Shared("Hair", PedestrianShapeKey("hair", *recipe), hair, up, [&](engine::Mesh& m) {
            traffic::AppendBox(m, {0, headY + 0.19f * hs, -0.01f * hs}, Vec3{0.38f, 0.08f, 0.38f} * hs);
            traffic::AppendBox(m, {0, headY + 0.05f * hs, -0.17f * hs}, Vec3{0.38f, 0.26f, 0.06f} * hs);
        });
    for (auto [name, x] : {std::pair{"ArmL", -0.36f}, std::pair{"ArmR", 0.36f}}) {
        engine::GameObject* arm = upParts.Group(name, {x * s, shoulder - hip, 0});
        engine::Transform* a = arm->transform();
        upParts.Box("Arm", {0, -0.3f * s, 0}, Vec3{0.14f, 0.6f, 0.16f} * s, top, a);
        upParts.Box("Hand", {0, -0.64f * s, 0}, Vec3{0.12f, 0.12f, 0.12f} * s, skin, a);
        if (recipe->cane && x > 0)
            upParts.Cylinder("Cane", {0, -0.64f * s - 0.36f, 0.06f}, 0.05f, 0.86f, 6, kPedestrianCane, true, a);
        if (outfit_ == "briefcase" && x < 0)
            upParts.Box("Briefcase", {0, -0.82f * s, 0}, Vec3{0.1f, 0.3f, 0.42f} * s, kPedestrianLeather, a);
    }
    // The outfit's extra parts.
    if (outfit_ == "coat")
        body.Box("Hips", {0, hip - 0.2f * s, 0}, Vec3{0.58f, 0.42f, 0.34f} * s, top, model->transform());
    else if (outfit_ == "skirt")
        body.Box("Hips", {0, hip - 0.16f * s, 0}, Vec3{0.6f, 0.34f, 0.38f} * s, bottom, model->transform());
    else if (outfit_ == "backpack")
        upParts.Box("Backpack", {0, torsoH * 0.55f, -0.25f * s}, Vec3{0.42f, 0.46f, 0.18f} * s, bottom, up);
    else if (outfit_ == "hood")
        upParts.Box("Hood", {0, headY - 0.06f * hs, -0.2f * hs}, Vec3{0.4f, 0.3f, 0.1f} * hs, top, up);
    // The soft shadow stays on the ground whatever the body does: a flat disc, since nothing
    // but its top ever shows.
    engine::GameObject* shadow = Shapes::Shared("Shadow", "shadow", kPedestrianShadow, transform(),
                                                [](engine::Mesh& m) { m.AddDisc({0, 0, 0}, 0.5f, 12); });
    shadow->transform()->localPosition = {0, 0.02f, 0};
    shadow->transform()->localScale = {0.8f * s, 1, 0.8f * s};
}

RW_COMPONENT(PedestrianModel) {
    r.Field("silhouette", &PedestrianModel::silhouette)
        .Field("look", &PedestrianModel::look)
        .Property<std::string>(
            "outfit", [](const PedestrianModel& m) { return m.outfit(); }, nullptr);
}
