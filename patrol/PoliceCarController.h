// The player's patrol car. In the patrol scene it stands at the roadside; when a driver flees it
// lights its bar, waits for the violator to pass, pulls out with a U-turn or a crossing to the
// far lane and follows the violator to the road's end. In the chase scene it holds its place on
// the road axis while the player steers it sideways, sets the chase speed, flashes the
// headlights at cars ahead and fires.
#pragma once

#include <optional>
#include <vector>

#include "platform/coroutine.h"
#include "platform/object.h"
#include "platform/scene_file.h"

class CarController;
class CarModel;

namespace engine {
class Animator;
class Rigidbody;
}  // namespace engine

class PoliceCarController : public engine::Behaviour {
public:
    enum class ButtonType { Left = 0, Right = 1, Throttle = 2, Break = 3 };

    engine::Vec3 violatorDirection{};
    bool movingStraight = false;
    float finalSpeed = 10;
    float defaultSpeed = 10;
    float destinationSpeed = 10;
    bool changingSpeed = false;
    engine::Ref<engine::Animator> animator;
    std::vector<engine::Ref<engine::GameObject>> policeLights;
    bool inPursuit = false;
    float carLength = 4;
    std::vector<engine::Ref<engine::GameObject>> lights;
    bool chaseMode = false;
    float defaultYPos = 0, defaultZPos = 0;
    float dragMod = 20;
    float moveCoeff = 1;
    float blinkLightsCheckTimer = 0;
    int shotsLeft = 5;
    float currentRotationX = 0, currentRotationY = 0, currentRotationZ = 0;
    float maxRotationX = 7, rotationXMod = 20;
    float maxRotation = 7, rotationYMod = 50;
    float maxRotationZ = 10, rotationZMod = 50;
    float directionHorizontal = 0;
    float directionVertical = 0;

    void Awake() override;
    void Start() override;
    void Update() override;

    void StartPursuit(CarController* violator);
    void OnCarButton(ButtonType type);
    void OnCarButtonReleased(ButtonType type);
    void Fire();
    void SmoothChangeSpeedController(float speed);
    void SuddenSpeedChange(float speed);
    void StopCar();
    void StartCar();

    // The light bar and the car's own lights.
    void SetPoliceLights(bool on);
    void SetOwnLights(bool on);
    bool policeLightsOn() const { return policeLightsOn_; }

    // What the pursuit is doing now, in a word (console and tests): parked, waiting, gap,
    // u-turn, crossing, driving.
    const std::string& pursuitStage() const { return stage_; }
    // The manoeuvre the pursuit chose ("" before it is chosen).
    const std::string& manoeuvre() const { return manoeuvre_; }
    // The manoeuvre for the angle between the car's heading and the violator's: the crossing
    // when the violator drives the way the patrol car faces (30 degrees or less), else the U-turn.
    static const char* ManoeuvreFor(float angleDegrees);

    // The pieces of the chase scene the traffic cars need: the gauge's distance to the
    // violator and the chase's explosion effect (nothing outside a chase).
    static std::optional<float> ChaseDistanceGauge();
    static const engine::TemplateRef* ChaseExplosion();

private:
    // Where the pull-out goes, seen from where the car starts: distances along its right.
    struct PullOutPlan {
        engine::Vec3 origin{}, right{}, ahead{};
        float nearSide = 0, farSide = 0, spacing = 4;
    };
    PullOutPlan PlanPullOut() const;
    float SideOf(const PullOutPlan& plan) const;
    float AlongOf(const PullOutPlan& plan) const;
    void PlaceOnPlan(const PullOutPlan& plan, float side, float along);
    engine::Coroutine PursuitSequence(engine::Ref<CarController> violator);
    engine::Coroutine WaitForGap();
    engine::Coroutine UTurn();
    engine::Coroutine CrossingManoeuvre();
    engine::Coroutine SpeedChange(float speed);
    engine::Coroutine LightBarFlashing();
    engine::Coroutine HeadlightFlash();
    void WatchCarAhead();
    bool CarOnRay(engine::Vec3 origin, engine::Vec3 direction, float length, CarController** car = nullptr) const;
    engine::Vec3 RayOrigin() const;
    float Yaw() const;
    void SetYaw(float yaw);
    void ChaseUpdate();
    void ChaseSteering();
    void LookForCarsAhead();

    engine::Ref<engine::Rigidbody> rigidbody_;
    engine::Ref<CarModel> model_;
    int speedChangeHandle_ = 0;
    int lightBarHandle_ = 0;
    bool policeLightsOn_ = false;
    bool crossroadMode_ = false;
    std::string stage_ = "parked";
    std::string manoeuvre_;
};
