// The chase's distance gauge: while the fleeing car is still out of sight it shows, at the top
// of the screen over the lane it drives in, how far ahead it is; the distance shrinks while the
// patrol car is faster and grows while it is slower. At 0 it brings the fleeing car onto the
// road just beyond the visible stretch and hides.
#pragma once

#include <vector>

#include "platform/object.h"

class CarController;
class CarSpawner;

namespace engine {
class Camera;
class Text;
}  // namespace engine

class DistanceToTarget : public engine::Behaviour {
public:
    std::vector<engine::Ref<CarSpawner>> spawners;  // the passing lanes, ordered by lane number
    engine::Ref<engine::Text> distance;             // the number shown
    engine::Ref<engine::Camera> camera;
    engine::Ref<engine::Camera> guiCamera;
    float zPos = 0;
    float startDistance = 500;
    float currentDistance = 500;
    float playerSpeed = 110;   // km/h
    float violatorSpeed = 90;  // km/h
    float chaseDuration = 0;
    float changeLaneDelay = 1.5f;
    float changeLaneTimeLeft = 3;
    int currentLane = 1;  // index into `spawners`

    void Awake() override;
    void Start() override;
    void Update() override;

    // Recomputes zPos: where the top edge of the camera's view meets the ground.
    void GetCameraData();
    // The violator once created (null before and after it is gone).
    CarController* violator() const { return violator_.Get(); }
    bool spawned() const { return spawned_; }

    // The passing-lane spawners of the scene ordered by lane number (lane 1 first, stopping at
    // the first missing number); `secondVariant` uses the second variant's lane values.
    static std::vector<CarSpawner*> PassingLanesInOrder(const std::vector<CarSpawner*>& all, bool secondVariant);
    // The violator's speed for a fleeing car of `carSpeed` chased at `playerSpeed` (km/h).
    static float ViolatorSpeedFor(float carSpeed, float playerSpeed);

private:
    void ShowDistance();
    void PlaceOverLane(bool slide);
    float LaneScreenX(int lane) const;
    void CreateViolator();
    engine::Coroutine SlideTo(float x);

    engine::Ref<CarController> violator_;
    bool spawned_ = false;
    bool active_ = true;
    int shownValue_ = -1;
    int slide_ = 0;
};
