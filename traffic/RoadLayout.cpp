// The road layout: turns the scene's short description of a road into its objects at load.
#include "traffic/RoadLayout.h"
#include "traffic/RoadLook.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "platform/scene_manager.h"
#include "traffic/CarRemover.h"
#include "traffic/CarSpawner.h"
#include "traffic/RoadProps.h"
#include "traffic/TrafficTags.h"

using engine::Vec3;

namespace {


constexpr float kMarkingWidth = 0.16f;
// Marking boxes are centred at half this height, so they rest on the asphalt at 0 and their tops
// clear the bus lane's 0.006.
constexpr float kMarkingTop = 0.02f;
// How far past each end of the road the removers stand. Surfaces and markings run another 20 units
// beyond that, 34 past each end.
constexpr float kRemoverMargin = 14;

engine::Color Hex(const char* hex) {
    return engine::ParseColor(hex);
}

// Stable per-road pseudo-random offsets, so props do not move from one load to the next and do
// not draw from the game's random source.
float LayoutJitter(int index, float amount) {
    // The unsigned multiplication wraps by definition, so the same index gives the same value on
    // each load.
    uint32_t h = static_cast<uint32_t>(index) * 2654435761u;
    // Folds the high bits into the low ones, which the remainder below depends on.
    h ^= h >> 13;
    // Maps 0..999 onto -1..1 before scaling. Index 1 leaves a remainder of 290, so an amount of 2
    // gives about -0.84.
    return (static_cast<float>(h % 1000) / 999.0f * 2 - 1) * amount;
}

}  // namespace

// The quoted strings are the names handed to the reflection layer, so renaming a member need not
// change its string.
RW_STRUCT(RoadLane) {
    r.Field("passingLane", &RoadLane::passingLane)
        .Field("lineNumber", &RoadLane::lineNumber)
        .Field("isBusLane", &RoadLane::isBusLane)
        .Field("edgeLine", &RoadLane::edgeLine)
        .Field("excludeCarTypes", &RoadLane::excludeCarTypes)
        .Field("lineSpeedMin", &RoadLane::lineSpeedMin)
        .Field("lineSpeedMax", &RoadLane::lineSpeedMax)
        .Field("lineDelayMin", &RoadLane::lineDelayMin)
        .Field("lineDelayMax", &RoadLane::lineDelayMax);
}

RW_STRUCT(RoadPropRow) {
    r.Field("kind", &RoadPropRow::kind)
        .Field("side", &RoadPropRow::side)
        .Field("offset", &RoadPropRow::offset)
        .Field("from", &RoadPropRow::from)
        .Field("to", &RoadPropRow::to)
        .Field("every", &RoadPropRow::every)
        .Field("jitter", &RoadPropRow::jitter);
}

RW_STRUCT(RoadCrossing) {
    r.Field("z", &RoadCrossing::z)
        .Field("switchBox", &RoadCrossing::switchBox)
        .Field("switchBoxOffset", &RoadCrossing::switchBoxOffset)
        .Field("chanceToCrossStreet", &RoadCrossing::chanceToCrossStreet);
}

RW_STRUCT(RoadSpot) {
    r.Field("name", &RoadSpot::name).Field("position", &RoadSpot::position).Field("yaw", &RoadSpot::yaw);
}

int RoadLayout::PassingLaneCount() const {
    return static_cast<int>(std::count_if(lanes.begin(), lanes.end(), [](const RoadLane& l) { return l.passingLane; }));
}

int RoadLayout::OncomingLaneCount() const {
    // Whatever is not a passing lane counts as oncoming, so the two counts add up to the number of
    // lanes.
    return static_cast<int>(lanes.size()) - PassingLaneCount();
}

// Line numbers start at 1 beside the middle and grow outwards; the half lane taken off gives the
// lane's centre. With a median of 2, passing lane 2 lies at 1 plus one and a half lane widths, and
// oncoming lane 2 at the same distance on the negative side.
float RoadLayout::LaneX(const RoadLane& lane) const {
    float fromCentre = medianWidth / 2 + (static_cast<float>(lane.lineNumber) - 0.5f) * traffic::kLaneWidth;
    return lane.passingLane ? fromCentre : -fromCentre;
}

