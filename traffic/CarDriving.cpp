// The traffic car's driving: moving along its heading, keeping its speed, following and braking
// for what is ahead on the traffic layer, lane changes with the indicators blinking.
#include <algorithm>
#include <cmath>

#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "traffic/vehicles/CarModel.h"

using engine::Vec3;

namespace {

constexpr float kRayHeight = 0.5f;
constexpr float kSideRayOffset = 0.9f;
constexpr float kChangeLineTurn = 10;
constexpr int kOncomingOvertakeFine = 49;
constexpr float kOncomingLookAhead = 80;
constexpr float kLaneGapAhead = 6;
constexpr float kLaneGapBehind = 4;
constexpr float kLaneChangeSeconds = 0.5f;  // an overtaking lane change
constexpr float kLaneGapSpread = 0.7f;
// How much further back than the plain gap a lane change looks for faster cars coming up.
constexpr float kLaneClosingLookBehind = 16;
// And how much further ahead, for cars coming head-on in the target lane.
constexpr float kLaneClosingLookAhead = 24;

CarController* DrivingCarOf(const engine::RaycastHit& hit) {
    if (!hit.gameObject || !hit.gameObject->CompareTag(traffic::kCarTag)) return nullptr;
    return CarController::Of(hit.gameObject);
}

bool DrivingHeadOn(const CarController& self, const CarController& other) {
    return engine::Dot(self.transform()->forward(), other.transform()->forward()) < 0;
}

// The speed of a car ahead as seen by the car behind: a car that comes head-on counts as standing,
// and so does a parked one, whatever speed it had when it was marked parked.
float DrivingSpeedAhead(const CarController& self, const CarController& ahead) {
    return DrivingHeadOn(self, ahead) || ahead.carIsParked ? 0.0f : ahead.finalSpeed;
}

// The box around a set of rays, for one broadphase query that serves them all.
class DrivingRayBox {
public:
    void Add(Vec3 origin, Vec3 direction, float length) {
        Vec3 end = origin + direction.Normalized() * length;
        for (Vec3 p : {origin, end}) {
            lo_ = {std::min(lo_.x, p.x), std::min(lo_.y, p.y), std::min(lo_.z, p.z)};
            hi_ = {std::max(hi_.x, p.x), std::max(hi_.y, p.y), std::max(hi_.z, p.z)};
        }
    }
    engine::RayBundle Bundle() const {
        Vec3 pad{0.01f, 0.01f, 0.01f};
        return engine::RayBundle(lo_ - pad, hi_ + pad, traffic::kTrafficMask);
    }

private:
    Vec3 lo_{1e30f, 1e30f, 1e30f}, hi_{-1e30f, -1e30f, -1e30f};
};

float DrivingLerpAngle(float from, float to, float t) {
    return from + (to - from) * std::clamp(t, 0.0f, 1.0f);
}

}  // namespace

void CarController::RayFrame(Vec3& origin, Vec3& forward, Vec3& right) const {
    // The car's own pose on the road: a shake or a tilt does not point its rays into the ground.
    Vec3 p = transform()->position();
    origin = {p.x, defaultYPos + kRayHeight, p.z};
    Vec3 f = transform()->forward();
    forward = Vec3{f.x, 0, f.z}.Normalized();
    right = {forward.z, 0, -forward.x};
}

bool CarController::TrafficRay(Vec3 origin, Vec3 direction, float length, engine::RaycastHit& hit,
                               const engine::RayBundle* bundle) const {
    // A ray that starts on the car's own surface (a side ray of a car as wide as its offsets)
    // would see the car itself: look on past it.
    float travelled = 0;
    for (int i = 0; i < 3; ++i) {
        bool found = bundle ? bundle->Raycast(origin, direction, length - travelled, hit)
                            : engine::Physics::Raycast(origin, direction, length - travelled, traffic::kTrafficMask, hit);
        if (!found) return false;
        // The car's own colliders are its object's and its children's (a crossroad car stands
        // under its set, so the root is not the car).
        if (!hit.gameObject || !hit.gameObject->transform()->IsChildOf(transform())) {
            hit.distance += travelled;
            return true;
        }
        float step = hit.distance + 0.01f;
        travelled += step;
        origin = origin + direction * step;
        if (travelled >= length) return false;
    }
    return false;
}

