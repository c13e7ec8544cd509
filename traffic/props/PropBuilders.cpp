// The builders of the roadside props: trees and bushes, houses and shops, street furniture,
// road equipment, signs and the roadside speed camera, in the palette of the road kinds.
#include "traffic/props/PropBuilders.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/render/light.h"
#include "platform/render/mesh_renderer.h"

using engine::Color;
using engine::Vec3;
namespace P = ModelPalette;

namespace {

// Colours of the road kinds' verges and buildings.
struct PropColours {
    Color pole = HexColor("#5A6070");
    Color lampHead = HexColor("#E9E4D6");
    Color lampGlow = HexColor("#FFD27A");
    Color lampLight = HexColor("#FFC870");
    Color leaves = HexColor("#3F6B48");
    Color lawn = HexColor("#4E7A5B");
    Color verge = HexColor("#5E8A4E");
    Color wood = HexColor("#9A7650");
    Color facadeWarm = HexColor("#C9B79C");
    Color facadeCool = HexColor("#7E8DA0");
    Color wall = HexColor("#D8C3A5");
    Color roof = HexColor("#7A3B2E");
    Color navy = HexColor("#1F3A5F");
    Color well = HexColor("#3B4050");
    Color rail = HexColor("#9AA3B5");
    Color barrier = HexColor("#B8B4A8");
    Color cone = HexColor("#E7803A");
    Color signBlue = HexColor("#2F6DB5");
    Color light = HexColor("#F6F3EC");
    Color accent = HexColor("#F2A541");
};

const PropColours& PropPalette() {
    static const PropColours c;
    return c;
}

void BuildPropTree(PropBuild& b) {
    const auto& c = PropPalette();
    float scale = 1.0f + 0.15f * static_cast<float>(b.variant % 3);
    b.parts.Cylinder("Trunk", {0, 0.9f * scale, 0}, 0.3f * scale, 1.8f * scale, 6, c.wood, true);
    // Two faceted blocks of leaves, the upper one turned so the crown reads as cut, not round.
    b.parts.Bevel("Crown", {0, 2.6f * scale, 0}, {2.3f * scale, 1.6f * scale, 2.3f * scale}, c.leaves);
    b.parts.Turned(b.parts.Bevel("CrownTop", {0, 3.75f * scale, 0}, {1.5f * scale, 1.0f * scale, 1.5f * scale},
                                 c.leaves),
                   {0, 45, 0});
}

void BuildPropBush(PropBuild& b) {
    const auto& c = PropPalette();
    float w = 1.2f + 0.3f * static_cast<float>(b.variant % 3);
    b.parts.Bevel("Leaves", {0, 0.4f, 0}, {w, 0.8f, w * 0.8f}, b.variant % 2 ? c.lawn : c.leaves);
}

// A house's walls, roof, door and windows; the front faces +z.
void BuildPropHouse(PropBuild& b) {
    const auto& c = PropPalette();
    const Color walls[] = {c.wall, c.facadeWarm, c.facadeCool};
    Color wall = walls[b.variant % 3];
    float w = 7, d = 6, h = 3.2f + 0.6f * static_cast<float>(b.variant % 2);
    b.parts.Box("Walls", {0, h * 0.5f, 0}, {w, h, d}, wall);
    // A gable roof of two turned slabs meeting over the ridge.
    float slope = 32, half = d * 0.5f / std::cos(slope * 3.14159265f / 180.0f) + 0.35f;
    float rise = std::tan(slope * 3.14159265f / 180.0f) * d * 0.25f;
    for (int side : {-1, 1})
        b.parts.Turned(b.parts.Box("Roof", {0, h + rise, side * d * 0.25f}, {w + 0.6f, 0.18f, half}, c.roof),
                       {side * slope, 0, 0});
    b.parts.Box("Gable", {0, h + rise * 0.5f, 0}, {w - 0.2f, rise * 1.6f, d * 0.45f}, wall);
    b.parts.Quad("Door", {1.8f, 1.0f, d * 0.5f + 0.01f}, 0.9f, 2.0f, Facing::Front, c.navy);
    for (float x : {-2.0f, -0.2f})
        b.parts.Quad("Window", {x, h * 0.55f, d * 0.5f + 0.01f}, 1.1f, 1.0f, Facing::Front, P::Glass);
    b.parts.Quad("WindowSide", {w * 0.5f + 0.01f, h * 0.55f, 0}, 1.1f, 1.0f, Facing::Right, P::Glass);
    b.parts.Quad("WindowSide", {-w * 0.5f - 0.01f, h * 0.55f, 0}, 1.1f, 1.0f, Facing::Left, P::Glass);
}

// A shop: a flat-roofed block with a shop window, an awning and a sign board.
void BuildPropShop(PropBuild& b) {
    const auto& c = PropPalette();
    Color wall = b.variant % 2 ? c.facadeCool : c.facadeWarm;
    float w = 8, d = 7, h = 4.2f;
    b.parts.Box("Walls", {0, h * 0.5f, 0}, {w, h, d}, wall);
    b.parts.Box("RoofEdge", {0, h + 0.1f, 0}, {w + 0.2f, 0.2f, d + 0.2f}, c.well);
    b.parts.Quad("ShopWindow", {-0.8f, 1.4f, d * 0.5f + 0.01f}, 4.6f, 2.0f, Facing::Front, P::Glass);
    b.parts.Quad("Door", {2.6f, 1.1f, d * 0.5f + 0.01f}, 1.1f, 2.2f, Facing::Front, c.navy);
    Color awning = b.variant % 3 == 2 ? c.signBlue : (b.variant % 2 ? c.accent : HexColor("#D9534F"));
    b.parts.Turned(b.parts.Box("Awning", {0, 2.75f, d * 0.5f + 0.55f}, {w * 0.9f, 0.08f, 1.2f}, awning),
                   {-18, 0, 0});
    b.parts.Box("SignBoard", {0, 3.6f, d * 0.5f + 0.06f}, {w * 0.6f, 0.6f, 0.1f}, c.navy);
    b.parts.Quad("SignText", {0, 3.6f, d * 0.5f + 0.12f}, w * 0.45f, 0.18f, Facing::Front, c.light);
}

// The street lamp of the showcase: a pole, an arm over the road (-x), a glowing head and its light.
void BuildPropLampPost(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Cylinder("Pole", {0, 2.8f, 0}, 0.2f, 5.6f, 10, c.pole, true);
    b.parts.Box("Arm", {-0.9f, 5.55f, 0}, {1.9f, 0.12f, 0.16f}, c.pole);
    engine::MeshRenderer* head = b.parts.Box("Head", {-1.7f, 5.45f, 0}, {0.7f, 0.18f, 0.4f}, c.lampHead);
    head->emissionColor = c.lampGlow;
    engine::GameObject* lamp = b.parts.Group("Lamp", {-1.8f, 5.0f, 0});
    auto* light = lamp->AddComponent<engine::Light>();
    light->type = engine::Light::Type::Point;
    light->color = c.lampLight;
    light->intensity = 1.7f;
    light->range = 15;
}

// Posts every two units and two rails along z.
void BuildPropFence(PropBuild& b) {
    const auto& c = PropPalette();
    float length = b.LengthOr(6);
    int posts = std::max(2, static_cast<int>(std::round(length / 2)) + 1);
    for (int i = 0; i < posts; ++i) {
        float z = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.parts.Box("Post", {0, 0.55f, z}, {0.12f, 1.1f, 0.12f}, c.wall);
    }
    for (float y : {0.45f, 0.9f}) b.parts.Box("Rail", {0, y, 0}, {0.06f, 0.12f, length}, c.wall);
}

void BuildPropBench(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Box("Seat", {0, 0.45f, 0}, {1.8f, 0.08f, 0.45f}, c.wood);
    b.parts.Box("Back", {0, 0.78f, -0.2f}, {1.8f, 0.35f, 0.06f}, c.wood);
    for (float x : {-0.75f, 0.75f}) b.parts.Box("Legs", {x, 0.35f, -0.05f}, {0.08f, 0.7f, 0.5f}, c.pole);
}

// A shelter facing +z: roof, glass back, a bench inside and the stop's sign on a pole.
void BuildPropBusStop(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Box("Roof", {0, 2.5f, 0}, {3.4f, 0.12f, 1.6f}, c.well);
    for (float x : {-1.6f, 1.6f}) b.parts.Box("Post", {x, 1.25f, -0.65f}, {0.1f, 2.5f, 0.1f}, c.pole);
    b.parts.Box("BackGlass", {0, 1.35f, -0.7f}, {3.2f, 1.9f, 0.04f}, Color{P::Glass.r, P::Glass.g, P::Glass.b, 0.7f});
    b.parts.Box("Seat", {0, 0.45f, -0.4f}, {2.4f, 0.08f, 0.4f}, c.wood);
    b.parts.Cylinder("SignPole", {2.2f, 1.3f, 0.5f}, 0.08f, 2.6f, 6, c.pole, true);
    b.parts.Box("Sign", {2.2f, 2.6f, 0.5f}, {0.6f, 0.6f, 0.06f}, c.signBlue);
    b.parts.Quad("SignMark", {2.2f, 2.6f, 0.54f}, 0.3f, 0.3f, Facing::Front, c.light);
}

void BuildPropTrashCan(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Cylinder("Can", {0, 0.45f, 0}, 0.55f, 0.9f, 8, c.well, true);
    b.parts.Cylinder("Lid", {0, 0.93f, 0}, 0.62f, 0.06f, 8, c.pole, true);
    b.parts.Quad("Band", {0, 0.6f, 0.28f}, 0.3f, 0.1f, Facing::Front, c.accent);
}

// A motorway guard rail: posts every 2 units and the rail along z.
void BuildPropGuardRail(PropBuild& b) {
    const auto& c = PropPalette();
    float length = b.LengthOr(8);
    int posts = std::max(2, static_cast<int>(std::round(length / 2)) + 1);
    for (int i = 0; i < posts; ++i) {
        float z = -length * 0.5f + length * static_cast<float>(i) / static_cast<float>(posts - 1);
        b.parts.Box("Post", {0, 0.38f, z}, {0.1f, 0.76f, 0.1f}, c.rail);
    }
    b.parts.Box("Rail", {-0.08f, 0.6f, 0}, {0.06f, 0.32f, length}, c.rail);
}

// A billboard on two poles, its board facing +z.
void BuildPropBillboard(PropBuild& b) {
    const auto& c = PropPalette();
    for (float x : {-1.8f, 1.8f}) b.parts.Cylinder("Pole", {x, 2.0f, -0.1f}, 0.18f, 4.0f, 6, c.pole, true);
    b.parts.Box("Board", {0, 4.5f, 0}, {6.0f, 3.0f, 0.16f}, c.light);
    Color panel = b.variant % 2 ? c.accent : c.signBlue;
    b.parts.Quad("Panel", {-0.6f, 4.5f, 0.09f}, 4.2f, 2.4f, Facing::Front, panel);
    b.parts.Quad("Stripe", {2.2f, 4.5f, 0.09f}, 1.0f, 2.4f, Facing::Front, b.variant % 2 ? c.navy : c.accent);
}

// A traffic cone: a dark foot and the body narrowing in steps, with a white band.
void BuildPropCone(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Box("Foot", {0, 0.03f, 0}, {0.44f, 0.06f, 0.44f}, c.well);
    struct Step {
        const char* name;
        float diameter, bottom, height;
        bool band;
    };
    const Step steps[] = {{"Body", 0.34f, 0.06f, 0.18f, false},
                          {"Band", 0.27f, 0.24f, 0.14f, true},
                          {"Upper", 0.2f, 0.38f, 0.16f, false},
                          {"Tip", 0.12f, 0.54f, 0.14f, false}};
    for (const Step& s : steps)
        b.parts.Cylinder(s.name, {0, s.bottom + s.height * 0.5f, 0}, s.diameter, s.height, 8,
                         s.band ? c.light : c.cone, true);
}

// Noise wall panels between posts, 3.5 high, along z.
void BuildPropNoiseWall(PropBuild& b) {
    const auto& c = PropPalette();
    float length = b.LengthOr(8);
    int panels = std::max(1, static_cast<int>(std::round(length / 4)));
    // The end posts stand within the length, so walls placed end to end meet without overlap.
    float step = (length - 0.3f) / static_cast<float>(panels);
    for (int i = 0; i <= panels; ++i)
        b.parts.Box("Post", {0, 1.8f, -length * 0.5f + 0.15f + step * static_cast<float>(i)}, {0.3f, 3.6f, 0.3f},
                    c.pole);
    b.parts.Box("Panels", {0, 1.75f, 0}, {0.2f, 3.5f, length}, c.facadeCool);
    b.parts.Box("Cap", {0, 3.55f, 0}, {0.3f, 0.1f, length}, c.barrier);
}

// A gantry across the road, spanning `length` towards -x from its right post, with two blue
// direction boards facing +z (the traffic that comes towards the prop's front reads them).
void BuildPropGantrySign(PropBuild& b) {
    const auto& c = PropPalette();
    float span = b.LengthOr(16);
    float beamY = 6.2f;
    for (float x : {0.0f, -span})
        b.parts.Box("Post", {x, beamY * 0.5f, 0}, {0.4f, beamY, 0.4f}, c.rail);
    b.parts.Box("Beam", {-span * 0.5f, beamY, 0}, {span + 0.4f, 0.5f, 0.5f}, c.rail);
    float board = std::min(4.6f, span * 0.4f);
    for (int i = 0; i < 2; ++i) {
        float x = -span * (i == 0 ? 0.28f : 0.72f);
        b.parts.Box("Board", {x, beamY + 0.1f, 0.3f}, {board, 1.9f, 0.12f}, c.signBlue);
        b.parts.Quad("Arrow", {x - board * 0.3f, beamY - 0.2f, 0.37f}, 0.25f, 0.9f, Facing::Front, c.light);
        for (float y : {beamY + 0.55f, beamY + 0.15f})
            b.parts.Quad("Text", {x + board * 0.08f, y, 0.37f}, board * 0.6f, 0.16f, Facing::Front, c.light);
    }
}

// The roadside speed camera: a pole, a housing whose lens looks along +z and the beam it
// measures with, shown while it measures.
void BuildPropSpeedCamera(PropBuild& b) {
    const auto& c = PropPalette();
    b.parts.Cylinder("Pole", {0, 1.6f, 0}, 0.14f, 3.2f, 8, c.pole, true);
    engine::GameObject* housing = b.parts.Group("Housing", {0, 3.35f, 0});
    b.parts.Box("Case", {0, 0, 0}, {0.42f, 0.36f, 0.6f}, c.lampHead, housing->transform());
    b.parts.Box("Hood", {0, 0.2f, 0.05f}, {0.5f, 0.05f, 0.75f}, c.well, housing->transform());
    b.parts.Quad("Lens", {0, -0.02f, 0.31f}, 0.24f, 0.2f, Facing::Front, P::Glass, housing->transform());
    b.parts.Quad("Flash", {0, 0.12f, 0.31f}, 0.3f, 0.05f, Facing::Front, c.accent, housing->transform());
    AddMeasuringBeam(b.parts, {0, 3.33f, 0.31f}, 24);
}

using PropKindBuilder = void (*)(PropBuild&);

const std::map<std::string, PropKindBuilder>& PropKindBuilders() {
    static const std::map<std::string, PropKindBuilder> builders = {
        {"tree", BuildPropTree},           {"bush", BuildPropBush},
        {"house", BuildPropHouse},         {"shop", BuildPropShop},
        {"lamp_post", BuildPropLampPost},  {"fence", BuildPropFence},
        {"bench", BuildPropBench},         {"bus_stop", BuildPropBusStop},
        {"trash_can", BuildPropTrashCan},  {"guard_rail", BuildPropGuardRail},
        {"billboard", BuildPropBillboard}, {"cone", BuildPropCone},
        {"noise_wall", BuildPropNoiseWall}, {"gantry_sign", BuildPropGantrySign},
        {"speed_camera", BuildPropSpeedCamera}};
    return builders;
}

}  // namespace

bool BuildProp(const std::string& kind, PropBuild& b) {
    auto it = PropKindBuilders().find(kind);
    if (it == PropKindBuilders().end()) return false;
    it->second(b);
    return true;
}