// Works from the number of lanes, not their highest line number, so each direction must be
// numbered 1, 2, 3 without gaps or repeats for LaneX to stay inside the edges.
float RoadLayout::RightEdge() const {
    return medianWidth / 2 + static_cast<float>(PassingLaneCount()) * traffic::kLaneWidth;
}

float RoadLayout::LeftEdge() const {
    int oncoming = OncomingLaneCount();
    // On a one-way road the left edge is the median's far side, or 0 when there is no median.
    return oncoming > 0 ? -(medianWidth / 2 + static_cast<float>(oncoming) * traffic::kLaneWidth) : -medianWidth / 2;
}

float RoadLayout::PavementWalkX(bool rightSide) const {
    // Clear of the lamp posts and trash cans at the kerb and of the patrol car beyond them.
    float fromEdge = pavementWalk > 0 ? pavementWalk : 3.4f;
    // The distance is measured outwards from the road's edge; a pavementWalk of zero or less
    // selects the default of 3.4.
    return rightSide ? RightEdge() + fromEdge : LeftEdge() - fromEdge;
}

// Only a kerb raises what stands beside the road; for other edge kinds kerbHeight is the height of
// the barrier and the ground stays at 0. BuildZones, BuildProps and BuildSpots work out the same
// lift inline, so a change here has to be made there too.
float RoadLayout::RoadsideLift() const {
    const RoadLook& look = LookOf(kind);
    return look.edgeKind == "kerb" ? look.kerbHeight : 0;
}

// The driver shares go into the settings before Build activates the new objects. The scene's own
// speed comes from the dictionary row whose patrol_scene matches the scene's name; without a
// dictionary or a matching row, baseSpeed keeps the value it had.
void RoadLayout::Awake() {
    if (G::O && G::O->Dictionary) {
        engine::Scene* scene = gameObject()->scene();
        std::string name = scene ? scene->name : "";
        if (auto row = G::O->Dictionary->Find<DictTypes::scene_matching>(
                [&](const DictTypes::scene_matching& m) { return m.patrol_scene == name; }))
            baseSpeed = row->base_speed;
    }
    ApplyDriverShares();
    Build();
}

// A negative share means the road leaves that setting alone, while 0 is a real override. The
// settings are shared by the whole game, so the old value is saved before it is overwritten and
// OnDestroy can put it back.
void RoadLayout::ApplyDriverShares() {
    if (!G::O || !G::O->Settings) return;
    if (crossesLine >= 0) {
        // Must come before the assignment below, or the road's own share would be saved as the old
        // one.
        savedCrossesLine_ = G::O->Settings->crossesLine;
        G::O->Settings->crossesLine = crossesLine;
    }
    if (speeding >= 0) {
        savedSpeeding_ = G::O->Settings->speeding;
        G::O->Settings->speeding = speeding;
    }
}

void RoadLayout::OnDestroy() {
    // The road's shares last only while it is loaded.
    if (!G::O || !G::O->Settings) return;
    // Saved values follow the same convention as the shares: below zero means there is nothing to
    // put back.
    if (savedCrossesLine_ >= 0) G::O->Settings->crossesLine = savedCrossesLine_;
    if (savedSpeeding_ >= 0) G::O->Settings->speeding = savedSpeeding_;
}

// Gathers the whole road under one "Built" object. The parts are made between BeginBuild and
// EndBuild, then activated together, and FitRoadsideProps runs last because it works on the
// finished tree. The parts pass no results to each other: each derives its positions from the
// layout's fields and the same lane and edge helpers, so those helpers keep surfaces, spawners and
// props in line.
void RoadLayout::Build() {
    auto& world = engine::World::Current();
    world.BeginBuild();
    engine::GameObject* built = world.CreateObject("Built", gameObject()->scene());
    built->transform()->SetParent(transform(), false);
    // Positions in the Build methods are local to this root: x runs across the road from its
    // middle, y is up, and z runs along it with 0 halfway.
    engine::Transform* root = built->transform();
    BuildSurfaces(root);
    BuildMarkings(root);
    BuildSpawnersAndRemovers(root);
    BuildZones(root);
    BuildProps(root);
    BuildSpots(root);
    BuildPedestrianWaypoints(root);
    BuildCrossingsWithLights(root);
    world.EndBuild();
    world.Activate(built);
    FitRoadsideProps(root);
}

