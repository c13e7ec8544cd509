// The fittings every vehicle kind shares: wheels, lamps, bumpers, the sign anchor and the
// recipe options on the roof and sides.
#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/vehicles/VehicleBuilders.h"

using engine::Color;
using engine::GameObject;
using engine::MeshRenderer;
using engine::Transform;
using engine::Vec3;
namespace P = ModelPalette;

namespace {

engine::Light* AddFittingLight(GameObject* o, Color color, float intensity, float range) {
    auto* light = o->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Point;
    light->color = color;
    light->intensity = intensity;
    light->range = range;
    light->set_enabled(false);
    return light;
}

}  // namespace

namespace {

constexpr int kWheelSides = 14;

// A car's wheel at unit size (diameter 1 across x and z, 1 wide along y): the flat-sided tread
// and the outer face (+y), a fan of triangles from one corner. The inner face looks into the
// body and is left out. One mesh for every car's wheels, drawn at each car's size.
const std::shared_ptr<engine::Mesh>& WheelMesh() {
    static const std::shared_ptr<engine::Mesh> mesh = [] {
        auto m = std::make_shared<engine::Mesh>();
        m->name = "Wheel";
        auto ring = [](int k) {
            float a = 2 * engine::kPi * static_cast<float>(k) / static_cast<float>(kWheelSides);
            return Vec3{std::cos(a), 0, std::sin(a)} * 0.5f;
        };
        for (int i = 0; i < kWheelSides; ++i) {
            Vec3 a = ring(i), c = ring(i + 1);
            m->AddQuad(a + Vec3{0, -0.5f, 0}, c + Vec3{0, -0.5f, 0}, c + Vec3{0, 0.5f, 0}, a + Vec3{0, 0.5f, 0},
                       (a + c).Normalized());
        }
        m->AddDisc({0, 0.5f, 0}, 0.5f, kWheelSides);
        m->RecalculateBounds();
        return m;
    }();
    return mesh;
}

}  // namespace

void AddWheels(VehicleBuild& b, std::initializer_list<float> axles, float width) {
    float x = b.W * 0.5f - width * 0.5f + 0.1f;
    float y = b.D * 0.5f;
    for (float z : axles) {
        for (int side : {-1, 1}) {
            // The mesh's outer face (+y) turned outwards: to -x on the left, +x on the right.
            GameObject* wheel = b.parts.Group("Wheel", {side * x, y, z});
            wheel->transform()->localRotation = engine::Quat::Euler(0, 0, side < 0 ? 90.0f : -90.0f);
            wheel->transform()->localScale = {b.D, width, b.D};
            wheel->AddComponent<engine::MeshFilter>()->set_mesh(WheelMesh());
            wheel->AddComponent<MeshRenderer>()->color = P::Tyre;
        }
        // One hub through the axle; its ends show on the wheels' outer faces, its middle under
        // a high body.
        b.parts.Cylinder("Hub", {0, y, z}, b.D * 0.42f, 2 * x + width + 0.02f, 6, P::Hub);
    }
}

void AddLamps(VehicleBuild& b, const LampSpots& at) {
    float x = b.W * 0.5f - at.inset;
    float front = at.frontZ + 0.01f, rear = at.rearZ - 0.01f;
    GameObject* head = b.top.Group("HeadLights", {});
    b.top.Quad("Left", {-x, at.headY, front}, at.lampWidth, at.headHeight, Facing::Front, P::HeadLens,
               head->transform());
    b.top.Quad("Right", {x, at.headY, front}, at.lampWidth, at.headHeight, Facing::Front, P::HeadLens,
               head->transform());
    // The beam on the road ahead and the lamps' light, on while the head lamps are.
    MeshRenderer* beam = b.top.Quad("Beam", {0, 0.03f, at.frontZ + 3.0f}, std::max(b.W * 0.8f, 0.5f), 6.0f,
                                    Facing::Up, P::Beam, head->transform());
    beam->receiveFog = true;
    beam->gameObject()->SetActive(false);
    GameObject* glow = b.top.Group("Glow", {0, at.headY + 0.3f, at.frontZ + 1.5f}, head->transform());
    AddFittingLight(glow, P::HeadLight, 1.2f, 8);

    GameObject* tail = b.top.Group("TailLights", {});
    b.top.Quad("Left", {-x, at.tailY, rear}, at.lampWidth, at.tailHeight, Facing::Back, P::TailLens,
               tail->transform());
    b.top.Quad("Right", {x, at.tailY, rear}, at.lampWidth, at.tailHeight, Facing::Back, P::TailLens,
               tail->transform());

    // Indicators: outboard of the lamps, front and rear; left is -x, the car facing +z.
    float ix = std::min(x + at.lampWidth * 0.5f + at.indicatorSize * 0.5f, b.W * 0.5f - at.indicatorSize * 0.5f);
    float frontY = at.indicatorY >= 0 ? at.indicatorY : at.headY;
    float rearY = at.indicatorY >= 0 ? at.indicatorY : at.tailY;
    for (int side : {-1, 1}) {
        GameObject* ind = b.top.Group(side < 0 ? "IndicatorLeft" : "IndicatorRight", {});
        b.top.Quad("Front", {side * ix, frontY, front}, at.indicatorSize, at.indicatorSize, Facing::Front,
                   P::Indicator, ind->transform());
        b.top.Quad("Rear", {side * ix, rearY, rear}, at.indicatorSize, at.indicatorSize, Facing::Back,
                   P::Indicator, ind->transform());
    }
}

