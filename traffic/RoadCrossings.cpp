// The road layout's crossings with traffic lights (a head and a stop line for each direction,
// stop bars, the switch box) and the pedestrians' waypoints along both pavements.
#include <algorithm>
#include <cmath>

#include "platform/render/mesh.h"
#include "traffic/RoadLayout.h"
#include "traffic/RoadProps.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/LightModels.h"
#include "traffic/pedestrians/NavPoint.h"

using engine::Vec3;

namespace {

// Where the pieces of a crossing stand, from the middle of its zebra along the traffic's way.
constexpr float kCrossingHeadBefore = 6.5f;     // the light head, at the kerb
// The stop line trigger's middle: a held car brakes for half a second after it enters (about
// 2.5 units at 60 km/h), so its front comes to rest by the stop bar.
constexpr float kCrossingStopLineBefore = 9.5f;
constexpr float kCrossingStopBarBefore = 6.6f;  // the painted stop bar
constexpr float kCrossingPointFromKerb = 2.3f;  // the crossing points keep their spread off the road

}  // namespace

void RoadLayout::BuildCrossingsWithLights(engine::Transform* parent) {
    if (crossingsWithLights.empty()) return;
    engine::Transform* group = engine::World::Current().CreateObject("Crossings")->transform();
    group->SetParent(parent, false);
    const float kerb = RoadsideLift();
    const float innerRight = medianWidth / 2, innerLeft = -medianWidth / 2;
    auto bars = std::make_shared<engine::Mesh>();
    for (size_t i = 0; i < crossingsWithLights.size(); ++i) {
        const RoadCrossing& c = crossingsWithLights[i];
        // Names tell the pieces apart for the console: "Stop Line Passing", "... Oncoming 2".
        const std::string number = i == 0 ? "" : " " + std::to_string(i + 1);
        // Each direction: the head at its kerb before the zebra, facing the cars; the stop line
        // across its lanes; the painted bar the cars stop at.
        struct Direction {
            const char* name;
            bool present;
            float kerbX, inner, outer, ahead, yaw;
        } directions[] = {{"Passing", PassingLaneCount() > 0, RightEdge() + 0.5f, innerRight, RightEdge(), 1, 0},
                          {"Oncoming", OncomingLaneCount() > 0, LeftEdge() - 0.5f, innerLeft, LeftEdge(), -1, 180}};
        for (const Direction& d : directions) {
            if (!d.present) continue;
            float middle = (d.inner + d.outer) / 2, width = std::fabs(d.outer - d.inner);
            TrafficLightController* head =
                traffic::CreateTrafficLightHead(std::string("Traffic Light Head ") + d.name + number,
                                                {d.kerbX, kerb, c.z - d.ahead * kCrossingHeadBefore}, d.yaw + 180, group);
            traffic::CreateStopLine(std::string("Stop Line ") + d.name + number, head,
                                    {middle, 0, c.z - d.ahead * kCrossingStopLineBefore}, width, d.yaw, group);
            traffic::AppendBox(*bars, {middle, 0.012f, c.z - d.ahead * kCrossingStopBarBefore}, {width - 0.4f, 0.024f, 0.4f});
        }
        if (c.switchBox)
            traffic::CreateSwitchBox("Traffic Light Switcher" + number, {RightEdge() + 1.0f, kerb, c.z + c.switchBoxOffset},
                                     180, group);
    }
    traffic::AddMeshObject("Stop Bars", bars, engine::ParseColor("#E9E4D6"), group);
}

void RoadLayout::BuildPedestrianWaypoints(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* ways = world.CreateObject("Pedestrian Ways")->transform();
    ways->SetParent(parent, false);
    const float y = RoadsideLift();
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
            NavPoint* crossing =
                point("NavPoint Crossing", right ? edge + kCrossingPointFromKerb : edge - kCrossingPointFromKerb, c.z, 0);
            crossing->crossroadsPoint = true;
            crossing->chanceToCrossStreet = c.chanceToCrossStreet;
        }
    }
}