void RoadLayout::BuildSurfaces(engine::Transform* parent) {
    const RoadLook& look = LookOf(kind);
    float right = RightEdge(), left = LeftEdge();
    float width = right - left;
    float verge = 120;
    engine::Transform* surfaces = engine::World::Current().CreateObject("Surfaces")->transform();
    surfaces->SetParent(parent, false);

    // Here y is the height of the slab's top: the box is 0.1 thick and centred 0.05 lower. A road
    // of length 200 gets slabs 268 long, so the ground does not stop at the removers.
    auto plane = [&](const std::string& name, float x0, float x1, float y, const char* color) {
        auto mesh = std::make_shared<engine::Mesh>();
        traffic::AppendBox(*mesh, {(x0 + x1) / 2, y - 0.05f, 0}, {x1 - x0, 0.1f, length + 2 * kRemoverMargin + 40});
        traffic::AddMeshObject(name, mesh, Hex(color), surfaces);
    };
    // Asphalt of each direction; a median between them when the road has one.
    if (medianWidth > 0) {
        // With a median the asphalt is laid in two strips. The oncoming strip is skipped on a
        // one-way road, where it would have no width.
        plane("Asphalt", medianWidth / 2, right, 0, look.asphalt);
        if (OncomingLaneCount() > 0) plane("Asphalt", left, -medianWidth / 2, 0, look.asphalt);
        plane("Median", -medianWidth / 2, medianWidth / 2, 0.12f, look.median);
    } else {
        plane("Asphalt", left, right, 0, look.asphalt);
    }
    for (const RoadLane& lane : lanes)
        if (lane.isBusLane) {
            // The coloured strip stops 0.1 short of the lane's sides and lies 0.006 above the
            // asphalt, since two surfaces at the same height would flicker.
            float x = LaneX(lane);
            plane("BusLane", x - traffic::kLaneWidth / 2 + 0.1f, x + traffic::kLaneWidth / 2 - 0.1f, 0.006f, look.busLane);
        }
    // Pavement or shoulder just outside each edge, then the verge.
    float lift = look.edgeKind == "kerb" ? look.kerbHeight : -0.02f;
    // Without a kerb the roadside lies 0.02 below the asphalt, and the verge is 0.01 lower still.
    // With a kerb of 0.15 they lie at 0.15 and 0.14.
    plane("Roadside", right, right + look.roadsideWidth, lift, look.roadside);
    plane("Roadside", left - look.roadsideWidth, left, lift, look.roadside);
    plane("Verge", right + look.roadsideWidth, right + look.roadsideWidth + verge, lift - 0.01f, look.verge);
    plane("Verge", left - look.roadsideWidth - verge, left - look.roadsideWidth, lift - 0.01f, look.verge);

    // Kerbs, barriers or guard rails along both edges.
    if (look.edgeKind != "line") {
        // An edge kind of "line" gets no solid edge; BuildMarkings paints one instead.
        auto mesh = std::make_shared<engine::Mesh>();
        float w = look.edgeKind == "kerb" ? 0.3f : 0.35f;
        float h = look.kerbHeight;
        float zLength = length + 2 * kRemoverMargin + 40;
        // Each box is shifted outwards by half its width, so its inner face meets the edge and no
        // lane loses room.
        for (float x : {right + w / 2, left - w / 2}) traffic::AppendBox(*mesh, {x, h / 2, 0}, {w, h, zLength});
        // Along a median the boxes are shifted inwards instead, so they stand on the median and
        // not on the first lanes.
        if (medianWidth > 0)
            for (float x : {medianWidth / 2 - w / 2, -medianWidth / 2 + w / 2})
                traffic::AppendBox(*mesh, {x, h / 2, 0}, {w, look.edgeKind == "kerb" ? h : h, zLength});
        traffic::AddMeshObject("Edges", mesh, Hex(look.edge), surfaces);
    }
    (void)width;
}

