// Building a chase tile: the road surface and markings of its patrol road, the variant's
// roadside, the side barriers and the obstacle spots.
#include "traffic/tiles/ChaseTile.h"

#include <memory>

#include "platform/physics/box_collider.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/mesh.h"
#include "traffic/RoadLook.h"
#include "traffic/RoadProps.h"
#include "traffic/TrafficTags.h"

using engine::Vec3;

namespace {

// Generates a chase tile's meshes, colliders and obstacle spots from its road's look and its
// variant. Awake builds once: the visible parts go under "Built", the colliders and spots directly
// under the tile, and an obstacle is drawn last. The parts share one frame, with x = 0 on the line
// between the two directions, passing lanes on the positive side, and z running from -kTileHalf to
// kTileHalf, so tiles spaced kLength apart join end to end. LaneX, RightEdge and LeftEdge give the
// x positions, and the chase road layout uses them too, which keeps traffic and painted lanes
// aligned.
constexpr float kTileHalf = ChaseTile::kLength / 2;
constexpr float kTileMarkingWidth = 0.16f;
// Higher than the bus lane's 0.006, so that paint crossing its strip stays on top.
constexpr float kTileMarkingTop = 0.02f;
// The verge is this wide beyond the roadside, while a bridge's water ends this far from the road's
// edge.
constexpr float kTileVerge = 60;
// The barriers keep the patrol car's middle this far inside the road's edges.
constexpr float kTileBarrierInset = 1;

engine::Color TileHex(const char* hex) {
    return engine::ParseColor(hex);
}

// The ground height at which roadside props stand: the top of the kerb, or 0 for the other edge
// kinds.
float TileLift(const RoadLook& look) {
    return look.edgeKind == "kerb" ? look.kerbHeight : 0;
}

}  // namespace

// The chase road layout passes the road to its tiles and detects a changed one through the
// converted form of this struct, so a new field must be listed here to take part in either.
RW_STRUCT(ChaseRoadLook) {
    r.Field("kind", &ChaseRoadLook::kind)
        .Field("passingLanes", &ChaseRoadLook::passingLanes)
        .Field("oncomingLanes", &ChaseRoadLook::oncomingLanes)
        .Field("busLanes", &ChaseRoadLook::busLanes)
        .Field("centreLine", &ChaseRoadLook::centreLine)
        .Field("lamps", &ChaseRoadLook::lamps)
        .Field("props", &ChaseRoadLook::props);
}

// ChaseTileTemplate refuses names missing from this list. BuildVariant has no branch for
// "straight": it falls through to the road's own prop rows.
const std::vector<std::string>& ChaseTile::Variants() {
    static const std::vector<std::string> variants{"straight", "buildings", "trees", "bridge", "tunnel"};
    return variants;
}

float ChaseTile::LaneX(const ChaseRoadLook& road, bool passing, int lineNumber) {
    (void)road;
    // Counts outward from the centre, starting at 1: passing lane 2 has its middle at 1.5 lane
    // widths, oncoming lane 2 at -1.5.
    float fromCentre = (static_cast<float>(lineNumber) - 0.5f) * traffic::kLaneWidth;
    return passing ? fromCentre : -fromCentre;
}

float ChaseTile::RightEdge(const ChaseRoadLook& road) {
    return static_cast<float>(road.passingLanes) * traffic::kLaneWidth;
}

float ChaseTile::LeftEdge(const ChaseRoadLook& road) {
    return -static_cast<float>(road.oncomingLanes) * traffic::kLaneWidth;
}

void ChaseTile::Awake() {
    if (!built_) Build();
}

void ChaseTile::Build() {
    built_ = true;
    auto& world = engine::World::Current();
    // A tile made while another build is open leaves ending that build and activating the objects
    // to whoever began it.
    bool wasBuilding = world.Building();
    if (!wasBuilding) world.BeginBuild();
    engine::GameObject* built = world.CreateObject("Built", gameObject()->scene());
    built->transform()->SetParent(transform(), false);
    BuildSurfaces(built->transform());
    BuildMarkings(built->transform());
    BuildVariant(built->transform());
    BuildColliders(transform());
    // Hung on the tile itself, not under "Built", because PlaceObstacle and ClearObstacles look
    // the spots up from the tile.
    BuildObstacleSpots(transform());
    if (!wasBuilding) {
        world.EndBuild();
        for (engine::Transform* child : transform()->children()) world.Activate(child->gameObject());
    }
    // Has to follow BuildObstacleSpots, since without spots nothing is placed.
    PlaceObstacle();
}

