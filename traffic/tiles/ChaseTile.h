// One 40-unit piece of the chase's endless road, built at creation from the look of the patrol
// road the chase started on and a variant that keeps the road from visibly repeating: "straight"
// (the road's own roadside), "buildings", "trees", "bridge" (over water) and "tunnel" (under a
// crossing road). Its child "Chase Colliders" holds the side barriers the chase enables; its
// child "Obstacle Spots" marks the lane spots where obstacles may stand.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"
#include "platform/scene_file.h"
#include "traffic/RoadLayout.h"

// What a chase tile takes from its patrol road.
struct ChaseRoadLook {
    std::string kind = "town";  // a RoadLook kind
    int passingLanes = 1;
    int oncomingLanes = 1;
    bool busLanes = false;  // the outermost lane of each direction is a bus lane
    std::string centreLine = "double";
    bool lamps = false;               // street lamps along both roadsides
    std::vector<RoadPropRow> props;  // the road's own roadside, z from -20 to 20 of the tile
};

class ChaseTile : public engine::Behaviour {
public:
    static constexpr float kLength = 40;

    ChaseRoadLook road;
    std::string variant = "straight";
    int obstacleChance = 0;  // percent: a road obstacle stands on one of the tile's obstacle spots
    engine::TemplateRef obstacle{"Road management/RoadObstacle"};

    void Awake() override;

    // x of the middle of passing (+x) or oncoming (-x) lane `lineNumber`.
    static float LaneX(const ChaseRoadLook& road, bool passing, int lineNumber);
    static float RightEdge(const ChaseRoadLook& road);
    static float LeftEdge(const ChaseRoadLook& road);
    static const std::vector<std::string>& Variants();
    // Takes the tile's obstacles away (the first tiles, under the patrol car).
    void ClearObstacles();

private:
    void Build();
    void BuildSurfaces(engine::Transform* parent);
    void BuildMarkings(engine::Transform* parent);
    void BuildVariant(engine::Transform* parent);
    void BuildColliders(engine::Transform* parent);
    void BuildObstacleSpots(engine::Transform* parent);
    void PlaceObstacle();
    bool built_ = false;
};