// Collects all the paint in one mesh of one colour. Lines between lanes come first, then the
// centre line, edge lines and zebras.
void RoadLayout::BuildMarkings(engine::Transform* parent) {
    const RoadLook& look = LookOf(kind);
    auto mesh = std::make_shared<engine::Mesh>();
    // Half the length of the surfaces, so the paint ends where the asphalt does.
    float half = length / 2 + kRemoverMargin + 20;
    auto solid = [&](float x) { traffic::AppendBox(*mesh, {x, kMarkingTop / 2, 0}, {kMarkingWidth, kMarkingTop, 2 * half}); };
    auto dashed = [&](float x) {
        // The period runs from the start of one dash to the start of the next and must be above
        // zero for the loop to end. A period of 12 with a dash of 4 leaves gaps of 8.
        for (float z = -half; z < half; z += look.period)
            traffic::AppendBox(*mesh, {x, kMarkingTop / 2, z + look.dash / 2}, {kMarkingWidth, kMarkingTop, look.dash});
    };
    int passing = PassingLaneCount(), oncoming = OncomingLaneCount();
    // Between the lanes of one direction.
    for (int n = 1; n < passing; ++n) dashed(medianWidth / 2 + static_cast<float>(n) * traffic::kLaneWidth);
    // A direction with n lanes has n - 1 dividers, so a single lane gets none.
    for (int n = 1; n < oncoming; ++n) dashed(-(medianWidth / 2 + static_cast<float>(n) * traffic::kLaneWidth));
    // Between the directions.
    if (medianWidth <= 0 && oncoming > 0) {
        // Reached only when there is two-way traffic and no median. Any centreLine other than
        // "dashed" or "double" gives one solid line.
        if (centreLine == "dashed") {
            dashed(0);
        } else if (centreLine == "double") {
            // The lines are 0.16 wide and their centres 0.3 apart, which leaves a gap of 0.14.
            solid(-0.15f);
            solid(0.15f);
        } else {
            solid(0);
        }
    }
    // Edge lines where the road has no kerbs, and along a median.
    if (look.edgeKind != "kerb") {
        // The line is painted 0.3 inside the edge, on the asphalt, clear of the barrier or
        // shoulder.
        solid(RightEdge() - 0.3f);
        solid(LeftEdge() + 0.3f);
    }
    if (medianWidth > 0) {
        solid(medianWidth / 2 + 0.3f);
        if (oncoming > 0) solid(-medianWidth / 2 - 0.3f);
    }
    // Zebra crossings.
    std::vector<float> zebras = crossings;
    // Added to a copy, so crossings itself still lists just those without lights; BuildSpots goes
    // through the two lists separately.
    for (const RoadCrossing& c : crossingsWithLights) zebras.push_back(c.z);
    // Stripes are half a unit wide, one unit apart and 4 long, centred on z. They sit 0.002 above
    // the other paint so that lane lines running through a zebra do not flicker.
    for (float z : zebras)
        for (float x = LeftEdge() + 0.6f; x < RightEdge() - 0.4f; x += 1.0f)
            traffic::AppendBox(*mesh, {x, kMarkingTop / 2 + 0.002f, z}, {0.5f, kMarkingTop, 4});
    traffic::AddMeshObject("Markings", mesh, Hex(look.marking), parent);
}

