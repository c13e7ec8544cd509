// Builders of the light head and the switch box.
#include "traffic/lights/LightModels.h"

#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"

namespace traffic {

namespace {

namespace P = ModelPalette;

// Builds the traffic light head, its stop line and the switch box from simple shapes in one shared
// set of colours. The Create functions place an object with LightPiece and then add the tags,
// colliders, animators and controllers each one needs; for the head and the box they also have a
// model builder fill in the shapes. The head comes first, since CreateStopLine stores the
// controller that CreateTrafficLightHead returns. Head and box both start out showing green.
struct LightColours {
    engine::Color pole = HexColor("#5A6070");
    engine::Color housing = HexColor("#2B2F3A");
    engine::Color darkLens = HexColor("#3B4050");
    engine::Color red = HexColor("#D9534F");
    engine::Color redGlow = HexColor("#E03A36");
    engine::Color green = HexColor("#3AA6A0");
    engine::Color greenGlow = HexColor("#3AA6A0");
    engine::Color box = HexColor("#9AA3B5");
    engine::Color boxDoor = HexColor("#B8C4D6");
    engine::Color plinth = HexColor("#3B4050");
    engine::Color accent = HexColor("#F2A541");
};

// Made on the first call and then shared by both model builders.
const LightColours& LightPalette() {
    static const LightColours c;
    return c;
}

// A lamp is a square facing front whose emission colour makes it glow. It is returned so that the
// caller can hide it.
engine::MeshRenderer* LitLamp(const ModelParts& parts, const char* name, engine::Vec3 at, float size,
                              engine::Color color, engine::Color glow) {
    engine::MeshRenderer* lamp = parts.Quad(name, at, size, size, Facing::Front, color);
    lamp->emissionColor = glow;
    return lamp;
}

// The piece is created in its parent's scene. Position and yaw are set as local values after
// parenting, so they are relative to the parent; without one they are relative to the world.
engine::GameObject* LightPiece(const std::string& name, engine::Vec3 position, float yaw, engine::Transform* parent) {
    engine::GameObject* o = engine::World::Current().CreateObject(name, parent ? parent->gameObject()->scene() : nullptr);
    if (parent) o->transform()->SetParent(parent, false);
    o->transform()->localPosition = position;
    o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
    return o;
}

}  // namespace

void BuildTrafficLightHeadModel(const ModelParts& parts) {
    const auto& c = LightPalette();
    parts.Cylinder("Pole", {0, 1.75f, 0}, 0.16f, 3.5f, 8, c.pole, true);
    parts.Bevel("Housing", {0, 3.85f, 0}, {0.56f, 1.2f, 0.36f}, c.housing);
    parts.Box("Visor", {0, 4.5f, 0.12f}, {0.66f, 0.06f, 0.5f}, c.housing);
    // The lenses sit 0.28 above and below the housing's centre at 3.85. The housing is 0.36 deep,
    // so its face lies at 0.18; the lenses at 0.19 and the lamps at 0.20 each stand slightly in
    // front of what is behind them, as surfaces in one plane would flicker.
    const float redY = 4.13f, greenY = 3.57f, front = 0.19f;
    parts.Quad("RedLens", {0, redY, front}, 0.38f, 0.38f, Facing::Front, c.darkLens);
    parts.Quad("GreenLens", {0, greenY, front}, 0.38f, 0.38f, Facing::Front, c.darkLens);
    // The red lamp starts hidden and the green one showing. CreateTrafficLightHead finds this part
    // by the name "RedLight", so the two names must change together.
    LitLamp(parts, "RedLight", {0, redY, front + 0.01f}, 0.38f, c.red, c.redGlow)->gameObject()->SetActive(false);
    LitLamp(parts, "GreenLight", {0, greenY, front + 0.01f}, 0.38f, c.green, c.greenGlow);
}

void BuildSwitchBoxModel(const ModelParts& parts) {
    const auto& c = LightPalette();
    parts.Box("Plinth", {0, 0.1f, 0}, {1.0f, 0.2f, 0.7f}, c.plinth);
    parts.Bevel("Cabinet", {0, 0.95f, 0}, {0.9f, 1.5f, 0.55f}, c.box);
    // The cabinet's face lies at 0.275, half its depth of 0.55, so the door at 0.28 and the stripe
    // at 0.285 are layered just in front of it.
    parts.Quad("Door", {0, 0.9f, 0.28f}, 0.7f, 1.15f, Facing::Front, c.boxDoor);
    parts.Quad("Stripe", {0, 1.55f, 0.285f}, 0.7f, 0.1f, Facing::Front, c.accent);
    // The lever on the door swings over when the box switches.
    engine::GameObject* lever = parts.Group("Lever", {0.18f, 1.0f, 0.3f});
    // Handle and knob are placed relative to the lever group, so turning the group swings both
    // about its origin. The handle ends at about 0.29, where the knob, centred at 0.3, caps it.
    parts.Box("Handle", {0, 0.14f, 0.04f}, {0.07f, 0.3f, 0.07f}, P::Bumper, lever->transform());
    parts.Box("Knob", {0, 0.3f, 0.04f}, {0.12f, 0.08f, 0.12f}, c.red, lever->transform());
    lever->transform()->localRotation = engine::Quat::Euler(0, 0, 35);
    // Both lamps have the same place and size, so only one should be active at a time; the red one
    // is hidden at the start.
    engine::MeshRenderer* red = parts.Box("LampRed", {0, 1.82f, 0}, {0.26f, 0.2f, 0.26f}, c.red);
    red->emissionColor = c.redGlow;
    red->gameObject()->SetActive(false);
    parts.Box("LampGreen", {0, 1.82f, 0}, {0.26f, 0.2f, 0.26f}, c.green)->emissionColor = c.greenGlow;
}

TrafficLightController* CreateTrafficLightHead(const std::string& name, engine::Vec3 position, float yaw,
                                               engine::Transform* parent) {
    engine::GameObject* head = LightPiece(name, position, yaw, parent);
    BuildTrafficLightHeadModel(ModelParts(head->transform()));
    head->AddComponent<engine::Animator>()->controller = "TrafficLight";
    auto* controller = head->AddComponent<TrafficLightController>();
    // This needs the finished model: the result of Find is used directly, so the red lamp must
    // already exist under the head.
    controller->redLight = head->transform()->Find("RedLight")->gameObject();
    return controller;
}

engine::GameObject* CreateStopLine(const std::string& name, TrafficLightController* head, engine::Vec3 position,
                                   float width, float yaw, engine::Transform* parent) {
    // The given position is at road level. Raising the object by 1 makes its box, 2 high and
    // centred on it, reach from the road to 2 above.
    engine::GameObject* line = LightPiece(name, position + engine::Vec3{0, 1, 0}, yaw, parent);
    line->tag = kTrafficLightTag;
    // Taps go through it to the road and what lies on it.
    line->layer = engine::Layers::IgnoreRaycast;
    auto* box = line->AddComponent<engine::BoxCollider>();
    // As a trigger the box reports what enters it without stopping it.
    box->isTrigger = true;
    box->size = {width, 2, 1};
    line->AddComponent<TrafficLightStopLineController>()->trafficLightController = head;
    return line;
}

engine::GameObject* CreateSwitchBox(const std::string& name, engine::Vec3 position, float yaw,
                                    engine::Transform* parent) {
    engine::GameObject* box = LightPiece(name, position, yaw, parent);
    box->tag = kTrafficLightSwitcherTag;
    BuildSwitchBoxModel(ModelParts(box->transform()));
    // Generous to the finger: the box is small on a phone's screen.
    auto* collider = box->AddComponent<engine::BoxCollider>();
    // Centred at 1.2 and 2.8 high, the collider reaches from -0.2 to 2.6, well past the lamp's top
    // at 1.92, and its width of 2.4 compares with 0.9 for the cabinet.
    collider->center = {0, 1.2f, 0};
    collider->size = {2.4f, 2.8f, 2.4f};
    box->AddComponent<engine::Animator>()->controller = "TrafficLightSwitcher";
    box->AddComponent<TrafficLigthSwitcher>();
    return box;
}

}  // namespace traffic
