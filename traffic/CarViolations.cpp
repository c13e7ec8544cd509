// The traffic car's driver behaviours and what they record: the visible and hidden violation
// lists with the signs above the car, radar and camera reports, drunk weaving, U-turns, the
// planned stops at the roadside, and the reactions to what the car drives into.
#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics.h"
#include "platform/random.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "traffic/CarController.h"
#include "traffic/CarSpawner.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"

using engine::Vec3;

namespace {

constexpr int kViolationUTurnFine = 34;
constexpr int kViolationDropOffFine = 38;
constexpr int kViolationTrashCanFine = 39;
constexpr float kUTurnDegreesPerSecond = 257.14285f;
constexpr float kRightOfCar = 5;
constexpr float kUTurnExitBehind = 8;
constexpr float kUTurnExitAhead = 16;
constexpr float kUTurnExitSpread = 0.7f;
constexpr float kUTurnExitLookFar = 40;
constexpr float kUTurnExitMargin = 8;
// The half circle (0.7 s) and a moment to get going the other way.
constexpr float kUTurnClearSeconds = 1.2f;

bool ViolationHitsCar(const CarController& car, Vec3 origin, Vec3 direction, float length) {
    engine::RaycastHit hit;
    return car.TrafficRay(origin, direction.Normalized(), length, hit) &&
           hit.gameObject && hit.gameObject->CompareTag(traffic::kCarTag);
}

// Rolls the car about the world's forward axis.
void ViolationRoll(engine::Transform* t, float degrees) {
    t->set_rotation(engine::Quat::AngleAxis(degrees, Vec3::Forward()) * t->rotation());
}

}  // namespace

int CarController::SpeedingFineFor(float excessKmh) {
    if (excessKmh < 5) return 0;
    if (excessKmh < 10) return 29;
    if (excessKmh < 20) return 30;
    if (excessKmh < 40) return 31;
    if (excessKmh < 60) return 32;
    return 33;
}

void CarController::AddViolation(int fineID, bool isHidden) {
    if (isHidden) {
        hiddenViolations.push_back(fineID);
        return;
    }
    violations.push_back(fineID);
    SetSpecificFine(fineID);
}

void CarController::SetSpecificFine(int fineID) {
    if (!fine2 || fine2->activeSelf()) return;
    fine2->SetActive(true);
    ShowSignCanvas();
    if (!G::O || !G::O->Dictionary) return;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::fines>(fineID, exists);
    if (!exists || !row) return;
    engine::Transform* glyph = fine2->transform()->Find("Glyph");
    if (engine::Transform* icon = fine2->transform()->Find("Fine"))
        if (auto* image = icon->gameObject()->GetComponent<engine::Image>()) {
            image->sprite = "Fines/" + row->pic;
            // Without the violation's picture the sign shows the warning glyph instead.
            bool pictured = image->FindSprite() != nullptr;
            icon->gameObject()->SetActive(pictured);
            if (glyph) glyph->gameObject()->SetActive(!pictured);
        }
}

void CarController::ShowSpeeding() {
    if (fine1) {
        fine1->SetActive(true);
        ShowSignCanvas();
        if (fine1Val) fine1Val->text = std::to_string(static_cast<int>(std::ceil(speedInKMH)));
    }
    int fine = SpeedingFineFor(speedInKMH - defaultLevelSpeedInKMH);
    if (fine) AddViolation(fine, false);
}

void CarController::ShowViolation() {
    if (!engine::Random::Chance(30) || !G::O || !G::O->Dictionary) return;
    std::vector<int> ids;
    for (auto& row : G::O->Dictionary->GetTableData<DictTypes::fines>())
        if (row->is_camera == 1) ids.push_back(row->id);
    if (ids.empty()) return;
    int id = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
    if (id != 0) AddViolation(id, false);
}

void CarController::DrunkMaster() {
    engine::Transform* t = transform();
    Vec3 p = t->position();
    if (!drunkBoundsFixed_) {
        drunkBoundsFixed_ = true;
        drunkLeftPosition = p.x - drunkRange;
        drunkRightPosition = p.x + drunkRange;
        drunkDefaultPosition = p.x;
    }
    if (drunkCurrentAction == "moving") {
        float speed = drunkRange / drunkTimeInterval;
        if (drunkCurrentPosition == "center") speed *= 0.5f;
        bool towardsLeft = drunkCurrentPosition == "right";
        float x = p.x + (towardsLeft ? -speed : speed) * engine::Time::deltaTime;
        if (towardsLeft && x <= drunkLeftPosition) {
            x = drunkLeftPosition;
            drunkCurrentPosition = "left";
            drunkCurrentAction = "waiting";
            drunkCurrentTimer = drunkDelay;
        } else if (!towardsLeft && x >= drunkRightPosition) {
            x = drunkRightPosition;
            drunkCurrentPosition = "right";
            drunkCurrentAction = "waiting";
            drunkCurrentTimer = drunkDelay;
        }
        t->set_position({x, p.y, p.z});
    } else {
        drunkCurrentTimer -= engine::Time::deltaTime;
        if (drunkCurrentTimer <= 0) drunkCurrentAction = "moving";
    }
}

