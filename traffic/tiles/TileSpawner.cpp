// Laying the chase road's tiles ahead of the patrol car.
#include "traffic/tiles/TileSpawner.h"

#include <limits>

#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "patrol/chase/ChaseManager.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "traffic/CarRemover.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/tiles/ChaseTile.h"

namespace {
// The first move is half a tile and the later ones a whole tile (ChaseTile::kLength is 40), so
// five moves carry the spawner 20 + 4 * 40 = 180 units.
constexpr float kTileSpawnerFirstMove = 20;
constexpr float kTileSpawnerLaterMove = 40;
constexpr int kTileIndexDraws = 20;
}  // namespace

void TileSpawner::Start() {
    // In the other chase variant the spawner stays where the scene put it and Update alone lays
    // tiles.
    if (!ChaseManager::chaseV2) return;
    int moves = G::O && G::O->Settings ? G::O->Settings->chaseAddTilesNumber : 5;
    for (int i = 0; i < moves; ++i) MoveSpawnerFarther();
}

// Shifts the spawner, the car spawners and the far removers by the same step, then forces one
// tile. Example: with the last tile 10 behind, the first move leaves it 30 behind and the new tile
// lands 10 ahead; the next move of 40 puts that one 30 behind again, so each move needs exactly
// one tile.
void TileSpawner::MoveSpawnerFarther() {
    auto& world = engine::World::Current();
    const float d = moveFartherIndex == 0 ? kTileSpawnerFirstMove : kTileSpawnerLaterMove;
    const engine::Vec3 ahead = engine::Vec3::Forward() * d;
    transform()->set_position(transform()->position() + ahead);
    for (CarSpawner* spawner : world.FindObjectsOfType<CarSpawner>()) {
        engine::Transform* t = spawner->transform();
        t->set_position(t->position() + ahead);
        // Turned on the first move only, since a second half turn would undo the first. The flag
        // is set after the loop so that every spawner found gets its turn.
        if (!spawnersRotated && !spawner->passingLane)
            t->set_rotation(engine::Quat::Euler(0, 180, 0) * t->rotation());
    }
    spawnersRotated = true;
    for (CarRemover* remover : world.FindObjectsOfType<CarRemover>()) {
        engine::Transform* t = remover->transform();
        // Removers at or behind z = 0 keep their place.
        if (t->position().z > 0) t->set_position(t->position() + ahead);
    }
    ++moveFartherIndex;
    // Forced, because a tile 30 away is nearer than defaultMinDistance and would otherwise stop
    // the laying.
    CheckAndSpawn(true);
}

void TileSpawner::Update() {
    if (GameManager::gamePaused) return;
    CheckAndSpawn(false);
}

int TileSpawner::GetNextTileIndex() {
    const int count = static_cast<int>(tiles.size());
    int index = engine::Random::Range(0, count);
    // The draw limit ends the loop when there is a single template, whose index can only repeat.
    // The initial lastTileIndex of -1 equals no index, so the first draw stands.
    for (int draw = 1; draw < kTileIndexDraws && index == lastTileIndex; ++draw) index = engine::Random::Range(0, count);
    lastTileIndex = index;
    return index;
}

engine::GameObject* TileSpawner::CheckAndSpawn(bool forceSpawn) {
    auto& live = ChaseManager::tiles;
    const engine::Vec3 here = transform()->position();
    // With no live tile this stays infinite: the distance test passes, but no tile to build on is
    // found below and null is returned.
    float nearest = std::numeric_limits<float>::infinity();
    for (auto& tile : live)
        if (tile) nearest = std::min(nearest, engine::Distance(here, tile->transform()->position()));
    if (!(nearest > defaultMinDistance) && !forceSpawn) return nullptr;

    engine::GameObject* after = nullptr;
    for (auto& tile : live)
        if (tile && engine::Distance(here, tile->transform()->position()) <= defaultDistance) {
            // This points at the tile object, not at the list entry, so it still holds after
            // emplace_back has moved the entries.
            after = tile.Get();
            break;
        }
    if (!after || tiles.empty()) return nullptr;

    const engine::TemplateRef& chosen = tiles[static_cast<size_t>(GetNextTileIndex())];
    auto tileTemplate = chosen.Get();
    if (!tileTemplate) {
        engine::Log::Error("TileSpawner: no tile template '" + chosen.path + "'");
        return nullptr;
    }
    engine::GameObject* tile = engine::Instantiate(*tileTemplate, here, transform()->rotation());
    if (!tile) return nullptr;
    if (engine::Scene* scene = gameObject()->scene(); scene && tile->scene() != scene)
        engine::World::Current().MoveToScene(tile, scene);
    ChaseManager::SetCollidersOnTile(tile);
    live.emplace_back(tile);
    // Placed from the neighbouring tile and not from the spawner, so the joint is exact however
    // far the spawner stands from it.
    tile->transform()->set_position(after->transform()->position() + engine::Vec3::Forward() * ChaseTile::kLength);
    if (engine::Random::RangeInclusive(1, 2) == 1)
        tile->transform()->set_rotation(engine::Quat::Euler(0, 180, 0) * tile->transform()->rotation());
    return tile;
}

RW_COMPONENT(TileSpawner) {
    r.Field("tiles", &TileSpawner::tiles)
        .Field("lastTileIndex", &TileSpawner::lastTileIndex)
        .Field("defaultMinDistance", &TileSpawner::defaultMinDistance)
        .Field("defaultDistance", &TileSpawner::defaultDistance)
        .Field("moveFartherIndex", &TileSpawner::moveFartherIndex)
        .Field("spawnersRotated", &TileSpawner::spawnersRotated)
        .Operation("MoveSpawnerFarther", &TileSpawner::MoveSpawnerFarther)
        .Operation("GetNextTileIndex", &TileSpawner::GetNextTileIndex)
        .Operation("CheckAndSpawn", 1, [](TileSpawner& s, const std::vector<engine::json>& args) -> engine::json {
            engine::GameObject* tile = s.CheckAndSpawn(args.at(0).get<bool>());
            return tile ? engine::json(tile->Path()) : engine::json(nullptr);
        });
}
