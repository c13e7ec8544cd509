// The traffic car's driver behaviours and what they record: the visible and hidden violation
// lists with the signs above the car, radar and camera reports, drunk weaving, U-turns, the
// planned stops at the roadside, and the reactions to what the car drives into.
#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "inspection/FineBadge.h"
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
#include "traffic/hazards/PuddleController.h"
#include "traffic/hazards/RoadHoleController.h"
#include "traffic/hazards/RoadOilController.h"
#include "traffic/hazards/TrashCanController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/pedestrians/NavPoint.h"

using engine::Vec3;

namespace {

constexpr int kViolationUTurnFine = 34;
constexpr int kViolationDropOffFine = 38;
constexpr int kViolationTrashCanFine = 39;
// Of a hundred drivers meeting a red stop line, this many drive through.
constexpr int kRedLightRunnerPercent = 5;
constexpr float kUTurnDegreesPerSecond = 257.14285f;
constexpr float kRightOfCar = 5;
constexpr float kUTurnExitBehind = 8;
constexpr float kUTurnExitAhead = 16;
constexpr float kUTurnExitSpread = 0.7f;
constexpr float kUTurnExitLookFar = 40;
constexpr float kUTurnExitMargin = 8;
// The half circle (0.7 s) and a moment to get going the other way.
constexpr float kUTurnClearSeconds = 1.2f;
constexpr float kShakeStepSeconds = 0.065f;
constexpr int kShakeSteps = 10;  // five times up and down
constexpr float kShakeLift = 0.3f;
constexpr float kShakeRoll = 3.5f;

bool ViolationHitsCar(const CarController& car, Vec3 origin, Vec3 direction, float length) {
    engine::RaycastHit hit;
    return car.TrafficRay(origin, direction.Normalized(), length, hit) &&
           hit.gameObject && hit.gameObject->CompareTag(traffic::kCarTag);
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
        ShareListsWithBlackboard();
        return;
    }
    violations.push_back(fineID);
    SetSpecificFine(fineID);
    ShareListsWithBlackboard();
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
            bool pictured = image->FindSprite() != nullptr;
            icon->gameObject()->SetActive(pictured);
            if (glyph) glyph->gameObject()->SetActive(!pictured);
            if (!pictured) ShowViolationBadge(row->pic);
        }
}

void CarController::ShowViolationBadge(const std::string& pic) {
    // The violation's icon on a badge of its kind's colour, as the stop window shows it.
    const inspection::FineBadge badge = inspection::BadgeOf(pic);
    if (auto* plate = fine2->GetComponent<engine::Image>()) plate->color = badge.colour;
    if (engine::Transform* glyph = fine2->transform()->Find("Glyph"))
        if (auto* text = glyph->gameObject()->GetComponent<engine::Text>()) text->text = badge.glyph;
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
    if (HitByProjectile(other)) return;
    if (CrossroadTriggerEnter(other)) return;  // turns, money lines, pedestrians: CarCrossroad.cpp
    const std::string& tag = zone->tag;
    // A car that pulls over still obeys a red stop line; a parked one no longer meets any.
    if (tag == traffic::kTrafficLightTag) {
        if (!carIsParked) MeetStopLine(zone);
        return;
    }
    if (carIsParked || isCarParking) return;
    if (tag == traffic::kTurnAroundZoneTag) {
        if (lineDriver && !turnedAround && !turnAroundStarted_) TurnAround(zone);
    } else if (tag == traffic::kPuddleTag) {
        if (auto* puddle = zone->GetComponent<PuddleController>()) puddle->OnCarHit(this);
    } else if (tag == traffic::kRoadHoleTag) {
        if (auto* hole = zone->GetComponent<RoadHoleController>()) hole->OnCarHit();
        ShakeCar();
    } else if (tag == traffic::kRoadOilTag) {
        if (RoadOilController::Skids(carType()))
            if (auto* oil = zone->GetComponent<RoadOilController>()) oil->OnCarHit(this);
    }
}

void CarController::MeetStopLine(engine::GameObject* line) {
    auto* stopLine = line->GetComponent<TrafficLightStopLineController>();
    if (!stopLine || !stopLine->isRed) return;
    // A line holds the cars of its own direction only (a car overtaking on the oncoming lanes
    // passes the other direction's line from behind).
    if (engine::Dot(transform()->forward(), line->transform()->forward()) <= 0) return;
    if (engine::Random::RangeInclusive(1, 100) > kRedLightRunnerPercent)
        stopLine->AddCarToTheStopList(this);
    else
        redLightViolator = true;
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
    LetThePassengerOut();
    co_await engine::Seconds(2);
    turnersEnabled = false;
    TurnOnOffTurners(-1);
    isCarParking = false;
    carIsParked = false;
    unauthorizedParking = false;
}

void CarController::LetThePassengerOut() {
    // The passenger walks off on the pavement from 5 units to the car's right, taken in by the
    // waypoint nearest there among those on the car's right.
    engine::Transform* t = transform();
    Vec3 right = t->right();
    Vec3 door = t->position() + right * kRightOfCar;
    NavPoint* nearest = nullptr;
    float best = 0;
    for (NavPoint* point : engine::World::Current().FindObjectsOfType<NavPoint>()) {
        Vec3 p = point->transform()->position();
        if (engine::Dot(right, p - t->position()) < 0) continue;
        float d = engine::Distance(door, p);
        if (!nearest || d < best) {
            nearest = point;
            best = d;
        }
    }
    if (nearest) nearest->SpawnPedestrianPublic({door.x, nearest->transform()->position().y, door.z});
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
    engine::Ref<TrashCanController> can;
    if (trashCanController) can = trashCanController->GetComponent<TrashCanController>();
    if (can) can->DropCigarettePublic(transform()->position() + Vec3::Up());
    co_await engine::Seconds(2);
    if (can) can->SetOnFire();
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
    // The car bounces up and down five times, rolling from side to side. Driving puts the car
    // back on the road and upright every frame, so the pose of each step is set again on every
    // frame of that step (sequences run after the car's own update) instead of once.
    shaking_ = true;
    engine::Transform* t = transform();
    engine::Quat remembered = t->rotation();
    float elapsed = 0;
    for (;;) {
        int step = static_cast<int>(elapsed / kShakeStepSeconds);
        // A car taken out of traffic meanwhile (skidding on oil) is no longer the road's to shake.
        if (step >= kShakeSteps || carIsParked) break;
        bool up = step % 2 == 0;
        Vec3 p = t->position();
        t->set_position({p.x, defaultYPos + (up ? kShakeLift : 0.0f), p.z});
        t->set_rotation(engine::Quat::AngleAxis(up ? kShakeRoll : -kShakeRoll, Vec3::Forward()) * remembered);
        co_await engine::NextFrame();
        elapsed += engine::Time::deltaTime;
    }
    shaking_ = false;
    if (carIsParked) co_return;
    Vec3 p = t->position();
    t->set_position({p.x, defaultYPos, p.z});
    t->set_rotation(remembered);
}
