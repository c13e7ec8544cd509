// Builds a patrol road from a short description when the scene loads: the asphalt, kerbs or
// edge lines, lane markings and verges; one spawner per lane with its values; the car removers
// at both ends; U-turn zones, pavement points for drop-offs, trash cans, roadside props; and
// named spots where crossings, lights, lamps, signs, the radar, cameras and the patrol car go.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

// One lane of the road and the values of its spawner.
struct RoadLane {
    bool passingLane = true;  // runs in the player's direction (+z); false: oncoming (-z)
    int lineNumber = 1;       // 1 next to the centre line, growing towards the roadside
    bool isBusLane = false;
    bool edgeLine = false;  // borders the centre line, so its drivers may cross it
    std::vector<int> excludeCarTypes;
    float lineSpeedMin = 0, lineSpeedMax = 10;
    float lineDelayMin = 1, lineDelayMax = 5;
};

// A row of props of one kind along one side of the road.
struct RoadPropRow {
    std::string kind;           // "tree", "house", "lamp_post", ... (what RoadProp builds)
    std::string side = "both";  // "right" (the passing lanes' roadside), "left" or "both"
    float offset = 4;           // distance from the road's edge outwards
    float from = -150, to = 150, every = 20;
    float jitter = 0;  // each prop moves up to this far along the road, the same on every load
};

// A pedestrian crossing with traffic lights: a head and a stop line for each direction, the
// zebra, a crossing point on each pavement and, when asked for, the switch box on the right.
struct RoadCrossing {
    float z = 0;
    bool switchBox = true;
    float switchBoxOffset = -12;  // along z from the crossing, on the right roadside
    int chanceToCrossStreet = 50;
};

// A named place the later pieces of the road stand on.
struct RoadSpot {
    std::string name;
    engine::Vec3 position{};
    float yaw = 0;
};

class RoadLayout : public engine::Behaviour {
public:
    std::string kind = "town";  // town, avenue, country, suburb, ring, motorway: colours and edges
    float length = 320;         // along z, centred on the patrol car's stretch
    float medianWidth = 0;      // a planted strip between the two directions
    std::vector<RoadLane> lanes;
    std::string centreLine = "solid";  // solid, double, dashed: the marking between the directions
    std::vector<float> turnAroundZones;  // z of the U-turn zones
    std::vector<float> dropOffPoints;    // z of the pavement points where passengers get out
    std::vector<float> trashCans;        // z of the trash cans on the roadside
    std::vector<float> crossings;        // z of the zebra crossings
    std::vector<RoadCrossing> crossingsWithLights;
    // The pedestrians' waypoints along both pavements: spawning points at both ends, a point
    // every `navPointEvery`, the crossing points and the drop-off points.
    bool pedestrians = true;
    // How far from the road's edge the pedestrians walk; 0: clear of the patrol car's place at
    // the roadside. Roads set it to pass between their roadside props.
    float pavementWalk = 0;
    float pedestriansFrom = -60, pedestriansTo = 140, navPointEvery = 20;
    float pedestrianMinDelay = 5, pedestrianMaxDelay = 15;
    std::vector<std::string> pedestrianKinds{"adult", "child", "elderly", "courier"};
    std::vector<RoadPropRow> props;
    std::vector<RoadSpot> spots;
    float lampEvery = 20;  // street lamps along the roadside; 0 for none
    float speedSignZ = 36;  // where the speed-limit sign stands on the passing lanes' roadside
    // The road's own driver shares while it is loaded (-1 keeps the game's setting).
    int crossesLine = -1;
    int speeding = -1;

    // Read from the scene table when the road is built: the road's speed limit.
    int baseSpeed = 0;

    void Awake() override;
    void OnDestroy() override;

    // x of a lane's centre.
    float LaneX(const RoadLane& lane) const;
    // The road's edges along x (the outer sides of the outermost lanes).
    float RightEdge() const;
    float LeftEdge() const;
    // The height of the pavement or shoulder the roadside props stand on.
    float RoadsideLift() const;

private:
    void Build();
    void BuildSurfaces(engine::Transform* parent);
    void BuildMarkings(engine::Transform* parent);
    void BuildSpawnersAndRemovers(engine::Transform* parent);
    void BuildZones(engine::Transform* parent);
    void BuildProps(engine::Transform* parent);
    void BuildSpots(engine::Transform* parent);
    // The working parts of the roadside props: lamps that switch, trash cans that burn, and the
    // speed-limit sign (RoadLayoutFittings.cpp).
    void FitRoadsideProps(engine::Transform* built);
    void FitStreetLamps(engine::Transform* built);
    void FitTrashCans(engine::Transform* built);
    void PlaceSpeedSign(engine::Transform* built);
    // In RoadCrossings.cpp: the crossings with lights and the pedestrians' waypoint network.
    void BuildCrossingsWithLights(engine::Transform* parent);
    void BuildPedestrianWaypoints(engine::Transform* parent);
    float PavementWalkX(bool rightSide) const;
    void ApplyDriverShares();
    int PassingLaneCount() const;
    int OncomingLaneCount() const;

    int savedCrossesLine_ = -1, savedSpeeding_ = -1;
};