void CarController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* zone = other.gameObject();
    if (!zone) return;
    // Red stop lines are the traffic lights' to decide; a car that pulls over still obeys them.
    if (carIsParked || isCarParking) return;
    const std::string& tag = zone->tag;
    if (tag == traffic::kTurnAroundZoneTag) {
        if (lineDriver && !turnedAround && !turnAroundStarted_) TurnAround(zone);
    } else if (tag == traffic::kRoadHoleTag) {
        ShakeCar();
    }
    // Puddles and oil spills react to the car through their own controllers.
}

bool CarController::UTurnExitClear(float exitX, Vec3 origin, Vec3 forward) const {
    Vec3 exit{exitX, origin.y, origin.z};
    // A car moving into that lane anywhere near waits the U-turn out: its speed there is unknown.
    if (LaneClaimedNear(exit, forward, exitX, kUTurnExitBehind + kUTurnExitLookFar, kUTurnExitAhead + kUTurnExitLookFar))
        return false;
    // Further along that lane either way, a car driving towards the exit must not reach it
    // before this car is round and away: one from ahead comes up behind it, one from behind (an
    // overtaker on that lane) meets it head-on.
    auto farClear = [&](Vec3 start, Vec3 direction, float near, float ownShare) {
        engine::RaycastHit hit;
        if (!TrafficRay(start, direction, kUTurnExitLookFar, hit) || !hit.gameObject ||
            !hit.gameObject->CompareTag(traffic::kCarTag))
            return true;
        const CarController* coming = CarController::Of(hit.gameObject);
        float towards = coming && !coming->carIsParked
                            ? -engine::Dot(coming->transform()->forward(), direction) * coming->finalSpeed
                            : 0.0f;
        return near + hit.distance >= kUTurnExitMargin + std::max(towards, 0.0f) * kUTurnClearSeconds + ownShare;
    };
    // The lane is looked along its middle and near both its sides, so that a weaving car there
    // is not missed.
    for (float offset : {0.0f, -kUTurnExitSpread, kUTurnExitSpread}) {
        Vec3 beside = exit + Vec3{offset, 0, 0};
        // The near stretch is looked along from both its ends: a ray that starts inside a car
        // does not see it.
        Vec3 start = beside - forward * kUTurnExitBehind, end = beside + forward * kUTurnExitAhead;
        if (ViolationHitsCar(*this, start, forward, kUTurnExitBehind + kUTurnExitAhead) ||
            ViolationHitsCar(*this, end, -forward, kUTurnExitBehind + kUTurnExitAhead))
            return false;
        if (!farClear(end, forward, kUTurnExitAhead, 0)) return false;
        if (!farClear(start, -forward, kUTurnExitBehind, finalSpeed * kUTurnClearSeconds)) return false;
    }
    return true;
}

void CarController::TurnAround(engine::GameObject* turnAroundZoneBlock) {
    turnAroundStarted_ = true;
    StartCoroutine(TurnAroundSequence(turnAroundZoneBlock));
}

