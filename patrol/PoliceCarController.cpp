// The patrol car at the roadside and in pursuit: the light bar, the speed changes, following the
// car ahead, and the two scripted pull-outs. The chase scene's steering, flashing and firing are
// in PoliceCarChase.cpp.
#include "patrol/PoliceCarController.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/CrossroadModeLookup.h"
#include "traffic/vehicles/CarModel.h"

using engine::Vec3;

namespace {

constexpr float kPatrolRayHeight = 0.5f;
constexpr float kPatrolFollowTime = 0.5f;
constexpr float kPatrolSameWayAngle = 30;
constexpr float kPatrolUTurnRate = 257.14285f;     // degrees per second: half a turn in 0.7 s
constexpr float kPatrolQuarterRate = 128.57143f;   // a quarter turn in 0.7 s
constexpr float kPatrolCrossingSpeed = 5;
// Seconds the crossing car waits nose to nose with a car before it backs off: a car that stopped
// because the patrol car's nose is in its lane never goes on while the patrol car waits for it.
constexpr float kPatrolCrossingYieldAfter = 1.5f;
constexpr float kPatrolPursuitStart = 10;
constexpr float kPatrolPursuitCruise = 15;
constexpr float kPatrolLightBarHalfPeriod = 0.2f;

// The current patrol car's dictionary row.
std::shared_ptr<const DictTypes::police_cars> PatrolCarRow() {
    if (!G::O || !G::O->Dictionary || !G::O->PlayerData || !G::O->PlayerData->policeCarData) return nullptr;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::police_cars>(G::O->PlayerData->policeCarData->car_dict_id, exists);
    return exists ? row : nullptr;
}

float PatrolAngleBetween(Vec3 a, Vec3 b) {
    float la = a.Length(), lb = b.Length();
    if (la <= 0 || lb <= 0) return 0;
    float c = std::clamp(engine::Dot(a, b) / (la * lb), -1.0f, 1.0f);
    return std::acos(c) * engine::kRad2Deg;
}

}  // namespace

const char* PoliceCarController::ManoeuvreFor(float angleDegrees) {
    return angleDegrees <= kPatrolSameWayAngle ? "crossing" : "u-turn";
}

void PoliceCarController::Awake() {
    // A crossroad (its manager, or no road coordinator at all) has no pursuit.
    GameManager* manager = engine::World::Current().FindObjectOfType<GameManager>();
    crossroadMode_ = manager == nullptr || traffic::FirstGenerationCrossroadManagerExists();
    if (crossroadMode_) return;
    animator = GetComponent<engine::Animator>();
    chaseMode = manager->chaseMode;
    defaultYPos = transform()->position().y;
    defaultZPos = transform()->position().z;
    rigidbody_ = GetComponent<engine::Rigidbody>();
    model_ = GetComponent<CarModel>();
    if (auto row = PatrolCarRow()) moveCoeff = static_cast<float>(row->moving_speed) * 0.5f / 10;
}

void PoliceCarController::Start() {
    if (auto row = PatrolCarRow()) shotsLeft = row->ammo;
    if (auto* box = GetComponent<engine::BoxCollider>()) carLength = box->size.z * transform()->lossyScale().z;
    SetPoliceLights(false);
    lights.clear();
    if (transform()->Find("Light"))
        for (const char* name : {"Light-FR", "Light-FL", "Light-RR", "Light-RL"})
            if (engine::Transform* lamp = transform()->Find(std::string("Light/") + name)) lights.emplace_back(lamp->gameObject());
    SetOwnLights(false);
    if (chaseMode) SetPoliceLights(true);
}

void PoliceCarController::SetPoliceLights(bool on) {
    policeLightsOn_ = on;
    if (animator) animator->set_enabled(on);
    for (auto& light : policeLights)
        if (light) light->SetActive(on);
    if (lightBarHandle_) StopCoroutine(lightBarHandle_);
    lightBarHandle_ = 0;
    if (model_) model_->SetLightBar(false, false);
    // The model's bar alternates red and blue while it is on.
    if (on && model_) lightBarHandle_ = StartCoroutine(LightBarFlashing());
}