void CarController::Update() {
    if (GameManager::gamePaused || GameManager::chaseEnded || turnAround || carIsParked) return;
    if (isCrossroadsMode) {  // its own frame: CarCrossroad.cpp
        UpdateCrossroad();
        return;
    }
    MoveCar();
    speedInKMH = finalSpeed * SpeedModifier();
    UpdateBrakeLights();
    if (waitingForGreen()) return;
    if (!isCrossroadsMode) {
        if (!isOvertakingACar) CheckForCarAhead();
        if (drunkDriver && !isOvertakingACar) DrunkMaster();
    }
    if (isCrossroadsMode) return;
    engine::Transform* t = transform();
    Vec3 p = t->position();
    if (p.y != defaultYPos) t->set_position({p.x, defaultYPos, p.z});
    if (!turnersEnabled && !turnAround) {
        // The upright pose is worked out again only when the heading the car keeps has changed.
        if (defaultYRotation != uprightYaw_) {
            uprightYaw_ = defaultYRotation;
            upright_ = engine::Quat::Euler(0, defaultYRotation, 0);
        }
        if (!(t->localRotation == upright_)) t->localRotation = upright_;
        if (rigidbody && !(rigidbody->velocity == Vec3{})) rigidbody->velocity = Vec3{};
    }
}

void CarController::FixedUpdate() {
    if (carIsParked) return;
    if (rigidbody && !(rigidbody->angularVelocity == Vec3{})) rigidbody->angularVelocity = Vec3{};
}

void CarController::MoveCar() {
    float shift = driveOnPassingLane() ? -GameManager::globalMoveSpeed : GameManager::globalMoveSpeed;
    float dt = engine::Time::deltaTime;
    destroyedCarSpeed = defaultCarDirection * (shift * dt);
    engine::Transform* t = transform();
    t->set_position(t->position() + defaultCarDirection * ((shift + finalSpeed) * dt));
    if (!changingSpeed && destinationSpeed != finalSpeed) SmoothChangeSpeedController(destinationSpeed, 0.5f);
    if (!isCrossroadsMode && (unauthorizedParking || trashCanInvader)) {
        distanceToStop -= std::fabs((shift + finalSpeed) * dt);
        if (distanceToStop <= 0 && !isCarParking) StartPlannedStop();
    }
}