void ChaseTile::BuildSurfaces(engine::Transform* parent) {
    const RoadLook& look = LookOf(road.kind);
    const float right = RightEdge(road), left = LeftEdge(road);
    const bool bridge = variant == "bridge";
    // y is the height of the top face: the box is 0.1 thick and centred 0.05 lower.
    auto plane = [&](const std::string& name, float x0, float x1, float y, const char* color) {
        auto mesh = std::make_shared<engine::Mesh>();
        traffic::AppendBox(*mesh, {(x0 + x1) / 2, y - 0.05f, 0}, {x1 - x0, 0.1f, kLength});
        traffic::AddMeshObject(name, mesh, TileHex(color), parent);
    };
    plane("Asphalt", left, right, 0, look.asphalt);
    if (road.busLanes) {
        float outerRight = LaneX(road, true, road.passingLanes), outerLeft = LaneX(road, false, road.oncomingLanes);
        // Each strip stops 0.1 short of the lane's borders and lies just above the asphalt, so the
        // two faces don't share a plane.
        for (float x : {outerRight, outerLeft})
            plane("BusLane", x - traffic::kLaneWidth / 2 + 0.1f, x + traffic::kLaneWidth / 2 - 0.1f, 0.006f, look.busLane);
    }
    const float lift = look.edgeKind == "kerb" ? look.kerbHeight : -0.02f;
    plane("Roadside", right, right + look.roadsideWidth, lift, look.roadside);
    plane("Roadside", left - look.roadsideWidth, left, lift, look.roadside);
    if (bridge) {
        // Water far below the deck on both sides, and the deck's own edge beams.
        plane("Water", right + look.roadsideWidth, right + kTileVerge, -3, "#3D6E9E");
        plane("Water", left - kTileVerge, left - look.roadsideWidth, -3, "#3D6E9E");
    } else {
        plane("Verge", right + look.roadsideWidth, right + look.roadsideWidth + kTileVerge, lift - 0.01f, look.verge);
        plane("Verge", left - look.roadsideWidth - kTileVerge, left - look.roadsideWidth, lift - 0.01f, look.verge);
    }
    if (look.edgeKind != "line") {
        auto mesh = std::make_shared<engine::Mesh>();
        float w = look.edgeKind == "kerb" ? 0.3f : 0.35f;
        float h = look.kerbHeight;
        // The strips lie outside the lanes, starting at the road's edge. Centring them at h / 2
        // puts their top at kerbHeight, level with the roadside of a kerbed road.
        for (float x : {right + w / 2, left - w / 2}) traffic::AppendBox(*mesh, {x, h / 2, 0}, {w, h, kLength});
        traffic::AddMeshObject("Edges", mesh, TileHex(look.edge), parent);
    }
}

void ChaseTile::BuildMarkings(engine::Transform* parent) {
    const RoadLook& look = LookOf(road.kind);
    auto mesh = std::make_shared<engine::Mesh>();
    auto solid = [&](float x) {
        traffic::AppendBox(*mesh, {x, kTileMarkingTop / 2, 0}, {kTileMarkingWidth, kTileMarkingTop, kLength});
    };
    // Dashes centred symmetrically on the tile, so a tile turned about looks the same and the
    // pattern runs on from one tile to the next.
    auto dashed = [&](float x) {
        // The pattern runs on only if the period divides kLength. At length 40 and period 10 the
        // dashes sit at -15, -5, 5 and 15, half a period from each end, so the next tile's first
        // dash is again 10 away. A period of 0 would never leave the loop.
        for (float z = -kTileHalf + look.period / 2; z < kTileHalf; z += look.period)
            traffic::AppendBox(*mesh, {x, kTileMarkingTop / 2, z}, {kTileMarkingWidth, kTileMarkingTop, look.dash});
    };
    // Lines fall between neighbouring lanes only, so three lanes get two lines and a single lane
    // gets none.
    for (int n = 1; n < road.passingLanes; ++n) dashed(static_cast<float>(n) * traffic::kLaneWidth);
    for (int n = 1; n < road.oncomingLanes; ++n) dashed(-static_cast<float>(n) * traffic::kLaneWidth);
    // A one-way road has no opposing lanes to part and so gets no centre line.
    if (road.oncomingLanes > 0 && road.passingLanes > 0) {
        if (road.centreLine == "dashed") {
            dashed(0);
        } else if (road.centreLine == "double") {
            solid(-0.15f);
            solid(0.15f);
        } else {
            // Any other centreLine value, not just one naming a solid line, ends up here.
            solid(0);
        }
    }
    if (look.edgeKind != "kerb") {
        solid(RightEdge(road) - 0.3f);
        solid(LeftEdge(road) + 0.3f);
    }
    traffic::AddMeshObject("Markings", mesh, TileHex(look.marking), parent);
}