void RoadLayout::BuildSpawnersAndRemovers(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* spawners = world.CreateObject("Spawners")->transform();
    spawners->SetParent(parent, false);
    for (const RoadLane& lane : lanes) {
        engine::GameObject* o = world.CreateObject((lane.passingLane ? "Passing " : "Oncoming ") +
                                                   std::to_string(lane.lineNumber));
        o->transform()->SetParent(spawners, false);
        // Cars enter at the end their direction comes from: passing lanes start at -length / 2 and
        // head for positive z, oncoming ones start at the far end, turned round.
        o->transform()->localPosition = {LaneX(lane), 0, lane.passingLane ? -length / 2 : length / 2};
        o->transform()->localRotation = engine::Quat::Euler(0, lane.passingLane ? 0.0f : 180.0f, 0);
        auto* s = o->AddComponent<CarSpawner>();
        // The spawner holds these values in a plain and a V2 field; both are given the same value
        // here and must stay in step.
        s->lineNumber = s->lineNumberV2 = lane.lineNumber;
        s->passingLane = s->passingLaneV2 = lane.passingLane;
        s->isBusLane = lane.isBusLane;
        s->edgeLine = lane.edgeLine;
        s->excludeCarTypes = lane.excludeCarTypes;
        s->lineSpeedMin = s->lineSpeedMinV2 = lane.lineSpeedMin;
        s->lineSpeedMax = s->lineSpeedMaxV2 = lane.lineSpeedMax;
        s->lineDelayMin = s->lineDelayMinV2 = lane.lineDelayMin;
        s->lineDelayMax = s->lineDelayMaxV2 = lane.lineDelayMax;
    }
    // Reaches 8 units past each edge, so a car that has left its lane still meets the remover.
    float width = RightEdge() - LeftEdge() + 16;
    float centreX = (RightEdge() + LeftEdge()) / 2;
    // The boxes are 4 deep, so 12 units stay free between a spawner and the remover behind it.
    for (float z : {length / 2 + kRemoverMargin, -length / 2 - kRemoverMargin}) {
        engine::GameObject* o = world.CreateObject(z > 0 ? "Remover Far" : "Remover Near");
        o->transform()->SetParent(parent, false);
        o->transform()->localPosition = {centreX, 1, z};
        o->layer = engine::Layers::IgnoreRaycast;
        auto* box = o->AddComponent<engine::BoxCollider>();
        // A trigger notices cars without stopping them as a solid collider would.
        box->isTrigger = true;
        box->size = {width, 4, 4};
        o->AddComponent<CarRemover>();
    }
}

void RoadLayout::BuildZones(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* zones = world.CreateObject("Zones")->transform();
    zones->SetParent(parent, false);
    const RoadLane* passingFirst = nullptr;
    const RoadLane* oncomingFirst = nullptr;
    // Finds the innermost lane of each direction. The pointers refer into lanes, which must not
    // change while they are in use.
    for (const RoadLane& lane : lanes) {
        if (lane.lineNumber != 1) continue;
        (lane.passingLane ? passingFirst : oncomingFirst) = &lane;
    }
    // A U-turn zone lies on the first lane of each direction; its "Opposite Lane" child marks
    // the lane the car comes out on.
    if (passingFirst && oncomingFirst) {
        // Each entry makes two zones, one for each direction, so a road without oncoming lanes
        // gets none.
        for (float z : turnAroundZones) {
            for (auto [from, to] : {std::pair{passingFirst, oncomingFirst}, std::pair{oncomingFirst, passingFirst}}) {
                engine::GameObject* zone = world.CreateObject("Turn Around Zone");
                zone->tag = traffic::kTurnAroundZoneTag;
                // Zones are felt by the cars, never tapped: the player's taps pass through them
                // to the puddle or car inside.
                zone->layer = engine::Layers::IgnoreRaycast;
                zone->transform()->SetParent(zones, false);
                // The zone lies before z as its own traffic sees it. For z = 20 the passing zone
                // covers 14 to 18 and the oncoming one 22 to 26.
                zone->transform()->localPosition = {LaneX(*from), 1, from->passingLane ? z - 4 : z + 4};
                auto* box = zone->AddComponent<engine::BoxCollider>();
                box->isTrigger = true;
                box->size = {3, 2, 4};
                engine::GameObject* opposite = world.CreateObject("Opposite Lane");
                opposite->transform()->SetParent(zone->transform(), false);
                // Relative to the zone, which is not rotated, so the difference between the lane
                // centres is the sideways step. Without a median that is one lane width.
                opposite->transform()->localPosition = {LaneX(*to) - LaneX(*from), 0, 0};
            }
        }
    }
    // The drop-off points are waypoints of the pavements (BuildPedestrianWaypoints).
    const RoadLook& look = LookOf(kind);
    // Trash cans at the kerb of each roadside; cars throw their cigarettes in from their right.
    for (size_t i = 0; i < trashCans.size(); ++i) {
        for (float side : {1.0f, -1.0f}) {
            if (side < 0 && OncomingLaneCount() == 0) continue;
            float x = side > 0 ? RightEdge() + 0.9f : LeftEdge() - 0.9f;
            // The left side is mirrored along the road, so both directions meet a can after the
            // same drive: an entry of 30 puts one at 30 on the right and one at -30 on the left.
            float z = side > 0 ? trashCans[i] : -trashCans[i];
            engine::GameObject* can = traffic::PlaceRoadProp("trash_can", {x, look.edgeKind == "kerb" ? look.kerbHeight : 0, z},
                                                             side > 0, 0, zones);
            can->name = "Trash Can";
            can->tag = traffic::kTrashCanTag;
            auto* box = can->AddComponent<engine::BoxCollider>();
            box->isTrigger = true;
            // Raises the box by half its height, so it stands on the can's base and does not reach
            // below it.
            box->center = {0, 0.5f, 0};
            box->size = {0.6f, 1, 0.6f};
        }
    }
}