void CarController::CheckForCarAhead() {
    Vec3 origin, heading, rightward;
    RayFrame(origin, heading, rightward);
    bool blocked = false;

    // One ray along the heading answers the overtaking look-ahead, the following distance and
    // the centre emergency ray: all three look for the nearest thing on that line, only as far as
    // each reaches.
    bool lookForOvertake = !triedToOvertakeACar && !turnersEnabled;
    float longest = carLength + (lookForOvertake ? 5.0f : 4.0f);
    float emergency = carLength + 2;
    // The centre ray and the two emergency rays beside it share one broadphase query.
    DrivingRayBox aheadBox;
    aheadBox.Add(origin, heading, longest);
    for (float side : {-kSideRayOffset, kSideRayOffset}) aheadBox.Add(origin + Vec3{side, 0, 0}, heading, emergency);
    const engine::RayBundle aheadRays = aheadBox.Bundle();
    engine::RaycastHit hit;
    CarController* ahead = nullptr;
    float hitDistance = 0;
    bool centreHit = TrafficRay(origin, heading, longest, hit, &aheadRays);
    if (centreHit) {
        ahead = DrivingCarOf(hit);
        hitDistance = hit.distance;
    }

    float aheadSpeed = ahead ? DrivingSpeedAhead(*this, *ahead) : 0;
    // The look-ahead and the following step ask about the same lanes with nothing moved in
    // between: the second one takes the first one's answer.
    constexpr int kNotAsked = 2;
    int sideFound = kNotAsked;
    if (lookForOvertake && ahead && hitDistance <= carLength + 5) {
        if (aheadSpeed > 0) {
            int side = sideFound = CheckLineForOvertaking();
            if (side != 0) {
                turnersEnabled = true;
                TurnOnOffTurners(side);
            }
        }
        blocked = true;
    }

    if (ahead && hitDistance <= carLength + 4) {
        if (aheadSpeed <= 0) {
            if (!isCarParking) turnersEnabled = false;
            SmoothChangeSpeedController(0, 0.5f);
            // A car meeting another head-on steers round it where a lane is free, rather than
            // both waiting for ever.
            if (DrivingHeadOn(*this, *ahead) && !isCarParking)
                if (int side = CheckLineForOvertaking(); side != 0) ChangeLine(side, kLaneChangeSeconds);
        } else {
            int side = 0;
            if (!triedToOvertakeACar) {
                side = sideFound != kNotAsked ? sideFound : CheckLineForOvertaking();
                if (!speedingDriver) triedToOvertakeACar = true;
            }
            if (side != 0) {
                ChangeLine(side, 0.5f);
            } else {
                turnersEnabled = false;
                // A car pulling over keeps braking: following never speeds it up again.
                if (!isCarParking || aheadSpeed < destinationSpeed) SmoothChangeSpeedController(aheadSpeed, 0.5f);
            }
        }
        blocked = true;
    }

    // Emergency braking: the centre ray again (from the same cast), then one from either side.
    auto brakeFor = [&](const engine::RaycastHit& h) {
        if (!h.gameObject) return;
        const std::string& tag = h.gameObject->tag;
        float speed = -1;
        if (tag == traffic::kCarTag) {
            CarController* other = CarController::Of(h.gameObject);
            speed = other ? DrivingSpeedAhead(*this, *other) : 0;
        } else if (tag == traffic::kPoliceCarTag || tag == traffic::kPedestrianTag) {
            speed = 0;
        }
        if (speed < 0) return;
        blocked = true;
        if (!isCarParking) {
            SuddenSpeedChange(speed);
        } else if (speed < finalSpeed) {
            // Pulling over: slow down at once where needed, then go on braking to a stand.
            SuddenSpeedChange(speed);
            if (speed > 0) SmoothChangeSpeedController(0, 0.5f);
        }
    };
    if (centreHit && hitDistance <= emergency) brakeFor(hit);
    for (float side : {-kSideRayOffset, kSideRayOffset}) {
        engine::RaycastHit sideHit;
        if (TrafficRay(origin + Vec3{side, 0, 0}, heading, emergency, sideHit, &aheadRays))
            brakeFor(sideHit);
    }

    // A car that overtook through the oncoming lane goes back to its own side as soon as that
    // side is free, instead of meeting the oncoming traffic head-on.
    if (lineNumber < GameManager::minLineNumber && !isOvertakingACar && (!isCarParking || isPursuited) &&
        !isCrossroadsMode && CheckLineForOvertaking() == 1) {
        ChangeLine(1, 0.5f);
        return;
    }

    blockedThisFrame_ = blocked;

    if (!isCrossroadsMode && !blocked && !waitingForGreen() && !changingSpeed && finalSpeed != defaultSpeed)
        SmoothChangeSpeedController(defaultSpeed, 0.5f);
}

bool CarController::LaneClaimedNear(Vec3 from, Vec3 forward, float laneX, float behind, float ahead) const {
    for (const engine::Ref<CarController>& ref : Registry()) {
        const CarController* other = ref.Get();
        if (!other || other == this) continue;
        // A lane change claims its target lane, a U-turn under way the lane it comes out on.
        bool merging = other->isOvertakingACar || (other->turnAround && other->turnedAround);
        if (!merging || std::fabs(other->laneChangeTargetX_ - laneX) > traffic::kLaneWidth / 2) continue;
        float along = engine::Dot(other->transform()->position() - from, forward);
        if (along > -(behind + other->carLength / 2) && along < ahead) return true;
    }
    return false;
}

