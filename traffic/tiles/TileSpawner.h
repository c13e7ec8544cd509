// Stands ahead of the patrol car on the chase road and lays a new tile in front of the last one
// whenever the road ahead runs short; in the second chase variant it first moves farther ahead,
// taking the traffic spawners and the far car removers along.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/scene_file.h"

class TileSpawner : public engine::Behaviour {
public:
    std::vector<engine::TemplateRef> tiles;  // the tile templates to choose from
    int lastTileIndex = -1;
    float defaultMinDistance = 40;
    float defaultDistance = 50;
    int moveFartherIndex = 0;
    bool spawnersRotated = false;

    void Start() override;
    void Update() override;

    void MoveSpawnerFarther();
    // Lays a tile when none is within defaultMinDistance (or always with `forceSpawn`), 40 units
    // ahead of the first listed tile within defaultDistance; returns the new tile or null.
    engine::GameObject* CheckAndSpawn(bool forceSpawn);
    // A template index other than the last one, with at most 20 draws.
    int GetNextTileIndex();
};
