// The chase road layout: tiles, tile spawner and remover, traffic spawners, car removers and
// the patrol car's spot, from the scene's short description.
#include "traffic/tiles/ChaseRoadLayout.h"

#include <map>

#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "traffic/CarRemover.h"
#include "traffic/CarSpawner.h"
#include "traffic/TrafficTags.h"
#include "traffic/tiles/TileRemover.h"
#include "traffic/tiles/TileSpawner.h"

namespace {

// Lays out a chase road when its scene loads. Awake first records the road under the scene's name
// and registers a source for the tile paths, then builds, because Build resolves those paths
// through that source. The record sits in a map shared by all layouts, so ChaseTileTemplate can
// answer a request from the path alone. Build lays the first tiles, then hangs the spawners, the
// removers and the patrol car's spot under one "Built" object.
constexpr const char* kChaseTilesPrefix = "Chase tiles/";

// The roads of the chase scenes loaded so far, by scene name, for the tile templates.
std::map<std::string, ChaseRoadLayout::TileRoad>& ChaseRoadsByScene() {
    static std::map<std::string, ChaseRoadLayout::TileRoad> roads;
    return roads;
}

// Turns the part of a path after the prefix into the description of an object with one ChaseTile.
// For "city/bridge" it takes the road stored for scene "city" and describes an object "Tile
// bridge". The result is null for a malformed path, a scene with no stored road or a variant that
// ChaseTile doesn't list.
engine::json ChaseTileTemplate(const std::string& rest) {
    std::string scene, variant;
    if (!ChaseRoadLayout::ParseTilePath(rest, scene, variant)) return nullptr;
    auto it = ChaseRoadsByScene().find(scene);
    if (it == ChaseRoadsByScene().end()) return nullptr;
    const auto& known = ChaseTile::Variants();
    if (std::find(known.begin(), known.end(), variant) == known.end()) return nullptr;
    engine::json fields = engine::json::object();
    fields["road"] = engine::Codec<ChaseRoadLook>::To(it->second.road);
    fields["variant"] = variant;
    fields["obstacleChance"] = it->second.obstacleChance;
    return engine::json{{"name", "Tile " + variant},
                        {"tag", traffic::kChaseTileTag},
                        {"components", engine::json::array({engine::json{{"type", "ChaseTile"}, {"fields", fields}}})}};
}

}  // namespace

// Accepts exactly two non-empty parts: "city/tunnel" gives "city" and "tunnel", while "/tunnel",
// "city/" and "a/b/c" are refused. The last of these has already written both outputs, so check
// the result before using them.
bool ChaseRoadLayout::ParseTilePath(const std::string& rest, std::string& scene, std::string& variant) {
    auto slash = rest.find('/');
    if (slash == std::string::npos || slash == 0 || slash + 1 >= rest.size()) return false;
    scene = rest.substr(0, slash);
    variant = rest.substr(slash + 1);
    return variant.find('/') == std::string::npos;
}

std::string ChaseRoadLayout::SceneName() const {
    engine::Scene* scene = gameObject()->scene();
    return scene ? scene->name : "";
}

std::string ChaseRoadLayout::TilePath(const std::string& variant) const {
    return std::string(kChaseTilesPrefix) + SceneName() + "/" + variant;
}

void ChaseRoadLayout::Awake() {
    RegisterTiles();
    Build();
}

void ChaseRoadLayout::RegisterTiles() {
    auto& roads = ChaseRoadsByScene();
    auto known = roads.find(SceneName());
    // Templates made for an earlier description of this scene's road are stale.
    if (known != roads.end() && (known->second.obstacleChance != obstacleChance ||
                                 engine::Codec<ChaseRoadLook>::To(known->second.road) != engine::Codec<ChaseRoadLook>::To(road)))
        engine::Resources::UnloadUnusedAssets();
    // Stored after the comparison above, which needs the old entry. Templates made from now on
    // read the new road.
    roads[SceneName()] = TileRoad{road, obstacleChance};
    // One source serves all scenes. Its callback reads the shared map and holds nothing of this
    // object, so it may outlive the layout that added it.
    static bool registered = false;
    if (registered) return;
    registered = true;
    engine::Resources::AddSource(kChaseTilesPrefix, [](const std::string& rest) { return ChaseTileTemplate(rest); });
}