void ChaseTile::BuildVariant(engine::Transform* parent) {
    const RoadLook& look = LookOf(road.kind);
    const float right = RightEdge(road), left = LeftEdge(road);
    const float lift = TileLift(look);
    engine::Transform* props = engine::World::Current().CreateObject("Props")->transform();
    props->SetParent(parent, false);
    // Places a prop every `every` from `from` to `to`, with `offset` counted outward from the
    // road's edge. The left side uses -z, so the two sides mirror through the tile's middle and a
    // tile turned about looks the same. A side other than "left" or "right" means both.
    auto row = [&](const std::string& kind, float offset, float from, float to, float every, const std::string& side) {
        // A step of 0 or less would keep the loop below from ending.
        if (every <= 0) return;
        // These kinds get the step as their length, so that neighbouring pieces meet; the others
        // keep their own size.
        bool continuous = kind == "fence" || kind == "guard_rail" || kind == "noise_wall" || kind == "wall";
        // The small margin keeps the last prop despite rounding: trees from -17 in steps of 6.8
        // reach 17 as the sixth.
        for (float z = from; z <= to + 1e-3f; z += every) {
            if (side != "left") traffic::PlaceRoadProp(kind, {right + offset, lift, z}, true, continuous ? every : 0, props);
            if (side != "right") traffic::PlaceRoadProp(kind, {left - offset, lift, -z}, false, continuous ? every : 0, props);
        }
    };
    if (variant == "buildings") {
        bool town = road.kind == "town" || road.kind == "avenue" || road.kind == "suburb";
        row(town ? "shop" : "house", look.roadsideWidth + 4, -15, 15, 10, "both");
        // Equal ends give a single bench, here on the right side only.
        row("bench", look.roadsideWidth - 1.5f, -8, -8, 1, "right");
    } else if (variant == "trees") {
        row("tree", look.roadsideWidth + 2, -17, 17, 6.8f, "both");
        row("bush", look.roadsideWidth + 5, -14, 14, 9.3f, "both");
    } else if (variant == "bridge") {
        // Railings along the deck's outer edges and the piers under it.
        auto rails = std::make_shared<engine::Mesh>();
        auto piers = std::make_shared<engine::Mesh>();
        for (float x : {right + look.roadsideWidth - 0.15f, left - look.roadsideWidth + 0.15f}) {
            traffic::AppendBox(*rails, {x, lift + 1.0f, 0}, {0.15f, 0.12f, kLength});
            traffic::AppendBox(*rails, {x, lift + 0.55f, 0}, {0.1f, 0.08f, kLength});
            // Posts stand at -18, -14 and so on to 18 on a tile 40 long. Starting half a step from
            // the end keeps them 4 apart across the joint with the next tile.
            for (float z = -kTileHalf + 2; z < kTileHalf; z += 4) traffic::AppendBox(*rails, {x, lift + 0.5f, z}, {0.12f, 1.0f, 0.12f});
            // Reaches from 0 down to -3, the height of the water's surface.
            traffic::AppendBox(*piers, {x, -1.5f, 0}, {1.6f, 3, 2.4f});
        }
        // The slab fills -0.7 to -0.1, right under the asphalt, whose box is 0.1 thick.
        traffic::AppendBox(*piers, {(left + right) / 2, -0.4f, 0}, {right - left + 2 * look.roadsideWidth, 0.6f, kLength});
        traffic::AddMeshObject("Railings", rails, TileHex("#E9E4D6"), props);
        traffic::AddMeshObject("Piers", piers, TileHex("#8E8B84"), props);
    } else if (variant == "tunnel") {
        // A crossing road passes over the chase road on a deck held by two walls; its front
        // and back faces are the tunnel's portals.
        const float width = 9, height = 5.6f;
        // The walls are 1.2 thick and end at this offset, so their inner faces stand 0.8 clear of
        // the roadside.
        const float outer = look.roadsideWidth + 2;
        auto deck = std::make_shared<engine::Mesh>();
        // Rests on the walls: it spans 5.6 to 6.6, and the parapets continue from there to 7.4.
        traffic::AppendBox(*deck, {(left + right) / 2, height + 0.5f, 0}, {right - left + 2 * outer, 1, width});
        for (float x : {right + outer - 0.6f, left - outer + 0.6f}) traffic::AppendBox(*deck, {x, height / 2, 0}, {1.2f, height, width});
        traffic::AddMeshObject("Underpass", deck, TileHex("#B8B4A8"), props);
        auto parapet = std::make_shared<engine::Mesh>();
        for (float z : {-width / 2 + 0.15f, width / 2 - 0.15f})
            traffic::AppendBox(*parapet, {(left + right) / 2, height + 1.4f, z}, {right - left + 2 * outer, 0.8f, 0.3f});
        traffic::AddMeshObject("Parapet", parapet, TileHex("#6B6E73"), props);
        // A step of 30 gives two trees a side, at -15 and 15, clear of the deck, which ends at
        // 4.5.
        row("tree", look.roadsideWidth + 3, -15, 15, 30, "both");
    } else {
        for (const RoadPropRow& r : road.props) row(r.kind, r.offset, r.from, r.to, r.every, r.side);
    }
    if (road.lamps && variant != "tunnel") {
        // The sides are staggered: with tiles 40 long, each side has a lamp every 40 and the road
        // gets one every 20, left and right in turn.
        traffic::PlaceRoadProp("lamp_post", {right + 0.6f, lift, -10}, true, 0, props);
        traffic::PlaceRoadProp("lamp_post", {left - 0.6f, lift, 10}, false, 0, props);
    }
}