void RoadLayout::BuildProps(engine::Transform* parent) {
    engine::Transform* props0 = engine::World::Current().CreateObject("Props")->transform();
    props0->SetParent(parent, false);
    const RoadLook& look = LookOf(kind);
    float lift = look.edgeKind == "kerb" ? look.kerbHeight : 0;
    // Runs on across all rows, so inserting a row or changing a count gives the props after it
    // other offsets.
    int index = 0;
    auto row = [&](const RoadPropRow& r) {
        // A spacing of zero or less would never reach the end of the row.
        if (r.every <= 0) return;
        // Fences, rails and walls run on from one to the next.
        bool continuous = r.kind == "fence" || r.kind == "guard_rail" || r.kind == "noise_wall" || r.kind == "wall";
        // Continuous pieces are given their spacing as a length, so that they can meet; 0 marks a
        // prop that stands alone.
        float longProp = continuous ? r.every : 0;
        // The small tolerance keeps the last prop when rounding carries z slightly past the end.
        for (float z = r.from; z <= r.to + 1e-3f; z += r.every) {
            ++index;
            float dz = LayoutJitter(index, r.jitter);
            // Any side other than "left" or "right" means both. The pair shares one offset with
            // opposite signs, so the two are not exactly level across the road.
            if (r.side != "left")
                traffic::PlaceRoadProp(r.kind, {RightEdge() + r.offset, lift, z + dz}, true, longProp, props0);
            if (r.side != "right")
                traffic::PlaceRoadProp(r.kind, {LeftEdge() - r.offset, lift, z - dz}, false, longProp, props0);
        }
    };
    for (const RoadPropRow& r : props) row(r);
    // A narrower median stays bare. The trees stand at 0.12, the height of the median's top in
    // BuildSurfaces.
    if (medianWidth > 2)
        for (float z = -length / 2; z <= length / 2; z += 16)
            traffic::PlaceRoadProp("tree", {0, 0.12f, z}, true, 0, props0);
}