engine::Coroutine CarController::TurnAroundSequence(engine::Ref<engine::GameObject> zone) {
    co_await engine::Seconds(engine::Random::Range(0.0f, 1.0f));
    turnAround = true;
    engine::Transform* t = transform();
    for (;;) {
        Vec3 origin, f, r;
        RayFrame(origin, f, r);
        bool oncoming = ViolationHitsCar(*this, origin, f - r, 6) || ViolationHitsCar(*this, origin, f * 2 - r, 8);
        // The car comes out on the other lane about where it turns: that stretch must be clear
        // too, of cars in it and of cars moving into it.
        if (!oncoming && zone)
            if (engine::Transform* opposite = zone->transform()->Find("Opposite Lane")) {
                float exitX = opposite->position().x;
                oncoming = !UTurnExitClear(exitX, origin, f);
            }
        if (oncoming) {
            // Rolling on while it waits, the car still never drives into what stands ahead of it.
            engine::RaycastHit ahead;
            bool blockedAhead = TrafficRay(origin, f, carLength + 2, ahead) && ahead.gameObject &&
                                (ahead.gameObject->CompareTag(traffic::kCarTag) ||
                                 ahead.gameObject->CompareTag(traffic::kPoliceCarTag) ||
                                 ahead.gameObject->CompareTag(traffic::kPedestrianTag));
            if (!blockedAhead) t->set_position(t->position() + f * (finalSpeed * engine::Time::deltaTime));
        } else if (GameManager::trafficLightIsGreen) {
            break;
        }
        co_await engine::NextFrame();
    }

    turnedAround = true;
    float y0 = t->localEulerAngles().y;
    Vec3 centre = t->position();
    laneChangeTargetX_ = centre.x;
    if (zone) {
        Vec3 block = zone->transform()->position();
        engine::Transform* opposite = zone->transform()->Find("Opposite Lane");
        Vec3 other = opposite ? opposite->position() : block;
        centre = (block + other) * 0.5f;
        if (opposite) laneChangeTargetX_ = other.x;
    }
    float radius = std::fabs(t->position().x - centre.x);
    float z0 = t->position().z;
    bool runningDown = y0 > 160 && y0 < 200;
    float a = runningDown ? 180.0f : 0.0f;
    float b = a;
    for (;;) {
        float step = kUTurnDegreesPerSecond * engine::Time::deltaTime;
        a += runningDown ? -step : step;
        b += step;
        float rad = b * engine::kDeg2Rad;
        t->set_position({centre.x + radius * std::cos(rad), t->position().y, z0 + radius * std::sin(rad)});
        float progress = runningDown ? (180 - a) / 180 : a / 180;
        t->localRotation = engine::Quat::Euler(0, y0 + (-180.0f) * std::clamp(progress, 0.0f, 1.0f), 0);
        if (runningDown ? a <= 0 : a >= 180) break;
        co_await engine::NextFrame();
    }
    co_await engine::NextFrame();

    if (zone)
        if (engine::Transform* opposite = zone->transform()->Find("Opposite Lane")) {
            Vec3 p = t->position();
            t->set_position({opposite->position().x, p.y, p.z});
        }
    t->localRotation = engine::Quat::Euler(0, y0 - 180, 0);
    turnAround = false;
    defaultYRotation = t->localEulerAngles().y;
    defaultCarDirection = t->forward();
    set_driveOnPassingLane(!driveOnPassingLane());
    drunkBoundsFixed_ = false;
    AddViolation(kViolationUTurnFine, false);
}

void CarController::StartPlannedStop() {
    if (unauthorizedParking)
        DropOffAPassenger();
    else if (trashCanInvader)
        DropCigaretteIntoTrashCan();
}

void CarController::DropOffAPassenger() {
    StartCoroutine(DropOffSequence());
}

engine::Coroutine CarController::DropOffSequence() {
    isCarParking = true;
    SmoothChangeSpeedController(0, 1);
    co_await engine::Seconds(1);
    carIsParked = true;
    turnersEnabled = true;
    TurnOnOffTurners(0);
    AddViolation(kViolationDropOffFine, false);
    co_await engine::Seconds(1);
    // The passenger walks off from the pavement point nearest the car's right-hand door; the
    // pedestrians that do so come with the pavements' waypoints.
    co_await engine::Seconds(2);
    turnersEnabled = false;
    TurnOnOffTurners(-1);
    isCarParking = false;
    carIsParked = false;
    unauthorizedParking = false;
}

void CarController::FindTrashCanAndDistanceToStop() {
    engine::Transform* t = transform();
    Vec3 right = t->right();
    for (engine::GameObject* can : engine::World::Current().FindGameObjectsWithTag(traffic::kTrashCanTag)) {
        Vec3 toCan = can->transform()->position() - t->position();
        if (engine::Dot(right, toCan) < 0) continue;
        trashCanController = can;
        distanceToStop = engine::Distance(t->position() + right * kRightOfCar, can->transform()->position()) - 10;
        return;
    }
}

void CarController::DropCigaretteIntoTrashCan() {
    StartCoroutine(CigaretteSequence());
}

engine::Coroutine CarController::CigaretteSequence() {
    isCarParking = true;
    SmoothChangeSpeedController(0, 1);
    co_await engine::Seconds(1);
    carIsParked = true;
    // The can catches the cigarette thrown from above the car and catches fire through its own
    // controller, which comes with the roadside props.
    co_await engine::Seconds(2);
    AddViolation(kViolationTrashCanFine, false);
    isCarParking = false;
    carIsParked = false;
    trashCanInvader = false;
}

void CarController::ShakeCar() {
    // The shake lifts the car out of a flat hole's trigger and back in: the shake already under
    // way is the only one, or the lifts would add up until rays pass under the car.
    if (shaking_) return;
    StartCoroutine(ShakeSequence());
}

engine::Coroutine CarController::ShakeSequence() {
    shaking_ = true;
    engine::Transform* t = transform();
    engine::Quat remembered = t->rotation();
    ViolationRoll(t, -3.5f);
    for (int i = 0; i < 5; ++i) {
        t->set_position(t->position() + Vec3::Up() * 0.3f);
        ViolationRoll(t, 7);
        co_await engine::Seconds(0.065f);
        t->set_position(t->position() - Vec3::Up() * 0.3f);
        ViolationRoll(t, -7);
        co_await engine::Seconds(0.065f);
    }
    t->set_rotation(remembered);
    shaking_ = false;
}