void ChaseTile::BuildColliders(engine::Transform* parent) {
    engine::GameObject* colliders = engine::World::Current().CreateObject("Chase Colliders");
    colliders->transform()->SetParent(parent, false);
    for (float x : {RightEdge(road) - kTileBarrierInset, LeftEdge(road) + kTileBarrierInset}) {
        auto* box = colliders->AddComponent<engine::BoxCollider>();
        box->center = {x, 1, 0};
        box->size = {0.2f, 2, kLength};
        box->set_enabled(false);  // the chase enables the barriers of each tile it prepares
    }
}

void ChaseTile::BuildObstacleSpots(engine::Transform* parent) {
    auto& world = engine::World::Current();
    engine::GameObject* spots = world.CreateObject("Obstacle Spots");
    spots->transform()->SetParent(parent, false);
    auto spot = [&](bool passing, int lane, float z) {
        engine::GameObject* o = world.CreateObject("Obstacle Spot");
        o->transform()->SetParent(spots->transform(), false);
        o->transform()->localPosition = {LaneX(road, passing, lane), 0, z};
    };
    // Odd and even lanes alternate between -10 and 10, and the oncoming side starts the other way
    // round, so spots in neighbouring lanes, also across the centre, lie 20 apart along the road.
    for (int lane = 1; lane <= road.passingLanes; ++lane) spot(true, lane, lane % 2 ? -10.0f : 10.0f);
    for (int lane = 1; lane <= road.oncomingLanes; ++lane) spot(false, lane, lane % 2 ? 10.0f : -10.0f);
}

void ChaseTile::PlaceObstacle() {
    // At most one obstacle per tile, on a spot drawn with equal chance.
    engine::Transform* spots = transform()->Find("Obstacle Spots");
    // The chance is drawn last, so a tile that can't hold an obstacle uses up no random number.
    if (obstacleChance <= 0 || !spots || spots->childCount() == 0 || !engine::Random::Chance(obstacleChance)) return;
    auto obstacleTemplate = obstacle.Get();
    if (!obstacleTemplate) return;
    // The obstacle becomes a child of its spot, which is how ClearObstacles finds it again.
    engine::Instantiate(*obstacleTemplate, spots->GetChild(engine::Random::Range(0, spots->childCount())));
}

// Empties the spots but keeps them. The chase road layout calls this on its first tiles, to undo
// what PlaceObstacle may have put there during the build.
void ChaseTile::ClearObstacles() {
    if (engine::Transform* spots = transform()->Find("Obstacle Spots"))
        for (engine::Transform* spot : spots->children())
            for (engine::Transform* placed : spot->children()) engine::Destroy(placed->gameObject());
}

// ChaseTileTemplate writes "road", "variant" and "obstacleChance" under these names, so a rename
// has to be made in both places.
RW_COMPONENT(ChaseTile) {
    r.Field("road", &ChaseTile::road)
        .Field("variant", &ChaseTile::variant)
        .Field("obstacleChance", &ChaseTile::obstacleChance)
        .Field("obstacle", &ChaseTile::obstacle)
        .Operation("ClearObstacles", &ChaseTile::ClearObstacles);
}
