// The pedestrian's body built from its recipe: legs from the hips, the upper body with head and
// arms from the shoulders, the outfit's extra parts and the ground shadow.
#include "traffic/pedestrians/PedestrianModel.h"

#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/mesh_renderer.h"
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

    // Legs hang from the hips; the head and arms ride on the upper body.
    const float hip = 0.84f * s, shoulder = 1.42f * s;
    for (auto [name, x] : {std::pair{"LegL", -0.12f}, std::pair{"LegR", 0.12f}}) {
        engine::GameObject* leg = body.Group(name, {x * s, hip, 0});
        body.Box("Leg", {0, -0.4f * s, 0}, Vec3{0.2f, 0.8f, 0.22f} * s, bottom, leg->transform());
        body.Box("Shoe", {0, -0.8f * s + 0.04f, 0.04f * s}, Vec3{0.2f * s, 0.08f, 0.3f * s}, kPedestrianShoes,
                 leg->transform());
    }
    engine::GameObject* upper = body.Group("Upper", {0, hip, 0});
    upper->transform()->localRotation = engine::Quat::Euler(recipe->stoopDegrees, 0, 0);
    ModelParts up(upper->transform());
    const float torsoH = 0.64f * s;
    up.Box("Torso", {0, torsoH / 2, 0}, Vec3{0.56f, 0.64f, 0.32f} * s, top);
    const float headY = shoulder - hip + 0.04f * s + 0.18f * hs;
    up.Box("Head", {0, headY, 0}, Vec3{0.36f, 0.36f, 0.36f} * hs, skin);
    for (float x : {-0.08f, 0.08f})
        up.Quad("Eye", {x * hs, headY + 0.02f * hs, 0.181f * hs}, 0.05f * hs, 0.05f * hs, Facing::Front, kPedestrianEyes);
    if (outfit_ == "cap") {
        up.Box("Cap", {0, headY + 0.2f * hs, 0.02f * hs}, Vec3{0.39f, 0.08f, 0.4f} * hs, kPedestrianBag);
        up.Box("Peak", {0, headY + 0.17f * hs, 0.25f * hs}, Vec3{0.3f, 0.03f, 0.14f} * hs, kPedestrianBag);
    } else {
        up.Box("Hair", {0, headY + 0.19f * hs, -0.01f * hs}, Vec3{0.38f, 0.08f, 0.38f} * hs, hair);
        up.Box("HairBack", {0, headY + 0.05f * hs, -0.17f * hs}, Vec3{0.38f, 0.26f, 0.06f} * hs, hair);
    }
    for (auto [name, x] : {std::pair{"ArmL", -0.36f}, std::pair{"ArmR", 0.36f}}) {
        engine::GameObject* arm = up.Group(name, {x * s, shoulder - hip, 0});
        up.Box("Sleeve", {0, -0.3f * s, 0}, Vec3{0.14f, 0.6f, 0.16f} * s, top, arm->transform());
        up.Box("Hand", {0, -0.64f * s, 0}, Vec3{0.12f, 0.12f, 0.12f} * s, skin, arm->transform());
        if (recipe->cane && x > 0)
            up.Cylinder("Cane", {0, -0.64f * s - 0.36f, 0.06f}, 0.05f, 0.86f, 6, kPedestrianCane, true, arm->transform());
        if (outfit_ == "briefcase" && x < 0)
            up.Box("Briefcase", {0, -0.82f * s, 0}, Vec3{0.1f, 0.3f, 0.42f} * s, kPedestrianLeather, arm->transform());
    }
    // The outfit's extra parts.
    if (outfit_ == "coat")
        body.Box("CoatSkirt", {0, hip - 0.2f * s, 0}, Vec3{0.58f, 0.42f, 0.34f} * s, top);
    else if (outfit_ == "skirt")
        body.Box("Skirt", {0, hip - 0.16f * s, 0}, Vec3{0.6f, 0.34f, 0.38f} * s, bottom);
    else if (outfit_ == "backpack")
        up.Box("Backpack", {0, torsoH * 0.55f, -0.25f * s}, Vec3{0.42f, 0.46f, 0.18f} * s, bottom);
    else if (outfit_ == "hood")
        up.Box("Hood", {0, headY - 0.06f * hs, -0.2f * hs}, Vec3{0.4f, 0.3f, 0.1f} * hs, top);
    else if (outfit_ == "jogger")
        up.Box("Stripe", {0, torsoH * 0.62f, 0.165f * s}, Vec3{0.56f * s, 0.06f * s, 0.01f}, HexColor("#F6F3EC"));
    if (recipe->deliveryBag) {
        up.Box("DeliveryBag", {0, torsoH * 0.6f, -0.34f * s}, Vec3{0.5f, 0.5f, 0.36f} * s, kPedestrianBag);
        up.Box("BagLid", {0, torsoH * 0.6f + 0.26f * s, -0.34f * s}, Vec3{0.52f, 0.03f, 0.38f} * s,
               HexColor("#F6F3EC"));
    }
    // The soft shadow stays on the ground whatever the body does.
    parts.Cylinder("Shadow", {0, 0.015f, 0}, 0.8f * s, 0.01f, 12, kPedestrianShadow, true);
}

RW_COMPONENT(PedestrianModel) {
    r.Field("silhouette", &PedestrianModel::silhouette)
        .Field("look", &PedestrianModel::look)
        .Property<std::string>(
            "outfit", [](const PedestrianModel& m) { return m.outfit(); }, nullptr);
}