engine::Coroutine PoliceCarController::LightBarFlashing() {
    bool red = true;
    for (;;) {
        if (model_) model_->SetLightBar(red, !red);
        red = !red;
        co_await engine::Seconds(kPatrolLightBarHalfPeriod);
    }
}

void PoliceCarController::SetOwnLights(bool on) {
    for (auto& lamp : lights)
        if (lamp) lamp->SetActive(on);
    if (model_) {
        model_->SetHeadLights(on);
        model_->SetTailLights(on);
    }
}

void PoliceCarController::Update() {
    if (crossroadMode_ || GameManager::gamePaused) return;
    if (movingStraight) {
        transform()->set_position(transform()->position() + transform()->forward() * (finalSpeed * engine::Time::deltaTime));
        if (!changingSpeed && destinationSpeed != finalSpeed) SmoothChangeSpeedController(destinationSpeed);
        WatchCarAhead();
    }
    if (chaseMode && !GameManager::chaseEnded) ChaseUpdate();
}

// ---- Speed ---------------------------------------------------------------------------------

void PoliceCarController::SmoothChangeSpeedController(float speed) {
    if (speedChangeHandle_) StopCoroutine(speedChangeHandle_);
    speedChangeHandle_ = StartCoroutine(SpeedChange(speed));
}

engine::Coroutine PoliceCarController::SpeedChange(float speed) {
    changingSpeed = true;
    destinationSpeed = speed;
    float rate = (speed - finalSpeed) / kPatrolFollowTime;
    if (rate > 0) {
        while (finalSpeed < speed) {
            finalSpeed += rate * engine::Time::deltaTime;
            co_await engine::NextFrame();
        }
    } else if (rate < 0) {
        while (finalSpeed > speed) {
            finalSpeed += rate * engine::Time::deltaTime;
            co_await engine::NextFrame();
        }
    }
    if (speed == 0) finalSpeed = 0;
    destinationSpeed = finalSpeed;
    speedChangeHandle_ = 0;
    co_await engine::NextFrame();
    changingSpeed = false;
}

void PoliceCarController::SuddenSpeedChange(float speed) {
    if (speedChangeHandle_) StopCoroutine(speedChangeHandle_);
    speedChangeHandle_ = 0;
    changingSpeed = false;
    finalSpeed = speed;
    destinationSpeed = speed;
}

void PoliceCarController::StopCar() {
    SmoothChangeSpeedController(0);
}

void PoliceCarController::StartCar() {
    SmoothChangeSpeedController(defaultSpeed);
}

// ---- Rays ----------------------------------------------------------------------------------

Vec3 PoliceCarController::RayOrigin() const {
    return transform()->position() + Vec3::Up() * kPatrolRayHeight;
}

bool PoliceCarController::CarOnRay(Vec3 origin, Vec3 direction, float length, CarController** car) const {
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(origin, direction.Normalized(), length, traffic::kTrafficMask, hit)) return false;
    if (!hit.gameObject || !hit.gameObject->CompareTag(traffic::kCarTag)) return false;
    if (car) *car = hit.gameObject->GetComponentInParent<CarController>();
    return true;
}

void PoliceCarController::WatchCarAhead() {
    Vec3 origin = RayOrigin();
    Vec3 forward = transform()->forward();
    CarController* far = nullptr;
    CarController* near = nullptr;
    bool farHit = CarOnRay(origin, forward, carLength + 4, &far);
    if (farHit) SmoothChangeSpeedController(far ? std::max(0.0f, far->finalSpeed) : 0.0f);
    bool nearHit = CarOnRay(origin, forward, carLength + 2, &near);
    if (nearHit) SuddenSpeedChange(near ? near->finalSpeed : 0.0f);
    if (!farHit && !nearHit && !changingSpeed && finalSpeed != defaultSpeed) SmoothChangeSpeedController(defaultSpeed);
}

