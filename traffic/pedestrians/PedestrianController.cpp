// The pedestrian's walk from waypoint to waypoint, its wait at the crossing, and its fall.
#include "traffic/pedestrians/PedestrianController.h"

#include <cmath>

#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "traffic/lights/CrossroadModeLookup.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/pedestrians/NavPoint.h"

using engine::Vec3;

namespace {

// Moves a pedestrian in straight legs between waypoints. AimAt sets the target and the distance,
// Update walks it off, and ReachTarget decides what follows: removal at a spawning point, a wait
// to cross, or the next point from FindNextPoint. The flags form the state: isWaiting stops the
// walk, and readyToCross along with it makes Update call CheckTheLight until the stop line lets
// the pedestrian go. KnockDown ends all this from the trigger, and isKilled then blocks every
// further step.
constexpr int kPedestrianHitFine = 35;
constexpr float kPedestrianJumpSeconds = 0.6f;  // the "Jump" clip's length

}  // namespace

PedestrianController::PedestrianController() {
    // Puts it in the live list that LiveCount and the light heads count from.
    TrackWhileLive<PedestrianController>();
}

int PedestrianController::LiveCount() {
    return static_cast<int>(engine::World::Current().Live<PedestrianController>().size());
}

void PedestrianController::Awake() {
    isCrossroadsMode = traffic::SelfRunningCrossroadLights();
    // A crossroad has crossings on every arm, so the scatter around a crossing point is made equal
    // along both axes.
    if (isCrossroadsMode) trafficLightRangeZ = trafficLightRangeX;
    navPoints.clear();
    for (engine::GameObject* o : engine::World::Current().FindGameObjectsWithTag(traffic::kNavPointTag))
        if (auto* point = o->GetComponent<NavPoint>()) navPoints.emplace_back(point);
}

void PedestrianController::Start() {
    finalPedestrianSpeed =
        basePedestrianSpeed + engine::Random::Range(-randomRangePedestrianSpeed, randomRangePedestrianSpeed);
    // Half of them run, but only the animation differs: the speed was drawn separately above.
    if (engine::Random::RangeInclusive(1, 2) == 1) {
        baseAnimation = "Run";
        CrossFade(baseAnimation, kBlendSeconds);
    }
    // Points in any direction are allowed here, since AimAt is about to turn it to the chosen one
    // anyway.
    if (NavPoint* first = NearestOnSide(false)) {
        AimAt(first);
    } else {
        // Nowhere to go: it stays where it is.
        isWaiting = true;
        CrossFade("Idle", kBlendSeconds);
    }
}

void PedestrianController::Update() {
    if (isKilled) return;
    float dt = engine::Time::deltaTime;
    if (!isWaiting) {
        float step = finalPedestrianSpeed * dt;
        engine::Transform* t = transform();
        t->set_position(t->position() + t->forward() * step);
        distanceLeft -= step;
        // The last step may overshoot; ReachTarget puts it exactly on the target.
        if (distanceLeft <= 0) ReachTarget();
    } else if (readyToCross) {
        // The light is looked at once a second, not every frame.
        waitTimer -= dt;
        if (waitTimer <= 0) {
            waitTimer = 1;
            CheckTheLight();
        }
    }
}

void PedestrianController::ReachTarget() {
    currentNavPoint = nextNavPoint;
    transform()->set_position(nextNavPosition);
    isWaiting = true;
    walkingAcross_ = false;
    // Kept before the flag is cleared, because the turn after a crossing further down depends on
    // it.
    bool justCrossed = crossingRoad;
    crossingRoad = false;
    NavPoint* point = currentNavPoint.Get();
    if (!point) return;
    currentSide = point->side;
    if (point->spawner) {
        engine::Destroy(gameObject());
        return;
    }
    // Once set, crossedRoad is not cleared here, so a pedestrian crosses at most once. A chance of
    // 50 accepts rolls 1 to 50 out of 100; 0 accepts none and 100 accepts all.
    if (point->crossroadsPoint && !crossedRoad &&
        engine::Random::RangeInclusive(1, 100) <= point->chanceToCrossStreet) {
        // The crossing point on the other side: the last one in the list, not the nearest.
        NavPoint* across = point->across.Get();
        if (!across)
            for (auto& candidate : navPoints)
                if (candidate && candidate->crossroadsPoint && candidate->side != currentSide) across = candidate.Get();
        if (across) {
            crossingRoad = crossedRoad = readyToCross = true;
            CrossFade("Idle", kBlendSeconds);
            // Aimed already while isWaiting is still true: it stands facing the road, and
            // CheckTheLight has only to release it.
            AimAt(across);
            return;
        }
    }
    // It still faces away from the road it crossed. A quarter turn to either side makes the search
    // ahead follow the kerb.
    if (justCrossed) transform()->Rotate({0, engine::Random::RangeInclusive(1, 2) == 1 ? 90.0f : -90.0f, 0});
    FindNextPoint();
}

