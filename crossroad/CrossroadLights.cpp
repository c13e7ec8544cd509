// The crossroad's lights: the arms' heads and stop lines, and the cars kept at a stop line while
// the zebra in front of it is taken.
#include "crossroad/CrossroadLights.h"

#include <cmath>

#include "platform/physics/box_collider.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/pedestrians/PedestrianController.h"

namespace {
// A pedestrian's body reaches this far past its middle.
constexpr float kCrossroadLightsPedestrianReach = 0.2f;
// A car queued behind a held one stops this far behind it: beyond the 2.45 units its look ahead
// reaches past its front, which would otherwise set it to the cruising speed at once.
constexpr float kCrossroadLightsQueueGap = 3.4f;
}  // namespace

std::optional<float> CrossroadLights::FrontBeforeStopLine(const Arm& arm, const CarController& car) {
    const engine::Vec3 p = car.transform()->position();
    if (engine::Dot(car.transform()->forward(), arm.inward) <= 0.5f) return std::nullopt;
    const engine::Vec3 d = arm.stopPoint - p;
    const float across = std::fabs(d.x * arm.inward.z - d.z * arm.inward.x);
    const float ahead = engine::Dot(d, arm.inward) - car.carLength / 2;
    if (across > arm.halfWidth || ahead > 10 || ahead < -1) return std::nullopt;
    return ahead;
}

TrafficLightStopLineController* CrossroadLights::StopLineUnder(const CarController& car) {
    const engine::Vec3 p = car.transform()->position();
    const engine::Vec3 f = car.transform()->forward();
    for (TrafficLightStopLineController* line : engine::World::Current().FindObjectsOfType<TrafficLightStopLineController>()) {
        auto* box = line->GetComponent<engine::BoxCollider>();
        if (!box || !line->isActiveAndEnabled() || engine::Dot(f, line->transform()->forward()) <= 0.5f) continue;
        const engine::Bounds b = box->bounds();
        // Along the car's way its body reaches half its length; across it its middle must be on the line.
        const float alongReach = car.carLength / 2;
        const bool alongZ = std::fabs(f.z) > 0.5f;
        const float dAlong = alongZ ? std::fabs(p.z - b.center.z) : std::fabs(p.x - b.center.x);
        const float dAcross = alongZ ? std::fabs(p.x - b.center.x) : std::fabs(p.z - b.center.z);
        const float halfAlong = alongZ ? b.extents.z : b.extents.x;
        const float halfAcross = alongZ ? b.extents.x : b.extents.z;
        if (dAlong <= halfAlong + alongReach && dAcross <= halfAcross) return line;
    }
    return nullptr;
}

bool CrossroadLights::ZebraTaken(const Arm& arm) {
    const float r = kCrossroadLightsPedestrianReach;
    for (PedestrianController* p : engine::World::Current().Live<PedestrianController>()) {
        const engine::Vec3 at = p->transform()->position();
        if (at.x >= arm.zebraMinX - r && at.x <= arm.zebraMaxX + r && at.z >= arm.zebraMinZ - r &&
            at.z <= arm.zebraMaxZ + r)
            return true;
    }
    return false;
}

bool CrossroadLights::AllGreen() const {
    for (const Arm& arm : arms_)
        if (arm.head && arm.head->IsRed()) return false;
    return true;
}

void CrossroadLights::Update() {
    for (const Arm& arm : arms_) {
        if (!arm.head) continue;
        const bool red = arm.head->IsRed();
        if (arm.topRed && arm.topRed->activeSelf() != red) arm.topRed->SetActive(red);
        if (arm.topGreen && arm.topGreen->activeSelf() == red) arm.topGreen->SetActive(!red);
    }
    if (GameManager::gamePaused) return;
    KeepCarsForTakenZebras();
    QueueBehindHeldCars();
}

void CrossroadLights::KeepCarsForTakenZebras() {
    // Cars kept for a taken zebra go once it is clear, unless the red light holds them itself.
    for (auto it = keptForZebra_.begin(); it != keptForZebra_.end();) {
        CarController* car = it->Get();
        const Arm* at = nullptr;
        if (car)
            for (const Arm& arm : arms_)
                if (FrontBeforeStopLine(arm, *car)) at = &arm;
        if (car && at && ZebraTaken(*at)) {
            ++it;
            continue;
        }
        if (car && !(at && at->stopLine && at->stopLine->isRed)) {
            car->set_waitingForGreen(false);
            car->StartCar();
        }
        it = keptForZebra_.erase(it);
    }
    // A started car coming up to a line whose zebra is taken stops there, whatever the light
    // shows, if it still can before the line (braking takes half a second).
    for (const Arm& arm : arms_) {
        if (!ZebraTaken(arm)) continue;
        for (CarController* car : engine::World::Current().FindObjectsOfType<CarController>()) {
            if (!car->crossroadCarStarted || car->waitingForGreen()) continue;
            const std::optional<float> ahead = FrontBeforeStopLine(arm, *car);
            if (!ahead || *ahead < car->finalSpeed * 0.25f - 0.5f) continue;
            car->StopCar();
            car->set_waitingForGreen(true);
            keptForZebra_.emplace_back(car);
        }
    }
}

void CrossroadLights::QueueBehindHeldCars() {
    // A queued car goes again in the frame after the one it waits for has gone.
    for (auto it = queuedBehind_.begin(); it != queuedBehind_.end();) {
        CarController* car = it->first.Get();
        CarController* ahead = it->second.Get();
        if (car && ahead && ahead->waitingForGreen()) {
            ++it;
            continue;
        }
        if (car) {
            car->set_waitingForGreen(false);
            car->StartCar();
        }
        it = queuedBehind_.erase(it);
    }
    const auto cars = engine::World::Current().FindObjectsOfType<CarController>();
    for (CarController* car : cars) {
        if (!car->crossroadCarStarted || car->waitingForGreen()) continue;
        const engine::Vec3 p = car->transform()->position(), f = car->transform()->forward();
        for (CarController* held : cars) {
            if (held == car || !held->waitingForGreen()) continue;
            if (engine::Dot(held->transform()->forward(), f) < 0.9f) continue;
            const engine::Vec3 d = held->transform()->position() - p;
            if (std::fabs(d.x * f.z - d.z * f.x) > 1) continue;
            const float gap = engine::Dot(d, f) - (car->carLength + held->carLength) / 2;
            // Braking takes a quarter of a second's way; the car ends a little more than the
            // reach of its look ahead behind, so that both set off together again.
            if (gap < 0 || gap > car->finalSpeed * 0.25f + kCrossroadLightsQueueGap) continue;
            car->StopCar();
            car->set_waitingForGreen(true);
            queuedBehind_.emplace_back(car, held);
            break;
        }
    }
}

RW_COMPONENT(CrossroadLights) {
    r.Property<int>("arms", [](const CrossroadLights& l) { return static_cast<int>(l.arms().size()); }, nullptr)
        .Property<bool>("allGreen", [](const CrossroadLights& l) { return l.AllGreen(); }, nullptr);
}