void AddBumpers(VehicleBuild& b, float y, float height, float frontZ, float rearZ) {
    Color trim = b.recipe.Has("chrome") ? P::Chrome : P::Bumper;
    const float depth = 0.16f;
    b.parts.Box("BumperFront", {0, y, frontZ}, {b.W + 0.04f, height, depth}, trim);
    b.parts.Box("BumperRear", {0, y, rearZ}, {b.W + 0.04f, height, depth}, trim);
    float plateW = std::min(0.52f, b.W * 0.45f);
    b.parts.Quad("PlateFront", {0, y, frontZ + depth * 0.5f + 0.01f}, plateW, std::min(0.12f, height * 0.8f),
                 Facing::Front, P::Plate);
    b.parts.Quad("PlateRear", {0, y, rearZ - depth * 0.5f - 0.01f}, plateW, std::min(0.12f, height * 0.8f),
                 Facing::Back, P::Plate);
}

void PlaceSignAnchor(VehicleBuild& b, float y) {
    Transform* anchor = b.car->Find("SignAnchor");
    if (!anchor) anchor = b.top.Group("SignAnchor", {})->transform();
    anchor->localPosition = {0, y, 0};
}

MeshRenderer* AddSideBand(VehicleBuild& b, const std::string& name, float y, float height, Color color,
                          float lengthScale) {
    // One box a little wider than the body: only its two long sides show.
    return b.parts.Box(name, {0, y, b.beltZ}, {b.W + 0.02f, height, b.beltLength * lengthScale}, color);
}

namespace {

void AddTaxiFittings(VehicleBuild& b) {
    b.parts.Box("TaxiSign", {0, b.roofY + 0.11f, b.roofZ}, {0.6f, 0.22f, 0.3f}, P::TaxiYellow);
    AddSideBand(b, "Checker", b.beltY, 0.12f, P::Checker, 0.8f);
}

void AddPatrolFittings(VehicleBuild& b) {
    AddSideBand(b, "Stripe", b.beltY, 0.16f, P::PoliceBlue);
    // The light bar: 1.3 across, 0.12 high, 0.34 deep, red lamp on the left, blue on the right.
    float y = b.roofY;
    float z = b.roofZ + std::min(0.25f, b.roofLength * 0.15f);
    // The two lamps are the bar: each half of it, on the roof.
    for (int side : {-1, 1}) {
        bool red = side < 0;
        MeshRenderer* lamp = b.top.Box(red ? "LightBarRed" : "LightBarBlue", {side * 0.33f, y + 0.06f, z},
                                       {0.64f, 0.12f, 0.34f}, red ? P::BarRed : P::BarBlue);
        AddFittingLight(lamp->gameObject(), red ? P::BarRedLight : P::BarBlueLight, 2.2f, 7);
    }
    // The radar on the roof behind the bar, its lens looking ahead.
    float rz = b.roofZ - b.roofLength * 0.3f;
    GameObject* radar = b.top.Group("RadarDevice", {0, y, rz});
    b.top.Box("Housing", {0, 0.09f, 0}, {0.34f, 0.18f, 0.26f}, P::Bumper, radar->transform());
    b.top.Quad("Lens", {0, 0.1f, 0.14f}, 0.22f, 0.1f, Facing::Front, P::PoliceBlue, radar->transform());
    AddMeasuringBeam(b.top, {0, 0.1f, 0.15f}, 24, radar->transform());
}

void AddBeacons(VehicleBuild& b, Color color) {
    float z = b.roofZ + b.roofLength * 0.4f;
    b.parts.Box("Beacons", {0, b.roofY + 0.06f, z}, {std::min(1.1f, b.roofWidth * 0.8f), 0.12f, 0.2f}, color);
}

void AddRack(VehicleBuild& b) {
    float x = b.roofWidth * 0.38f;
    for (int side : {-1, 1})
        b.parts.Box("RoofRail", {side * x, b.roofY + 0.05f, b.roofZ}, {0.06f, 0.1f, b.roofLength * 0.85f},
                    P::Bumper);
}

void AddSpoiler(VehicleBuild& b) {
    float z = -b.L * 0.5f + 0.22f;
    b.parts.Box("SpoilerStrut", {0, b.beltY + 0.1f, z}, {0.5f, 0.2f, 0.08f}, P::Bumper);
    b.parts.Box("PaintSpoiler", {0, b.beltY + 0.22f, z}, {b.W * 0.92f, 0.05f, 0.32f}, b.paint());
}

}  // namespace

void AddOptions(VehicleBuild& b) {
    const VehicleRecipe& r = b.recipe;
    if (r.kind == "taxi" || r.Has("taxi")) AddTaxiFittings(b);
    if (r.IsPatrol()) AddPatrolFittings(b);
    if (r.Has("rack")) AddRack(b);
    if (r.Has("spoiler")) AddSpoiler(b);
    if (r.Has("ambulance")) {
        AddSideBand(b, "Stripe", b.beltY, 0.22f, P::BarRed);
        AddBeacons(b, P::PoliceBlue);
    }
    if (r.Has("fire")) {
        AddSideBand(b, "Stripe", b.beltY, 0.16f, P::PatrolWhite);
        b.parts.Box("Ladder", {0, b.roofY + 0.08f, b.roofZ - b.roofLength * 0.05f},
                    {0.6f, 0.1f, b.roofLength * 0.8f}, P::Chrome);
        AddBeacons(b, P::PoliceBlue);
    }
    if (r.Has("rescue")) {
        AddSideBand(b, "Stripe", b.beltY, 0.16f, P::PatrolWhite);
        AddBeacons(b, P::Indicator);
    }
}
