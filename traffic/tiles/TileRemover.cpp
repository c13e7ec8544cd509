// Removing passed chase tiles.
#include "traffic/tiles/TileRemover.h"

#include "patrol/chase/ChaseManager.h"
#include "platform/reflection.h"

void TileRemover::Update() {
    auto& tiles = ChaseManager::tiles;
    const float removerZ = transform()->position().z;
    for (size_t i = tiles.size(); i-- > 0;) {
        engine::GameObject* tile = tiles[i].Get();
        if (!tile) {
            // A tile destroyed by something else leaves the list as well.
            tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        if (tile->transform()->position().z < removerZ) {
            tiles.erase(tiles.begin() + static_cast<std::ptrdiff_t>(i));
            engine::Destroy(tile);
            return;
        }
    }
}

RW_COMPONENT(TileRemover) {}
