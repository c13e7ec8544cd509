// The crossroad layout's street life: a light head and a stop line on every arm, the pavements'
// waypoints along both sides of every arm with a crossing on its zebra, and bicycles riding
// circles beside the exits.
#include "crossroad/CrossroadStreetLife.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "crossroad/CrossroadLayout.h"
#include "crossroad/CrossroadLights.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/render/mesh_renderer.h"
#include "traffic/RoadProps.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/LightModels.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/pedestrians/MotoSpin.h"
#include "traffic/pedestrians/NavPoint.h"

using engine::Vec3;

namespace {

// The stop line's trigger lies this far before the painted line (its middle): a car entering it
// at the crossroad's speed brakes for half a second and comes to rest before the line, clear of
// the people on the zebra.
constexpr float kStreetLifeStopTriggerBefore = 3.6f;
constexpr float kStreetLifeWalkFromKerb = 2.3f;  // the pavement's walking line
constexpr float kStreetLifeZebraMiddle = 2.0f;   // out from the junction edge
constexpr float kStreetLifeCornerPoint = 0.15f;   // the inner end of a pavement, out from the edge
constexpr float kStreetLifeCornerAside = 2.0f;    // its two ways out, off the walking line
constexpr float kStreetLifePointEvery = 8.0f;
constexpr float kStreetLifeRidingBikeScale = 1.5f;

}  // namespace

namespace crossroad {

Vec3 ArmSite::Point(float along, float across) const {
    return alongZ ? Vec3{across, 0, along} : Vec3{along, 0, across};
}

std::vector<ArmSite> ArmSites(const Geometry& g) {
    std::vector<ArmSite> sites;
    for (const Entry& e : g.entries()) {
        if (std::any_of(sites.begin(), sites.end(), [&](const ArmSite& s) { return s.arm == e.arm; })) continue;
        ArmSite site;
        site.arm = e.arm;
        site.street = &g.streets()[static_cast<size_t>(e.lane.street)];
        site.entries = g.EntriesOf(e.arm);
        site.alongZ = site.street->axis != "x";
        site.inward = e.lane.sign;
        site.stopLine = e.stopLine;
        site.junctionEdge = e.stopLine + static_cast<float>(e.lane.sign) * kStopGap;
        site.streetEnd = e.lane.sign > 0 ? site.street->from : site.street->to;
        site.low = site.street->at - Geometry::HalfLow(*site.street);
        site.high = site.street->at + Geometry::HalfHigh(*site.street);
        float lo = 1e9f, hi = -1e9f;
        for (const Entry* lane : site.entries) {
            lo = std::min(lo, lane->lane.offset - kLaneWidth / 2);
            hi = std::max(hi, lane->lane.offset + kLaneWidth / 2);
        }
        site.entryAcross = (lo + hi) / 2;
        site.entryHalfWidth = (hi - lo) / 2;
        sites.push_back(site);
    }
    return sites;
}

engine::GameObject* AddBicycle(Vec3 localPosition, engine::Transform* parent, bool rider) {
    engine::GameObject* bike = engine::World::Current().CreateObject("Bike Obstacle");
    bike->tag = "Bike Obstacle";
    bike->transform()->SetParent(parent, false);
    bike->transform()->localPosition = localPosition;
    auto* box = bike->AddComponent<engine::BoxCollider>();
    box->center = {0, 0.6f, 0};
    box->size = {0.7f, 1.2f, 1.9f};
    // Two wheels, a frame and the bars.
    for (float z : {-0.6f, 0.6f})
        traffic::AddBoxObject("Wheel", {0, 0.34f, z}, {0.08f, 0.68f, 0.68f}, engine::ParseColor("#1A1D26"), bike->transform());
    traffic::AddBoxObject("Frame", {0, 0.7f, 0}, {0.1f, 0.12f, 1.2f}, engine::ParseColor("#D9534F"), bike->transform());
    traffic::AddBoxObject("Bars", {0, 1.0f, 0.45f}, {0.6f, 0.08f, 0.08f}, engine::ParseColor("#9AA3B5"), bike->transform());
    if (rider) {
        traffic::AddBoxObject("Legs", {0, 0.85f, -0.1f}, {0.34f, 0.5f, 0.3f}, engine::ParseColor("#3B4050"), bike->transform());
        traffic::AddBoxObject("Torso", {0, 1.35f, 0.05f}, {0.5f, 0.6f, 0.42f}, engine::ParseColor("#F2A541"), bike->transform());
        traffic::AddBoxObject("Helmet", {0, 1.8f, 0.1f}, {0.3f, 0.28f, 0.34f}, engine::ParseColor("#D9534F"), bike->transform());
    }
    return bike;
}

}  // namespace crossroad

