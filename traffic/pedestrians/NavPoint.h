// A pedestrian waypoint (tag "NavPoint") on one side of the road. Spawning points create
// pedestrians from their templates every few seconds and take in those that arrive; crossing
// points stand at a pedestrian crossing, where a share of the arrivals wait to cross.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/scene_file.h"

class NavPoint : public engine::Behaviour {
public:
    bool spawner = false;
    bool crossroadsPoint = false;
    int side = 1;
    engine::Ref<engine::GameObject> marker;  // a visual marker for editing, hidden at creation
    std::vector<engine::TemplateRef> pedestrians;
    float currentDelay = 0;
    float minDelay = 5, maxDelay = 15;
    int chanceToCrossStreet = 50;
    // A crossing point that knows its partner on the far kerb: pedestrians crossing here walk to
    // it. Without one they walk to the last crossing point of another side, which is right where a
    // scene has a single crossing (a patrol road); a crossroad has a zebra on every arm.
    engine::Ref<NavPoint> across;
    // A spawning point makes nobody while the scene holds this many pedestrians: those waiting at
    // a crossing wait for a red light, so a road whose lights nobody switches would fill up.
    int maxPedestrians = 30;

    void Awake() override;
    void Update() override;

    // Creates a pedestrian from a random template of this point at `position`, with this point's
    // rotation and side and this point as its current point (a passenger getting out of a car).
    engine::GameObject* SpawnPedestrianPublic(engine::Vec3 position);
};
