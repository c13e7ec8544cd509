// The road layout's crossings with traffic lights (a head and a stop line for each direction,
// stop bars, the switch box) and the pedestrians' waypoints along both pavements.
#include <algorithm>

#include "platform/animation/animator.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh.h"
#include "traffic/RoadLayout.h"
#include "traffic/RoadProps.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/LightModels.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "traffic/pedestrians/NavPoint.h"

using engine::Vec3;

namespace {

// Where the pieces of a crossing stand, from the middle of its zebra along the traffic's way.
constexpr float kCrossingHeadBefore = 6.5f;     // the light head, at the kerb
constexpr float kCrossingStopLineBefore = 9;    // the stop line trigger's middle
constexpr float kCrossingStopBarBefore = 6.6f;  // the painted stop bar
constexpr float kCrossingPointFromKerb = 2.0f;  // the crossing points keep their spread on the pavement

engine::GameObject* CrossingObject(const std::string& name, Vec3 position, float yaw, engine::Transform* parent) {
    engine::GameObject* o = engine::World::Current().CreateObject(name);
    o->transform()->SetParent(parent, false);
    o->transform()->localPosition = position;
    o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
    return o;
}

TrafficLightController* PlaceLightHead(const std::string& name, Vec3 position, float yaw, engine::Transform* parent) {
    engine::GameObject* head = CrossingObject(name, position, yaw, parent);
    traffic::BuildTrafficLightHeadModel(ModelParts(head->transform()));
    auto* animator = head->AddComponent<engine::Animator>();
    animator->controller = "TrafficLight";
    auto* controller = head->AddComponent<TrafficLightController>();
    controller->redLight = head->transform()->Find("RedLight")->gameObject();
    return controller;
}

void PlaceStopLine(const std::string& name, TrafficLightController* head, float x, float width, float z, float yaw,
                   engine::Transform* parent) {
    engine::GameObject* line = CrossingObject(name, {x, 1, z}, yaw, parent);
    line->tag = traffic::kTrafficLightTag;
    auto* box = line->AddComponent<engine::BoxCollider>();
    box->isTrigger = true;
    box->size = {width, 2, 1};
    line->AddComponent<TrafficLightStopLineController>()->trafficLightController = head;
}

}  // namespace

void RoadLayout::BuildCrossingsWithLights(engine::Transform* parent) {
    if (crossingsWithLights.empty()) return;
    engine::Transform* group = engine::World::Current().CreateObject("Crossings")->transform();
    group->SetParent(parent, false);
    const float kerb = PavementHeight();
    const float innerRight = medianWidth / 2, innerLeft = -medianWidth / 2;
    auto bars = std::make_shared<engine::Mesh>();
    for (size_t i = 0; i < crossingsWithLights.size(); ++i) {
        const RoadCrossing& c = crossingsWithLights[i];
        // Names tell the pieces apart for the console: "Stop Line Passing", "... Oncoming 2".
        const std::string number = i == 0 ? "" : " " + std::to_string(i + 1);
        if (PassingLaneCount() > 0) {
            TrafficLightController* head = PlaceLightHead("Traffic Light Head Passing" + number,
                                                          {RightEdge() + 0.5f, kerb, c.z - kCrossingHeadBefore}, 180, group);
            PlaceStopLine("Stop Line Passing" + number, head, (innerRight + RightEdge()) / 2, RightEdge() - innerRight, c.z - kCrossingStopLineBefore, 0,
                          group);
            traffic::AppendBox(*bars, {(innerRight + RightEdge()) / 2, 0.012f, c.z - kCrossingStopBarBefore},
                               {RightEdge() - innerRight - 0.4f, 0.024f, 0.4f});
        }
        if (OncomingLaneCount() > 0) {
            TrafficLightController* head = PlaceLightHead("Traffic Light Head Oncoming" + number,
                                                          {LeftEdge() - 0.5f, kerb, c.z + kCrossingHeadBefore}, 0, group);
            PlaceStopLine("Stop Line Oncoming" + number, head, (innerLeft + LeftEdge()) / 2, innerLeft - LeftEdge(), c.z + kCrossingStopLineBefore, 180,
                          group);
            traffic::AppendBox(*bars, {(innerLeft + LeftEdge()) / 2, 0.012f, c.z + kCrossingStopBarBefore},
                               {innerLeft - LeftEdge() - 0.4f, 0.024f, 0.4f});
        }
        if (c.switchBox) {
            engine::GameObject* box =
                CrossingObject("Traffic Light Switcher" + number, {RightEdge() + 1.0f, kerb, c.z + c.switchBoxOffset}, 180, group);
            box->tag = traffic::kTrafficLightSwitcherTag;
            traffic::BuildSwitchBoxModel(ModelParts(box->transform()));
            // Generous to the finger: the box is small on a phone's screen.
            auto* collider = box->AddComponent<engine::BoxCollider>();
            collider->center = {0, 1.2f, 0};
            collider->size = {2.4f, 2.8f, 2.4f};
            box->AddComponent<engine::Animator>()->controller = "TrafficLightSwitcher";
            box->AddComponent<TrafficLigthSwitcher>();
        }
    }
    traffic::AddMeshObject("Stop Bars", bars, engine::ParseColor("#E9E4D6"), group);
}

void RoadLayout::BuildPedestrianWaypoints(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* ways = world.CreateObject("Pedestrian Ways")->transform();
    ways->SetParent(parent, false);
    const float y = PavementHeight();
    const float from = std::max(pedestriansFrom, -length / 2), to = std::min(pedestriansTo, length / 2);
    std::vector<engine::TemplateRef> templates;
    for (const std::string& k : pedestrianKinds) templates.push_back({"Pedestrians/" + k});

    for (int side : {1, 2}) {
        const bool right = side == 1;
        const float x = PavementWalkX(right);
        auto point = [&](const std::string& name, float px, float z, float yaw) {
            engine::GameObject* o = world.CreateObject(name);
            o->tag = traffic::kNavPointTag;
            o->transform()->SetParent(ways, false);
            o->transform()->localPosition = {px, y, z};
            o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
            auto* nav = o->AddComponent<NavPoint>();
            nav->side = side;
            nav->pedestrians = templates;
            return nav;
        };
        if (pedestrians && to > from) {
            for (auto [z, yaw] : {std::pair{from, 0.0f}, std::pair{to, 180.0f}}) {
                NavPoint* spawn = point("NavPoint Spawner", x, z, yaw);
                spawn->spawner = true;
                spawn->minDelay = pedestrianMinDelay;
                spawn->maxDelay = pedestrianMaxDelay;
            }
            for (float z = from + navPointEvery; navPointEvery > 0 && z < to - navPointEvery * 0.5f; z += navPointEvery)
                point("NavPoint", x, z, 0);
        }
        for (float z : dropOffPoints) point("NavPoint", x, z, 0);
        for (const RoadCrossing& c : crossingsWithLights) {
            float edge = right ? RightEdge() : LeftEdge();
            float cx = right ? std::max(x, edge + kCrossingPointFromKerb) : std::min(x, edge - kCrossingPointFromKerb);
            NavPoint* crossing = point("NavPoint Crossing", cx, c.z, 0);
            crossing->crossroadsPoint = true;
            crossing->chanceToCrossStreet = c.chanceToCrossStreet;
        }
    }
}