void PedestrianController::CheckTheLight() {
    if (!trafficLightStopLineController)
        trafficLightStopLineController = engine::World::Current().FindObjectOfType<TrafficLightStopLineController>();
    // Without a stop line there is no red light to wait for: the pedestrian waits for ever.
    if (!trafficLightStopLineController) return;
    // Someone who comes at red does nothing until a look finds green, then leaves at the first
    // look that finds red again. A green shorter than the second between looks can go unseen.
    if (!trafficLightStopLineController->isRed) {
        redLightStatus = true;
    } else if (redLightStatus) {
        // Only a change from green to red lets it go, never a red that was on when it came.
        CrossFade(baseAnimation, kBlendSeconds);
        readyToCross = false;
        isWaiting = false;
        walkingAcross_ = true;
    }
}

void PedestrianController::FindNextPoint() {
    NavPoint* next = NearestOnSide(true);
    // ReachTarget has set isWaiting and readyToCross is false, so Update will not move it again.
    if (!next) return;  // nothing ahead: it keeps standing
    isWaiting = false;
    AimAt(next);
}

NavPoint* PedestrianController::NearestOnSide(bool aheadOnly) const {
    Vec3 here = transform()->position();
    Vec3 forward = transform()->forward();
    NavPoint* best = nullptr;
    float bestDistance = 0;
    for (const auto& ref : navPoints) {
        NavPoint* point = ref.Get();
        // The current point must be left out: it is about where the pedestrian stands and would
        // win as the nearest.
        if (!point || point == currentNavPoint.Get() || point->side != currentSide) continue;
        Vec3 to = point->transform()->position() - here;
        // Drops points behind and exactly abreast. Facing (0, 0, 1), a point at offset (3, 0, -1)
        // gives -1 and is skipped, however near it is.
        if (aheadOnly && engine::Dot(forward, to) <= 0) continue;
        float d = to.Length();
        if (!best || d < bestDistance) {
            best = point;
            bestDistance = d;
        }
    }
    return best;
}

void PedestrianController::AimAt(NavPoint* point) {
    nextNavPoint = point;
    nextNavPosition = point->transform()->position();
    // Scattered so that a crowd does not gather on one spot. This must come before the distance
    // and the heading, which use the final position.
    if (point->crossroadsPoint)
        nextNavPosition = nextNavPosition + Vec3{engine::Random::Range(-trafficLightRangeX, trafficLightRangeX), 0,
                                                 engine::Random::Range(-trafficLightRangeZ, trafficLightRangeZ)};
    // Height counts here, though Face turns it only in the ground plane. A target 4 away and 3
    // higher gives 5 to walk, and the snap in ReachTarget corrects the rest.
    distanceLeft = engine::Distance(transform()->position(), nextNavPosition);
    Face(nextNavPosition);
}

void PedestrianController::Face(Vec3 target) {
    Vec3 to = target - transform()->position();
    to.y = 0;
    // Right above or below the target there is no direction to normalize, so the old heading
    // stays.
    if (to.Length() < 1e-4f) return;
    transform()->set_rotation(engine::Quat::LookRotation(to.Normalized()));
}

void PedestrianController::CrossFade(const std::string& state, float seconds) {
    if (auto* animator = GetComponent<engine::Animator>()) animator->CrossFade(state, seconds);
}

