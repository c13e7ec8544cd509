// A measuring device of the patrol scene: the mobile radar on the patrol car, which measures the
// speed of the first car in its beam, or a stationary roadside camera, which gives the first car
// in its beam the chance of a camera-detected violation. Each measurement sends a small sphere
// from the device to the car, which then blinks. A device whose upgrade level is 0 is hidden.
#pragma once

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/scene_file.h"

class CarController;
class RadarPackController;

namespace engine {
class Animator;
class Text;
}  // namespace engine

class RadarController : public engine::Behaviour {
public:
    enum class RadarType { mobile = 0, stationary = 1 };

    engine::Ref<engine::Animator> animator;
    float delay = 5;
    float currentDelay = 1;
    engine::Ref<engine::GameObject> trailPoint;
    engine::Ref<engine::Text> timer;
    engine::Ref<engine::GameObject> timerGroup;
    RadarType radarType = RadarType::mobile;
    engine::Ref<RadarPackController> parent;
    bool isFollowingRadar = false;
    engine::TemplateRef sphere{"Road management/RadarSphere"};

    static constexpr float kBeamLength = 50;
    static constexpr float kSphereFlight = 0.18f;
    static constexpr float kSphereLinger = 0.3f;

    void Start() override;
    void Update() override;

    // Casts the beam once and acts on a car in it; true when it measured one.
    bool Check();
    bool CheckStationary() { return Check(); }

    // The device's upgrade level for the car in use (0: not installed).
    int Level() const;
    // The seconds between measurements for an upgrade level of this device's kind.
    float IntervalFor(int level) const;
    // The car the device measured last (null when none or gone).
    CarController* lastMeasured() const;

private:
    engine::Coroutine Measurement(engine::Vec3 hitPoint, engine::Ref<CarController> car);
    void ShowCountdown(float seconds);
    engine::Ref<CarController> lastMeasured_;
    int shownSeconds_ = -1;
};