void CrossroadLayout::BuildLights(const crossroad::Geometry& g, engine::Transform* parent) {
    if (!lights) return;
    engine::GameObject* group = engine::World::Current().CreateObject("Lights");
    group->transform()->SetParent(parent, false);
    auto* crossroadLights = group->AddComponent<CrossroadLights>();
    for (const crossroad::ArmSite& site : crossroad::ArmSites(g)) {
        const crossroad::Entry& outer = *site.entries.back();
        const Vec3 stop = site.Point(site.stopLine, outer.lane.offset);
        // The head stands at the kerb on the right of the stop line and faces the waiting cars.
        TrafficLightController* head = traffic::CreateTrafficLightHead(
            "Traffic Light Head " + site.arm, stop + outer.lane.right * (crossroad::kLaneWidth / 2 + 0.8f),
            outer.Yaw() + 180, group->transform());
        heads_.emplace_back(head);
        const float triggerAlong = site.stopLine - static_cast<float>(site.inward) * kStreetLifeStopTriggerBefore;
        engine::GameObject* line =
            traffic::CreateStopLine("Stop Line " + site.arm, head, site.Point(triggerAlong, site.entryAcross),
                                    site.entryHalfWidth * 2, outer.Yaw(), group->transform());
        CrossroadLights::Arm arm;
        arm.head = head;
        // The heads face the waiting cars, so from above a lamp on the roof tells the colour.
        auto topLamp = [&](const char* name, const char* colour, bool lit) {
            engine::GameObject* lamp = traffic::AddBoxObject(name, {0, 4.62f, 0}, {0.62f, 0.14f, 0.5f},
                                                             engine::ParseColor(colour), head->transform());
            if (auto* mesh = lamp->GetComponent<engine::MeshRenderer>()) mesh->emissionColor = engine::ParseColor(colour);
            lamp->SetActive(lit);
            return lamp;
        };
        arm.topRed = topLamp("TopRed", "#E03A36", false);
        arm.topGreen = topLamp("TopGreen", "#3AA6A0", true);
        arm.stopLine = line->GetComponent<TrafficLightStopLineController>();
        const Vec3 a = site.Point(site.junctionEdge, site.low), b = site.Point(site.Out(crossroad::kStopGap), site.high);
        arm.zebraMinX = std::min(a.x, b.x), arm.zebraMaxX = std::max(a.x, b.x);
        arm.zebraMinZ = std::min(a.z, b.z), arm.zebraMaxZ = std::max(a.z, b.z);
        arm.stopPoint = site.Point(site.stopLine, site.entryAcross);
        arm.inward = outer.lane.heading;
        arm.halfWidth = site.entryHalfWidth;
        crossroadLights->AddArm(arm);
    }
}

