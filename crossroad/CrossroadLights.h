// The lights of a crossroad: one head and one stop line on every arm, running by themselves (a
// crowd of more than nine waiting pedestrians turns them all red for five seconds, then they stay
// green for thirty). Its presence tells the heads and the pedestrians that they stand at a
// crossroad. It also keeps a car at its arm's stop line while someone is still walking on the
// zebra in front of it: the red phase is shorter than a slow pedestrian's walk, and a crossroad
// car does not brake for people on its own. And a car that drives up behind a held one stops
// behind it and goes when it goes: a crossroad car otherwise keeps its speed up to the car ahead.
#pragma once

#include <optional>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

class CarController;
class TrafficLightController;
class TrafficLightStopLineController;

class CrossroadLights : public engine::Behaviour {
public:
    // One arm's light, stop line and the zebra in front of it (its ground rectangle).
    struct Arm {
        engine::Ref<TrafficLightController> head;
        engine::Ref<TrafficLightStopLineController> stopLine;
        float zebraMinX = 0, zebraMaxX = 0, zebraMinZ = 0, zebraMaxZ = 0;
        engine::Vec3 stopPoint{};  // the middle of the painted stop line
        engine::Vec3 inward{};     // the way the arm's entering cars drive
        float halfWidth = 0;       // of its entry lanes, across
        // Lamps on top of the head that the camera above the crossroad sees: one lit at a time.
        engine::Ref<engine::GameObject> topRed, topGreen;
    };

    void AddArm(const Arm& arm) { arms_.push_back(arm); }
    const std::vector<Arm>& arms() const { return arms_; }

    void Update() override;

    // The stop line whose trigger the car's body overlaps while it faces the line's way; null
    // when none does.
    static TrafficLightStopLineController* StopLineUnder(const CarController& car);
    // How far the car's front is before the arm's stop line, when the car is in the arm's entry
    // lanes heading in and at most ten units before it; nullopt otherwise.
    static std::optional<float> FrontBeforeStopLine(const Arm& arm, const CarController& car);
    // Someone stands or walks on the arm's zebra.
    static bool ZebraTaken(const Arm& arm);
    // Every head of the scene is green.
    bool AllGreen() const;

private:
    void KeepCarsForTakenZebras();
    void QueueBehindHeldCars();

    std::vector<Arm> arms_;
    std::vector<engine::Ref<CarController>> keptForZebra_;
    // Cars that drove up behind a held car and wait behind it, each with the car it waits for.
    std::vector<std::pair<engine::Ref<CarController>, engine::Ref<CarController>>> queuedBehind_;
};