// Only the animation changes; a walking pedestrian keeps moving through the jump.
void PedestrianController::Jump() {
    if (isKilled) return;
    CrossFade("Jump", kJumpBlendSeconds);
    // After the jump it goes back to what it was doing.
    Invoke(
        [this] {
            // Looked up when the jump ends, since it may have arrived or been released meanwhile;
            // a fall must not be overwritten.
            if (!isKilled) CrossFade(isWaiting ? "Idle" : baseAnimation, kBlendSeconds);
        },
        kJumpBlendSeconds + kPedestrianJumpSeconds);
}

void PedestrianController::OnTriggerEnter(engine::Collider& other) {
    engine::GameObject* hit = other.gameObject();
    if (!hit || hit->tag != traffic::kCarTag) return;
    CarController* car = hit->GetComponent<CarController>();
    // The collider that touched may sit on a part of the car, with the controller on the object
    // that holds the rigid body.
    if (!car)
        if (engine::Rigidbody* body = other.attachedRigidbody()) car = body->gameObject()->GetComponent<CarController>();
    // A car at exactly kKnockDownKmh does not knock anyone down; it must be faster.
    if (!car || car->isCarParking || car->speedInKMH <= kKnockDownKmh) return;
    KnockDown(*car);
}

// Runs for each car that hits, even after the fall: every such car gets the fine and the animation
// plays again, while the log, the karma and the removal happen only the first time.
void PedestrianController::KnockDown(CarController& car) {
    CrossFade(engine::Random::RangeInclusive(1, 2) == 1 ? "Fall Forward" : "Fall Backward", kBlendSeconds);
    isWaiting = true;
    readyToCross = false;
    walkingAcross_ = false;
    car.wontStop = true;
    car.AddViolation(kPedestrianHitFine, false);
    if (isKilled) return;
    // Karma is lost once per pedestrian, however many cars run into it.
    isKilled = true;
    engine::Log::Write("PedestrianController: " + gameObject()->Path() + " knocked down by " + car.gameObject()->Path());
    if (auto* gm = engine::World::Current().FindObjectOfType<GameManager>())
        gm->AnimateKarmaPublic(transform()->position() + Vec3{0, 10, 0}, -1);
    StartCoroutine(RemoveLater());
}

engine::Coroutine PedestrianController::RemoveLater() {
    co_await engine::Seconds(kRemoveAfterFallSeconds);
    engine::Destroy(gameObject());
}

std::string PedestrianController::StateName() const {
    // The order matters because flags overlap: a fallen pedestrian also has isWaiting set, and so
    // does one that is ready to cross.
    if (isKilled) return "fallen";
    if (readyToCross) return "ready to cross";
    if (walkingAcross_) return "crossing";
    if (isWaiting) return "waiting";
    return baseAnimation == "Run" ? "running" : "walking";
}

// The navPoints list is not registered; Awake gathers it from the scene.
RW_COMPONENT(PedestrianController) {
    r.Field("currentSide", &PedestrianController::currentSide)
        .Field("currentNavPoint", &PedestrianController::currentNavPoint)
        .Field("nextNavPoint", &PedestrianController::nextNavPoint)
        .Field("nextNavPosition", &PedestrianController::nextNavPosition)
        .Field("distanceLeft", &PedestrianController::distanceLeft)
        .Field("isWaiting", &PedestrianController::isWaiting)
        .Field("crossingRoad", &PedestrianController::crossingRoad)
        .Field("crossedRoad", &PedestrianController::crossedRoad)
        .Field("readyToCross", &PedestrianController::readyToCross)
        .Field("basePedestrianSpeed", &PedestrianController::basePedestrianSpeed)
        .Field("randomRangePedestrianSpeed", &PedestrianController::randomRangePedestrianSpeed)
        .Field("finalPedestrianSpeed", &PedestrianController::finalPedestrianSpeed)
        .Field("baseAnimation", &PedestrianController::baseAnimation)
        .Field("waitTimer", &PedestrianController::waitTimer)
        .Field("trafficLightRangeX", &PedestrianController::trafficLightRangeX)
        .Field("trafficLightRangeZ", &PedestrianController::trafficLightRangeZ)
        .Field("trafficLightStopLineController", &PedestrianController::trafficLightStopLineController)
        .Field("redLightStatus", &PedestrianController::redLightStatus)
        .Field("isKilled", &PedestrianController::isKilled)
        .Field("isCrossroadsMode", &PedestrianController::isCrossroadsMode)
        .Operation("Jump", &PedestrianController::Jump);
}
