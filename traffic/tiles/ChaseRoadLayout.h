// Builds a chase road from a short description when the scene loads: the first tiles of the
// endless road in the look of its patrol road, the tile spawner ahead and the tile remover
// behind, one traffic spawner per lane (with the second variant's lane values), the car
// removers at both ends and the patrol car's spot. The tile templates of the road are made by
// code under "Chase tiles/<scene>/<variant>".
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "traffic/tiles/ChaseTile.h"

class ChaseRoadLayout : public engine::Behaviour {
public:
    ChaseRoadLook road;
    std::vector<std::string> variants{"straight", "buildings", "trees", "bridge", "tunnel"};
    float firstTileZ = -60;  // the nearest tile's middle
    int firstTiles = 6;      // tiles laid at load, 40 apart
    float tileSpawnerZ = 140;
    float tileRemoverZ = -60;
    float spawnersZ = 150;  // the traffic enters beyond the visible road
    float farRemoverZ = 200;
    float nearRemoverZ = -40;
    int obstacleChance = 30;  // percent of the tiles laid ahead that carry a road obstacle
    float lineSpeedMin = 0, lineSpeedMax = 10;
    float lineDelayMin = 1, lineDelayMax = 5;

    void Awake() override;

    // The template path of one of the road's tile variants.
    std::string TilePath(const std::string& variant) const;
    // The scene whose road a path of "Chase tiles/" names, and its variant.
    static bool ParseTilePath(const std::string& rest, std::string& scene, std::string& variant);
    // The road of a scene's chase as its tiles are made (null before the scene was built).
    struct TileRoad {
        ChaseRoadLook road;
        int obstacleChance = 0;
    };

private:
    void RegisterTiles();
    void Build();
    std::string SceneName() const;
};