// ---- Pursuit -------------------------------------------------------------------------------

void PoliceCarController::StartPursuit(CarController* violator) {
    if (inPursuit || crossroadMode_) return;
    inPursuit = true;
    if (G::O && G::O->PlayerData) G::O->PlayerData->changeStops(-1);
    StartCoroutine(PursuitSequence(violator));
}

float PoliceCarController::Yaw() const {
    return transform()->eulerAngles().y;
}

void PoliceCarController::SetYaw(float yaw) {
    transform()->set_rotation(engine::Quat::Euler(0, yaw, 0));
}

engine::Coroutine PoliceCarController::PursuitSequence(engine::Ref<CarController> violator) {
    const float angle = PatrolAngleBetween(transform()->forward(), violatorDirection);
    SetPoliceLights(true);
    SetOwnLights(true);
    stage_ = "waiting";
    // The road-axis positions are compared along the patrol car's own heading. The violator must
    // be past by a car's length: a pull-out behind a violator held up just beside the patrol car
    // would put the patrol car's nose into the near lane, where it holds up the very traffic
    // that keeps the violator standing.
    const Vec3 heading = transform()->forward();
    const float clearance = carLength;
    for (;;) {
        if (!GameManager::gamePaused) {
            if (!violator) break;
            float along = engine::Dot(transform()->position() - violator->transform()->position(), heading);
            bool ready = angle <= kPatrolSameWayAngle ? along <= -clearance : along >= clearance;
            if (ready) break;
        }
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();
    manoeuvre_ = ManoeuvreFor(angle);
    engine::Log::Write("PoliceCarController: pursuit by " + manoeuvre_);
    stage_ = "gap";
    co_await WaitForGap();
    if (manoeuvre_ == "crossing")
        co_await CrossingManoeuvre();
    else
        co_await UTurn();
    stage_ = "driving";
    movingStraight = true;
    finalSpeed = kPatrolPursuitStart;
    defaultSpeed = kPatrolPursuitCruise;
    destinationSpeed = kPatrolPursuitCruise;
}

engine::Coroutine PoliceCarController::WaitForGap() {
    for (;;) {
        Vec3 origin = RayOrigin();
        Vec3 f = transform()->forward(), r = transform()->right();
        bool taken = CarOnRay(origin, f + r, 6) || CarOnRay(origin, f * 2 + r, 8);
        if (!taken && !GameManager::gamePaused) co_return;
        co_await engine::NextFrame();
    }
}

PoliceCarController::PullOutPlan PoliceCarController::PlanPullOut() const {
    PullOutPlan plan;
    plan.origin = transform()->position();
    plan.right = transform()->right();
    plan.ahead = transform()->forward();
    // The spawners across the road as seen from the patrol car: how far each lies to its right.
    std::vector<std::pair<float, int>> lanes;
    for (const CarSpawner* s : engine::World::Current().FindObjectsOfType<CarSpawner>())
        lanes.emplace_back(engine::Dot(s->transform()->position() - plan.origin, plan.right), s->lineNumber);
    if (lanes.empty()) return plan;
    size_t nearest = 0;
    for (size_t i = 1; i < lanes.size(); ++i)
        if (std::fabs(lanes[i].first) < std::fabs(lanes[nearest].first)) nearest = i;
    plan.nearSide = lanes[nearest].first;
    plan.spacing = traffic::kLaneWidth;
    if (lanes.size() > 1) {
        plan.spacing = std::numeric_limits<float>::max();
        for (size_t i = 1; i < lanes.size(); ++i)
            plan.spacing = std::min(plan.spacing, std::fabs(lanes[i].first - lanes[0].first));
    }
    // The far lane: of the lanes next to the centre line, the one farther away (the later on a tie).
    plan.farSide = plan.nearSide;
    bool found = false;
    for (const auto& [side, line] : lanes)
        if (line == 1 && (!found || std::fabs(side) >= std::fabs(plan.farSide))) {
            plan.farSide = side;
            found = true;
        }
    return plan;
}

float PoliceCarController::SideOf(const PullOutPlan& plan) const {
    return engine::Dot(transform()->position() - plan.origin, plan.right);
}

float PoliceCarController::AlongOf(const PullOutPlan& plan) const {
    return engine::Dot(transform()->position() - plan.origin, plan.ahead);
}

void PoliceCarController::PlaceOnPlan(const PullOutPlan& plan, float side, float along) {
    Vec3 p = plan.origin + plan.right * side + plan.ahead * along;
    transform()->set_position({p.x, plan.origin.y, p.z});
}

// The arcs and the crossing are the road's plan view seen from where the car starts: `side`
// runs along the car's right, `along` along its heading (the road axis).
engine::Coroutine PoliceCarController::UTurn() {
    stage_ = "u-turn";
    const PullOutPlan plan = PlanPullOut();
    const float yaw0 = Yaw(), yaw1 = yaw0 + 180;
    const float centre = plan.nearSide / 2, radius = std::fabs(plan.nearSide) / 2;
    float a = 0;
    for (;;) {
        if (!GameManager::gamePaused) {
            a = std::max(-180.0f, a - kPatrolUTurnRate * engine::Time::deltaTime);
            float rad = a * engine::kDeg2Rad;
            PlaceOnPlan(plan, centre - radius * std::cos(rad), -radius * std::sin(rad));
            SetYaw(yaw0 + (yaw1 - yaw0) * (a / -180));
            if (a <= -180) break;
        }
        co_await engine::NextFrame();
    }
    PlaceOnPlan(plan, plan.nearSide, AlongOf(plan));
    SetYaw(yaw1);
}

engine::Coroutine PoliceCarController::CrossingManoeuvre() {
    stage_ = "crossing";
    const PullOutPlan plan = PlanPullOut();
    const float yaw0 = Yaw(), yaw1 = yaw0 + 90;

    // A quarter turn towards the road.
    const float centre = plan.nearSide / 2, radius = std::fabs(plan.nearSide) / 2;
    float a = 0;
    for (;;) {
        if (!GameManager::gamePaused) {
            a = std::max(-90.0f, a - kPatrolQuarterRate * engine::Time::deltaTime);
            float rad = a * engine::kDeg2Rad;
            PlaceOnPlan(plan, centre - radius * std::cos(rad), -radius * std::sin(rad));
            SetYaw(yaw0 + (yaw1 - yaw0) * (a / -90));
            if (a <= -90) break;
        }
        co_await engine::NextFrame();
    }
    SetYaw(yaw1);

    // Across the lanes, sideways, on the frames the way ahead of the car is clear. Held up for
    // long, it backs off all the way to the line it stood on before it tries again: a car held
    // up by its nose can then drive on, and so can whatever waits for that car. (Backing off
    // only until its own way looked clear, or only to where the turn had brought it, left the
    // nose in the lane it held up.)
    const float targetSide = plan.farSide - plan.spacing;
    const float targetAlong = AlongOf(plan);
    const float stoodSide = 0;  // the plan is seen from where the car stood
    float heldUpFor = 0;
    bool backingOff = false;
    for (;;) {
        float remaining = targetSide - SideOf(plan);
        if (remaining <= 0) break;
        if (!GameManager::gamePaused) {
            const float step = kPatrolCrossingSpeed * engine::Time::deltaTime;
            Vec3 o = RayOrigin();
            Vec3 f = transform()->forward();
            if (backingOff) {
                PlaceOnPlan(plan, std::max(stoodSide, SideOf(plan) - step), targetAlong);
                backingOff = SideOf(plan) > stoodSide;
            } else if (!CarOnRay(o, f, carLength + 2) && !CarOnRay(o, f * 2 - plan.ahead * 3, carLength + 2)) {
                heldUpFor = 0;
                PlaceOnPlan(plan, SideOf(plan) + std::min(remaining, step), targetAlong);
            } else {
                heldUpFor += engine::Time::deltaTime;
                if (heldUpFor > kPatrolCrossingYieldAfter && SideOf(plan) > stoodSide) {
                    backingOff = true;
                    heldUpFor = 0;
                }
            }
        }
        co_await engine::NextFrame();
    }
    PlaceOnPlan(plan, targetSide, targetAlong);

    // A quarter turn back into the far lane.
    const float centreAlong = targetAlong + plan.spacing;
    a = -90;
    for (;;) {
        if (!GameManager::gamePaused) {
            a = std::min(0.0f, a + kPatrolQuarterRate * engine::Time::deltaTime);
            float rad = a * engine::kDeg2Rad;
            PlaceOnPlan(plan, targetSide + plan.spacing * std::cos(rad), centreAlong + plan.spacing * std::sin(rad));
            SetYaw(yaw1 - 90 * (a / 90 + 1));
            if (a >= 0) break;
        }
        co_await engine::NextFrame();
    }
    SetYaw(yaw0);
}

RW_COMPONENT(PoliceCarController) {
    r.Field("violatorDirection", &PoliceCarController::violatorDirection)
        .Field("movingStraight", &PoliceCarController::movingStraight)
        .Field("finalSpeed", &PoliceCarController::finalSpeed)
        .Field("defaultSpeed", &PoliceCarController::defaultSpeed)
        .Field("destinationSpeed", &PoliceCarController::destinationSpeed)
        .Field("changingSpeed", &PoliceCarController::changingSpeed)
        .Field("animator", &PoliceCarController::animator)
        .Field("policeLights", &PoliceCarController::policeLights)
        .Field("inPursuit", &PoliceCarController::inPursuit)
        .Field("carLength", &PoliceCarController::carLength)
        .Field("chaseMode", &PoliceCarController::chaseMode)
        .Field("defaultYPos", &PoliceCarController::defaultYPos)
        .Field("defaultZPos", &PoliceCarController::defaultZPos)
        .Field("dragMod", &PoliceCarController::dragMod)
        .Field("moveCoeff", &PoliceCarController::moveCoeff)
        .Field("blinkLightsCheckTimer", &PoliceCarController::blinkLightsCheckTimer)
        .Field("shotsLeft", &PoliceCarController::shotsLeft)
        .Field("currentRotationX", &PoliceCarController::currentRotationX)
        .Field("currentRotationY", &PoliceCarController::currentRotationY)
        .Field("currentRotationZ", &PoliceCarController::currentRotationZ)
        .Field("maxRotationX", &PoliceCarController::maxRotationX)
        .Field("rotationXMod", &PoliceCarController::rotationXMod)
        .Field("maxRotation", &PoliceCarController::maxRotation)
        .Field("rotationYMod", &PoliceCarController::rotationYMod)
        .Field("maxRotationZ", &PoliceCarController::maxRotationZ)
        .Field("rotationZMod", &PoliceCarController::rotationZMod)
        .Field("directionHorizontal", &PoliceCarController::directionHorizontal)
        .Field("directionVertical", &PoliceCarController::directionVertical)
        .Property<bool>("policeLightsOn", [](const PoliceCarController& c) { return c.policeLightsOn(); },
                        [](PoliceCarController& c, bool on) { c.SetPoliceLights(on); })
        .Property<std::string>("pursuitStage", [](const PoliceCarController& c) { return c.pursuitStage(); }, nullptr)
        .Property<std::string>("manoeuvre", [](const PoliceCarController& c) { return c.manoeuvre(); }, nullptr)
        .Property<Vec3>("position", [](const PoliceCarController& c) { return c.transform()->position(); }, nullptr)
        .Operation("StartCar", &PoliceCarController::StartCar)
        .Operation("StopCar", &PoliceCarController::StopCar)
        .Operation("SuddenSpeedChange", &PoliceCarController::SuddenSpeedChange)
        .Operation("SmoothChangeSpeedController", &PoliceCarController::SmoothChangeSpeedController)
        .Operation("Fire", &PoliceCarController::Fire);
}