// Places named markers, objects with just a position and a direction, for other code to find by
// name. Lamps get a marker and a visible post as well.
void RoadLayout::BuildSpots(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::Transform* spots0 = world.CreateObject("Spots")->transform();
    spots0->SetParent(parent, false);
    const RoadLook& look = LookOf(kind);
    auto spot = [&](const std::string& name, Vec3 p, float yaw) {
        engine::GameObject* o = world.CreateObject(name);
        o->transform()->SetParent(spots0, false);
        o->transform()->localPosition = p;
        o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
        return o;
    };
    // The patrol car waits on the roadside of the passing lanes, the radar stands in front of it.
    // It faces the oncoming traffic, so the road lies on its right as its pull-outs expect.
    constexpr float kPatrolCarZ = 6, kPatrolCarClearance = 7;  // the pole would stand in front of it
    // Measured along z from the camera: with the camera at -10, no lamp stands between -18 and 4.
    constexpr float kLampCameraClearBehind = 8, kLampCameraClearAhead = 14;
    spot("PatrolCar", {RightEdge() + 2, 0, kPatrolCarZ}, 180);
    spot("Radar", {RightEdge() + look.roadsideWidth - 0.5f, 0, 14}, -90);
    spot("SpeedSign", {RightEdge() + 1.2f, 0, speedSignZ}, -90);
    for (float z : crossings) spot("Crossing", {0, 0, z}, 0);
    for (const RoadCrossing& c : crossingsWithLights) spot("Crossing", {0, 0, c.z}, 0);
    if (lampEvery > 0) {
        // Nor does one stand just in front of the camera: seen from above, a lamp's head there
        // fills a corner of the screen as a bare box.
        auto inFrontOfTheCamera = [camera = world.FindWithTag("MainCamera")](float z) {
            // Without a main camera no lamp is left out on its account.
            if (!camera) return false;
            float cameraZ = camera->transform()->position().z;
            return z > cameraZ - kLampCameraClearBehind && z < cameraZ + kLampCameraClearAhead;
        };
        int n = 0;
        // Left lamps stand half a spacing further on, so the two sides alternate. With a length of
        // 120 and a lamp each 30, the right side gets -60, -30, 30 and 60, as 0 is too close to
        // the patrol car at 6, and the left side -45 to 75, before the camera check. The lamp at
        // 75 is past the road's end but still on the ground laid there.
        for (float z = -length / 2; z <= length / 2; z += lampEvery, ++n) {
            // No lamp post stands where the patrol car waits.
            if (std::fabs(z - kPatrolCarZ) >= kPatrolCarClearance && !inFrontOfTheCamera(z)) {
                spot("Lamp", {RightEdge() + 0.6f, 0, z}, -90);
                traffic::PlaceRoadProp("lamp_post",
                                       {RightEdge() + 0.6f, look.edgeKind == "kerb" ? look.kerbHeight : 0, z}, true, 0,
                                       spots0);
            }
            if (OncomingLaneCount() > 0 && !inFrontOfTheCamera(z + lampEvery / 2)) {
                spot("Lamp", {LeftEdge() - 0.6f, 0, z + lampEvery / 2}, 90);
                traffic::PlaceRoadProp("lamp_post",
                                       {LeftEdge() - 0.6f, look.edgeKind == "kerb" ? look.kerbHeight : 0, z + lampEvery / 2},
                                       false, 0, spots0);
            }
        }
    }
    // The scene's own spots are added to the ones above and replace none, so a repeated name gives
    // two objects.
    for (const RoadSpot& s : spots) spot(s.name, s.position, s.yaw);
}

// Fields a scene can set on the layout. The saved driver shares are left out because they belong
// to the running game.
RW_COMPONENT(RoadLayout) {
    r.Field("kind", &RoadLayout::kind)
        .Field("length", &RoadLayout::length)
        .Field("medianWidth", &RoadLayout::medianWidth)
        .Field("lanes", &RoadLayout::lanes)
        .Field("centreLine", &RoadLayout::centreLine)
        .Field("turnAroundZones", &RoadLayout::turnAroundZones)
        .Field("dropOffPoints", &RoadLayout::dropOffPoints)
        .Field("trashCans", &RoadLayout::trashCans)
        .Field("crossings", &RoadLayout::crossings)
        .Field("crossingsWithLights", &RoadLayout::crossingsWithLights)
        .Field("pedestrians", &RoadLayout::pedestrians)
        .Field("pavementWalk", &RoadLayout::pavementWalk)
        .Field("pedestriansFrom", &RoadLayout::pedestriansFrom)
        .Field("pedestriansTo", &RoadLayout::pedestriansTo)
        .Field("navPointEvery", &RoadLayout::navPointEvery)
        .Field("pedestrianMinDelay", &RoadLayout::pedestrianMinDelay)
        .Field("pedestrianMaxDelay", &RoadLayout::pedestrianMaxDelay)
        .Field("pedestrianKinds", &RoadLayout::pedestrianKinds)
        .Field("props", &RoadLayout::props)
        .Field("spots", &RoadLayout::spots)
        .Field("lampEvery", &RoadLayout::lampEvery)
        .Field("speedSignZ", &RoadLayout::speedSignZ)
        .Field("crossesLine", &RoadLayout::crossesLine)
        .Field("speeding", &RoadLayout::speeding)
        .Field("baseSpeed", &RoadLayout::baseSpeed);
}