bool CarController::OncomingCarOnThisSide(Vec3 from, Vec3 forward, float centreX, float sideSign) const {
    for (const engine::Ref<CarController>& ref : Registry()) {
        const CarController* other = ref.Get();
        if (!other || other == this || other->carIsParked) continue;
        engine::Transform* t = other->transform();
        if (engine::Dot(t->forward(), forward) >= 0) continue;  // going this car's way
        Vec3 p = t->position();
        if (engine::Dot(p - from, forward) < -(carLength + other->carLength) / 2) continue;  // already past
        // On this car's side of the centre line now, or moving over to it.
        bool onThisSide = (p.x - centreX) * sideSign > 0;
        bool movingOver = other->isOvertakingACar && (other->laneChangeTargetX_ - centreX) * sideSign > 0;
        if (onThisSide || movingOver) return true;
    }
    return false;
}

int CarController::CheckLineForOvertaking() {
    // While a pursuit is set up nobody overtakes, but a car caught on the oncoming side still
    // looks for its way back to its own; a car pulling over keeps to its way, a fleeing one too
    // unless it is on the oncoming side.
    const bool onOncomingSide = lineNumber < GameManager::minLineNumber && !isCrossroadsMode;
    if (GameManager::chaseStarting && !onOncomingSide) return 0;
    if (isCarParking && !(isPursuited && onOncomingSide)) return 0;
    if (chaseMode && !chaseModeViolator()) return 0;
    engine::Transform* t = transform();
    Vec3 origin, f, r;
    RayFrame(origin, f, r);

    // The side is free when no ray hits, or the first ray that hits something hits no car.
    auto sideFree = [&](std::initializer_list<std::pair<Vec3, float>> rays) {
        DrivingRayBox box;
        for (auto& [direction, length] : rays) box.Add(origin, direction, length);
        const engine::RayBundle bundle = box.Bundle();
        for (auto& [direction, length] : rays) {
            engine::RaycastHit hit;
            if (!TrafficRay(origin, direction.Normalized(), length, hit, &bundle)) continue;
            if (!(hit.gameObject && hit.gameObject->CompareTag(traffic::kCarTag))) return true;
            // A car meeting this one head-on in its own lane does not block the way out of it.
            CarController* other = CarController::Of(hit.gameObject);
            bool headOnInLane = other && engine::Dot(other->transform()->forward(), f) < 0 &&
                                std::fabs(other->transform()->position().x - t->position().x) < 1.5f;
            if (!headOnInLane) return false;
        }
        return true;
    };

    bool leftConsidered = lineNumber > GameManager::minLineNumber ||
                          (lineNumber == 1 && isOppositeLaneAvailable && speedingDriver);
    // The side rays leave gaps beside the car's nose and tail: the target lane is also looked
    // along, so that a car never merges onto one just ahead of or behind it. Into the oncoming
    // lane it looks far ahead, since the oncoming traffic closes fast.
    // A weaving driver measures from the middle of its sway, and the target lane is looked
    // along its middle and near both its sides.
    Vec3 laneOrigin = origin;
    if (drunkBoundsFixed_) laneOrigin.x = drunkDefaultPosition;
    // Behind, the gap must also outlast what a faster car there closes while this one moves
    // across: the car behind brakes only once it sees this one in its lane.
    auto laneGapFree = [&](float side, float ahead) {
        engine::RaycastHit hit;
        float rearGap = carLength / 2 + kLaneGapBehind;
        // These rays reach far along a lane full of cars: each asks the broadphase itself (one
        // box around all six would hold too many cars for every ray to test).
        for (float offset : {0.0f, -kLaneGapSpread, kLaneGapSpread}) {
            Vec3 beside = laneOrigin + r * (side * traffic::kLaneWidth + offset);
            auto carOn = [&](Vec3 direction, float length) {
                return TrafficRay(beside, direction, length, hit) && hit.gameObject &&
                       hit.gameObject->CompareTag(traffic::kCarTag);
            };
            if (carOn(f, ahead + kLaneClosingLookAhead)) {
                // Near cars block; further up, one coming head-on or much slower blocks when this
                // car would close the gap before it is across.
                if (hit.distance < ahead) return false;
                CarController* there = CarController::Of(hit.gameObject);
                float closing = finalSpeed - (there && !there->carIsParked
                                                  ? engine::Dot(there->transform()->forward(), f) * there->finalSpeed
                                                  : 0.0f);
                if (hit.distance < carLength / 2 + kLaneGapAhead + closing * kLaneChangeSeconds * 2) return false;
            }
            if (carOn(-f, rearGap + kLaneClosingLookBehind)) {
                CarController* behind = CarController::Of(hit.gameObject);
                float gaining = behind && !behind->carIsParked
                                    ? engine::Dot(behind->transform()->forward(), f) * behind->finalSpeed - finalSpeed
                                    : 0.0f;
                if (hit.distance < rearGap + std::max(gaining, 0.0f) * kLaneChangeSeconds) return false;
            }
        }
        return true;
    };
    // Two cars may pick the same lane at once from either side of it: a car already moving into
    // the target lane near this one takes it first.
    auto noOneMergingInto = [&](float side, float ahead) {
        float targetX = laneOrigin.x + r.x * side * traffic::kLaneWidth;
        return !LaneClaimedNear(t->position(), f, targetX, carLength / 2 + kLaneGapBehind, ahead);
    };
    float aheadInLane = carLength / 2 + kLaneGapAhead + finalSpeed * kLaneChangeSeconds;
    bool intoOncoming = lineNumber <= GameManager::minLineNumber;
    float aheadLeft = intoOncoming ? kOncomingLookAhead : aheadInLane;
    // Only one driver at a time passes through the oncoming lanes on a stretch of road: a car
    // never pulls out while one coming the other way is already over on this side (or moving
    // over), for each would then find the other in the lane it has to go back to.
    auto noOneComingOverFromThere = [&] {
        if (!intoOncoming) return true;
        float centreX = laneOrigin.x - r.x * traffic::kLaneWidth / 2;
        return !OncomingCarOnThisSide(t->position(), f, centreX, r.x >= 0 ? 1.0f : -1.0f);
    };
    if (leftConsidered &&
        sideFree({{f * -0.5f - r, 6}, {f * 0.5f - r, 6}, {f * 2 - r, 9}, {f * -2 - r, 9}, {-r, 6}}) &&
        laneGapFree(-1, aheadLeft) && noOneMergingInto(-1, aheadLeft) && noOneComingOverFromThere())
        return -1;
    if (lineNumber < GameManager::maxLineNumber &&
        sideFree({{r - f * 0.5f, 6}, {f * 0.5f + r, 6}, {f * 2 + r, 9}, {r - f * 2, 9}, {r, 6}}) &&
        laneGapFree(1, aheadInLane) && noOneMergingInto(1, aheadInLane))
        return 1;
    return 0;
}

