// A pedestrian: walks (or runs) from waypoint to waypoint along its side of the road, waits at a
// crossing until the cars' light changes from green to red and then crosses once, jumps when a
// car splashes it from a puddle, and falls when a car runs into it (fine 35 for that car, karma
// -1 the first time only), to be removed five seconds later.
#pragma once

#include <limits>
#include <string>
#include <vector>

#include "platform/coroutine.h"
#include "platform/math.h"
#include "platform/object.h"

class NavPoint;
class TrafficLightStopLineController;

class PedestrianController : public engine::Behaviour {
public:
    int currentSide = 1;
    std::vector<engine::Ref<NavPoint>> navPoints;  // every waypoint of the scene
    engine::Ref<NavPoint> currentNavPoint, nextNavPoint;
    engine::Vec3 nextNavPosition{};
    float distanceLeft = std::numeric_limits<float>::infinity();
    bool isWaiting = false;
    bool crossingRoad = false;
    bool crossedRoad = false;
    bool readyToCross = false;
    float basePedestrianSpeed = 3;
    float randomRangePedestrianSpeed = 1.5f;
    float finalPedestrianSpeed = 3;
    std::string baseAnimation = "Walk";
    float waitTimer = 0;
    float trafficLightRangeX = 1.7f;
    float trafficLightRangeZ = 4;
    engine::Ref<TrafficLightStopLineController> trafficLightStopLineController;
    bool redLightStatus = false;
    bool isKilled = false;
    bool isCrossroadsMode = false;

    // A car must drive faster than this to knock a pedestrian down.
    static constexpr float kKnockDownKmh = 10;
    static constexpr float kBlendSeconds = 0.3f;
    static constexpr float kJumpBlendSeconds = 0.25f;
    static constexpr float kRemoveAfterFallSeconds = 5;

    PedestrianController();

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // A car splashed this pedestrian from a puddle: it plays "Jump" (blended in 0.25 s).
    void Jump();
    // Blends the pedestrian's animator to a state ("Walk", "Run", "Idle", "Jump", "Fall Forward",
    // "Fall Backward").
    void CrossFade(const std::string& state, float seconds);

    // What the pedestrian is doing, in a word, for the console: "walking", "waiting",
    // "ready to cross", "crossing", "fallen".
    std::string StateName() const;
    // How many pedestrians exist now.
    static int LiveCount();

private:
    void ReachTarget();
    void CheckTheLight();
    void FindNextPoint();
    // Aims at a waypoint: a crossing point gets a random spread around it.
    void AimAt(NavPoint* point);
    void Face(engine::Vec3 target);
    NavPoint* NearestOnSide(bool aheadOnly) const;
    void KnockDown(class CarController& car);
    engine::Coroutine RemoveLater();

    bool walkingAcross_ = false;  // has left the kerb on red and is on the carriageway
};