void ChaseRoadLayout::Build() {
    auto& world = engine::World::Current();
    engine::Scene* scene = gameObject()->scene();
    std::vector<engine::TemplateRef> templates;
    for (const std::string& v : variants) templates.push_back(engine::TemplateRef{TilePath(v)});
    // Checked before anything is made: front() and the modulo by templates.size() below both need
    // at least one entry.
    if (templates.empty()) {
        engine::Log::Error("ChaseRoadLayout: the road has no tile variants");
        return;
    }

    // The first tiles: plain road under the patrol car, then the variants in turn.
    for (int i = 0; i < firstTiles; ++i) {
        // Tiles 0 to 2 take the first variant, then i - 2 walks on through the list and wraps at
        // its end. With the default variants, tiles 3, 4 and 5 get indices 1, 2 and 3: buildings,
        // trees and bridge.
        const engine::TemplateRef& chosen = i < 3 ? templates.front() : templates[static_cast<size_t>(i - 2) % templates.size()];
        auto tileTemplate = chosen.Get();
        if (!tileTemplate) {
            engine::Log::Error("ChaseRoadLayout: no tile template '" + chosen.path + "'");
            return;
        }
        engine::GameObject* tile = engine::Instantiate(
            *tileTemplate, {0, 0, firstTileZ + static_cast<float>(i) * ChaseTile::kLength}, engine::Quat::Identity());
        // Positions come from i, so a tile that fails leaves a gap and the later ones keep their
        // places.
        if (!tile) continue;
        // While the scene loads another scene may still be the active one: the tiles belong here.
        if (scene && tile->scene() != scene) world.MoveToScene(tile, scene);
        // The road in sight at the start is clear.
        if (auto* built = tile->GetComponent<ChaseTile>()) built->ClearObstacles();
    }

    // The components below get their fields after AddComponent, so the tree is made in build mode
    // and activated only when it is complete.
    world.BeginBuild();
    engine::GameObject* built = world.CreateObject("Built", scene);
    built->transform()->SetParent(transform(), false);
    engine::Transform* root = built->transform();
    // Position and yaw are relative to the parent, so everything placed with this moves with the
    // layout's own object.
    auto place = [&](const std::string& name, engine::Vec3 at, float yaw, engine::Transform* parent) {
        engine::GameObject* o = world.CreateObject(name);
        o->transform()->SetParent(parent, false);
        o->transform()->localPosition = at;
        o->transform()->localRotation = engine::Quat::Euler(0, yaw, 0);
        return o;
    };
    // The tile spawner comes before the traffic spawners: in the second variant it turns the
    // oncoming spawners about before they take up their second-variant lanes.
    auto* tileSpawner = place("Tile Spawner", {0, 0, tileSpawnerZ}, 0, root)->AddComponent<TileSpawner>();
    tileSpawner->tiles = templates;
    place("Tile Remover", {0, 0, tileRemoverZ}, 0, root)->AddComponent<TileRemover>();

    engine::Transform* spawners = place("Spawners", {}, 0, root)->transform();
    const int total = road.passingLanes + road.oncomingLanes;
    for (bool passing : {true, false}) {
        const int count = passing ? road.passingLanes : road.oncomingLanes;
        for (int lane = 1; lane <= count; ++lane) {
            // Lane 1 lies beside the centre and higher numbers lie further out. Oncoming spawners
            // are turned by 180 degrees to face back along the road.
            engine::GameObject* o = place((passing ? "Passing " : "Oncoming ") + std::to_string(lane),
                                          {ChaseTile::LaneX(road, passing, lane), 0, spawnersZ}, passing ? 0.0f : 180.0f, spawners);
            auto* s = o->AddComponent<CarSpawner>();
            s->lineNumber = lane;
            s->passingLane = passing;
            // The second variant runs every lane the patrol car's way, numbered from the left.
            s->passingLaneV2 = true;
            // With two lanes each way, oncoming lanes 2 and 1 become 1 and 2, and passing lanes 1
            // and 2 become 3 and 4.
            s->lineNumberV2 = passing ? road.oncomingLanes + lane : road.oncomingLanes + 1 - lane;
            // The bus lane is the outermost one in each direction, the same lane that ChaseTile
            // paints.
            s->isBusLane = road.busLanes && lane == count;
            s->edgeLine = lane == 1;
            s->lineSpeedMin = s->lineSpeedMinV2 = lineSpeedMin;
            s->lineSpeedMax = s->lineSpeedMaxV2 = lineSpeedMax;
            s->lineDelayMin = s->lineDelayMinV2 = lineDelayMin;
            s->lineDelayMax = s->lineDelayMaxV2 = lineDelayMax;
        }
    }
    (void)total;

    const float right = ChaseTile::RightEdge(road), left = ChaseTile::LeftEdge(road);
    // The sign of z picks the name, so farRemoverZ must be above 0 and nearRemoverZ must not be.
    for (float z : {farRemoverZ, nearRemoverZ}) {
        engine::GameObject* o = place(z > 0 ? "Remover Far" : "Remover Near", {(left + right) / 2, 1, z}, 0, root);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        // The box reaches 8 beyond the road on either side and, centred at height 1, spans from -1
        // to 3.
        box->size = {right - left + 16, 4, 4};
        o->AddComponent<CarRemover>();
    }
    engine::Transform* spots = place("Spots", {}, 0, root)->transform();
    place("PatrolCar", {ChaseTile::LaneX(road, true, 1), 0, 0}, 0, spots);
    world.EndBuild();
    world.Activate(built);
}

RW_COMPONENT(ChaseRoadLayout) {
    r.Field("road", &ChaseRoadLayout::road)
        .Field("variants", &ChaseRoadLayout::variants)
        .Field("firstTileZ", &ChaseRoadLayout::firstTileZ)
        .Field("firstTiles", &ChaseRoadLayout::firstTiles)
        .Field("tileSpawnerZ", &ChaseRoadLayout::tileSpawnerZ)
        .Field("tileRemoverZ", &ChaseRoadLayout::tileRemoverZ)
        .Field("spawnersZ", &ChaseRoadLayout::spawnersZ)
        .Field("farRemoverZ", &ChaseRoadLayout::farRemoverZ)
        .Field("nearRemoverZ", &ChaseRoadLayout::nearRemoverZ)
        .Field("obstacleChance", &ChaseRoadLayout::obstacleChance)
        .Field("lineSpeedMin", &ChaseRoadLayout::lineSpeedMin)
        .Field("lineSpeedMax", &ChaseRoadLayout::lineSpeedMax)
        .Field("lineDelayMin", &ChaseRoadLayout::lineDelayMin)
        .Field("lineDelayMax", &ChaseRoadLayout::lineDelayMax);
}