void CarController::SuddenSpeedChange(float speed) {
    if (speedChangeHandle_) StopCoroutine(speedChangeHandle_);
    speedChangeHandle_ = 0;
    changingSpeed = false;
    finalSpeed = speed;
    destinationSpeed = speed;
}

void CarController::SmoothChangeSpeedController(float speed, float time) {
    if (carIsParked) return;
    if (speedChangeHandle_) StopCoroutine(speedChangeHandle_);
    speedChangeHandle_ = 0;
    changingSpeed = false;
    speedChangeHandle_ = StartCoroutine(SmoothSpeedChange(speed, time));
}

engine::Coroutine CarController::SmoothSpeedChange(float speed, float time) {
    changingSpeed = true;
    destinationSpeed = speed;
    float rate = time > 0 ? (speed - finalSpeed) / time : 0;
    if (time <= 0) finalSpeed = speed;
    if (rate > 0) {
        while (finalSpeed < speed) {
            finalSpeed += rate * engine::Time::deltaTime;
            speedInKMH = finalSpeed * SpeedModifier();
            co_await engine::NextFrame();
        }
    } else if (rate < 0) {
        while (finalSpeed > speed) {
            finalSpeed += rate * engine::Time::deltaTime;
            speedInKMH = finalSpeed * SpeedModifier();
            co_await engine::NextFrame();
        }
    }
    if (speed != 0) {
        destinationSpeed = finalSpeed;
    } else {
        finalSpeed = 0;
        destinationSpeed = 0;
        speedInKMH = 0;
        // A car pulling over is parked when it stops, unless a red stop line holds it or it is
        // a fleeing driver (who stays marked as pulling over).
        if (isCarParking && !isPursuited && !waitingForGreen()) carIsParked = true;
    }
    speedChangeHandle_ = 0;
    changingSpeed = false;
    co_await engine::NextFrame();
}