void CrossroadLayout::BuildPedestrianWays(const crossroad::Geometry& g, engine::Transform* parent) {
    if (!pedestrians) return;
    auto& world = engine::World::Current();
    engine::Transform* ways = world.CreateObject("Pedestrian Ways")->transform();
    ways->SetParent(parent, false);
    std::vector<engine::TemplateRef> templates;
    for (const std::string& k : pedestrianKinds) templates.push_back({"Pedestrians/" + k});
    int side = 0;
    for (const crossroad::ArmSite& site : crossroad::ArmSites(g)) {
        const float length = std::fabs(site.streetEnd - site.junctionEdge);
        NavPoint* crossings[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k) {
            ++side;
            const float across = k == 0 ? site.low - kStreetLifeWalkFromKerb : site.high + kStreetLifeWalkFromKerb;
            auto point = [&](const std::string& name, float out, float aside = 0) {
                engine::GameObject* o = world.CreateObject(name);
                o->tag = traffic::kNavPointTag;
                o->transform()->SetParent(ways, false);
                o->transform()->localPosition = site.Point(site.Out(out), across + aside);
                auto* nav = o->AddComponent<NavPoint>();
                nav->side = side;
                nav->pedestrians = templates;
                nav->minDelay = pedestrianMinDelay;
                nav->maxDelay = pedestrianMaxDelay;
                return nav;
            };
            // The pavement runs from the arm's far end to the corner, where pedestrians leave as
            // if round it; on the way lies the crossing at the zebra.
            point("NavPoint Spawner " + site.arm, length - 1)->spawner = true;
            for (float out = kStreetLifeZebraMiddle + kStreetLifePointEvery; out < length - 1 - kStreetLifePointEvery / 2;
                 out += kStreetLifePointEvery)
                point("NavPoint " + site.arm, out);
            NavPoint* crossing = point("NavPoint Crossing " + site.arm, kStreetLifeZebraMiddle);
            crossing->crossroadsPoint = true;
            crossing->chanceToCrossStreet = chanceToCrossStreet;
            crossings[k] = crossing;
            // Two ways out at the corner, either side of the walking line beyond the spread of the
            // crossing's standing places: whichever way a pedestrian there faces a little, one of
            // them lies ahead. They only take pedestrians in: one made there would set off across
            // the pavement.
            for (float aside : {-kStreetLifeCornerAside, kStreetLifeCornerAside}) {
                NavPoint* corner = point("NavPoint Corner " + site.arm, kStreetLifeCornerPoint, aside);
                corner->spawner = true;
                corner->currentDelay = std::numeric_limits<float>::max();
            }
        }
        crossings[0]->across = crossings[1];
        crossings[1]->across = crossings[0];
    }
}

void CrossroadLayout::BuildBikeRides(const crossroad::Geometry& g, engine::Transform* parent) {
    if (bikeRides.empty()) return;
    auto& world = engine::World::Current();
    engine::Transform* rides = world.CreateObject("BikeRides")->transform();
    rides->SetParent(parent, false);
    const auto sites = crossroad::ArmSites(g);
    bool clockwise = true;
    for (const std::string& armName : bikeRides) {
        auto site = std::find_if(sites.begin(), sites.end(), [&](const crossroad::ArmSite& s) { return s.arm == armName; });
        if (site == sites.end()) {
            engine::Log::Error("CrossroadLayout: no arm '" + armName + "' for a bike ride");
            continue;
        }
        // The exit lanes lie on the other side of the street's middle from the entry lanes.
        const bool exitLow = site->entryAcross > site->street->at;
        const float kerb = exitLow ? site->low : site->high;
        const float bikeLane = exitLow ? kerb - 1.05f : kerb + 1.05f;
        // Just past the exit's zebra, where the camera above the junction shows it.
        const float out = crossroad::kStopGap + 0.5f + bikeRideRadius;
        engine::GameObject* carrier = world.CreateObject("Bike Ride " + armName);
        carrier->transform()->SetParent(rides, false);
        carrier->transform()->localPosition = site->Point(site->Out(out), bikeLane);
        auto* spin = carrier->AddComponent<MotoSpin>();
        spin->rotationPeriod = bikeRidePeriod;
        spin->rotateClockwise = clockwise;
        clockwise = !clockwise;
        // A bicycle is small beside the cars seen from above the junction: the riding ones are
        // drawn large enough to be watched.
        engine::GameObject* bike = crossroad::AddBicycle({bikeRideRadius, 0, 0}, carrier->transform(), true);
        bike->transform()->localScale = {kStreetLifeRidingBikeScale, kStreetLifeRidingBikeScale, kStreetLifeRidingBikeScale};
    }
}