void CarController::StopCar() {
    if (!isCarParking) turnersEnabled = false;
    SmoothChangeSpeedController(0, 0.5f);
}

void CarController::StartCar() {
    SmoothChangeSpeedController(defaultSpeed, 0.5f);
}

void CarController::ChangeLine(int moveOffset, float timeToChange) {
    if (isOvertakingACar) return;  // one lane change at a time
    StartCoroutine(ChangeLineSequence(moveOffset, timeToChange));
}

engine::Coroutine CarController::ChangeLineSequence(int moveOffset, float timeToChange) {
    turnersEnabled = true;
    if (!isCarParking) TurnOnOffTurners(moveOffset);
    isOvertakingACar = true;
    engine::Transform* t = transform();
    float startX = t->position().x;
    // A weaving driver changes from the middle of its sway, so it ends in the middle of a lane.
    float fromX = drunkBoundsFixed_ ? drunkDefaultPosition : startX;
    float targetX = fromX + t->right().x * static_cast<float>(moveOffset) * traffic::kLaneWidth;
    laneChangeTargetX_ = targetX;
    float h0 = t->localEulerAngles().y;
    float h1 = h0 + static_cast<float>(moveOffset) * kChangeLineTurn;
    if (speedingDriver && lineNumber == 1 && moveOffset < 0) AddViolation(kOncomingOvertakeFine, false);

    float elapsed = 0;
    while (elapsed < timeToChange) {
        float u = elapsed / timeToChange;
        float yaw = h1;
        if (u <= 0.2f) yaw = DrivingLerpAngle(h0, h1, u / 0.1f);
        if (u >= 0.9f) yaw = DrivingLerpAngle(h1, h0, (u - 0.9f) / 0.1f);
        t->localRotation = engine::Quat::Euler(0, yaw, 0);
        Vec3 p = t->position();
        t->set_position({startX + (targetX - startX) * u, p.y, p.z});
        elapsed += engine::Time::deltaTime;
        co_await engine::NextFrame();
    }
    t->localRotation = engine::Quat::Euler(0, h0, 0);
    Vec3 p = t->position();
    t->set_position({targetX, p.y, p.z});
    isOvertakingACar = false;
    lineNumber += moveOffset;
    // A drunk driver sways about its new lane from now on.
    drunkBoundsFixed_ = false;
    drunkCurrentPosition = "center";
    drunkCurrentAction = "moving";
    if (!isCarParking) turnersEnabled = false;
}

void CarController::TurnOnOffTurners(int moveOffset) {
    StartCoroutine(TurnersSequence(moveOffset));
}

engine::Coroutine CarController::TurnersSequence(int moveOffset) {
    bool lit = true;
    float countdown = 1;
    for (;;) {
        SetTurnerLamps(moveOffset <= 0 && lit, moveOffset >= 0 && lit);
        lit = !lit;
        co_await engine::Seconds(0.2f);
        if (!turnersEnabled) {
            countdown -= 0.2f;
            if (countdown <= 1e-4f) {
                DisableTurners();
                co_return;
            }
        }
    }
}

// A car model lights its lamps itself; lamps of a plain template are shown and hidden.
void CarController::SwitchLights(bool enabled) {
    if (model_) {
        model_->SetHeadLights(enabled);
        model_->SetTailLights(enabled);
        return;
    }
    for (auto& lamp : lights)
        if (lamp) lamp->SetActive(enabled);
}

void CarController::SetTurnerLamps(bool left, bool right) {
    if (model_) {
        model_->SetIndicators(left, right);
        return;
    }
    for (auto& lamp : leftTurners)
        if (lamp) lamp->SetActive(left);
    for (auto& lamp : rightTurners)
        if (lamp) lamp->SetActive(right);
}

void CarController::DisableTurners() {
    SetTurnerLamps(false, false);
}

void CarController::UpdateBrakeLights() {
    bool braking = finalSpeed < previousSpeed_ - 1e-4f || finalSpeed <= 0.01f;
    previousSpeed_ = finalSpeed;
    if (braking == brakeLit_ || !model_) return;
    brakeLit_ = braking;
    model_->SetBrakeLights(braking);
}
