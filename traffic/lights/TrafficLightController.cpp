// The light head: its state, the karma for the crowd at the crossing, and the crossroad cycle.
#include "traffic/lights/TrafficLightController.h"

#include <limits>

#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "traffic/GameManager.h"
#include "traffic/lights/CrossroadModeLookup.h"
#include "traffic/pedestrians/NavPoint.h"
#include "traffic/pedestrians/PedestrianController.h"

// Keeps the colour of one head in currentLight and lets SwitchTrafficLight alone change it,
// together with the animator state and the lamp. The switch box calls that method from outside; a
// crossroad head also calls it from Update and CrossroadRedPhase. Update works only while the head
// is green: on a patrol road it judges the crowd at intervals, at a crossroad it waits for a crowd
// big enough to turn the head red.
void TrafficLightController::Awake() {
    isCrossroadsMode = traffic::SelfRunningCrossroadLights();
    gameManager = engine::World::Current().FindObjectOfType<GameManager>();
    // The head serves the side of the nearest crossing point.
    float best = std::numeric_limits<float>::infinity();
    engine::Vec3 here = transform()->position();
    for (NavPoint* point : engine::World::Current().FindObjectsOfType<NavPoint>()) {
        // With no crossing point in the scene, side keeps the value it already had.
        if (!point->crossroadsPoint) continue;
        float d = engine::Distance(here, point->transform()->position());
        if (d < best) {
            best = d;
            side = point->side;
        }
    }
}

void TrafficLightController::Start() {
    if (!gameManager) gameManager = engine::World::Current().FindObjectOfType<GameManager>();
}

void TrafficLightController::SwitchTrafficLight(const std::string& color) {
    currentLight = color == "Red" ? "Red" : "Green";
    if (auto* animator = GetComponent<engine::Animator>()) animator->Play(currentLight);
    // The stop lines read the lamp itself: it must follow the state even while the animator waits.
    if (redLight) redLight->SetActive(IsRed());
    // Karma for turning red is earned only on a patrol road: five waiting pedestrians give +1,
    // four give nothing.
    if (isCrossroadsMode || !IsRed()) return;
    if (WaitingPedestrians() > kPatrolCrowd) Karma(+1);
    // The first crowd seen in the next green phase is let off again. The timer itself is not
    // reloaded: it stands still during red, so 4 seconds left at the switch are still 4 at green.
    firstTime = false;
    defaultTrafficLightTimer = 10;
}

int TrafficLightController::WaitingPedestrians() const {
    int waiting = 0;
    for (PedestrianController* p : engine::World::Current().Live<PedestrianController>())
        if (p->isWaiting && (isCrossroadsMode || p->currentSide == side)) ++waiting;
    return waiting;
}

void TrafficLightController::Update() {
    if (GameManager::gamePaused || IsRed()) return;
    trafficLightTimer -= engine::Time::deltaTime;
    if (isCrossroadsMode) {
        // The timer may run far below zero while the crowd is small; the head then turns red in
        // the first frame that finds ten waiting.
        if (trafficLightTimer <= 0 && WaitingPedestrians() > kCrossroadCrowd) {
            SwitchTrafficLight("Red");
            StartCoroutine(CrossroadRedPhase());
        }
        return;
    }
    if (trafficLightTimer > 0) return;
    // Reloaded before the crowd is counted, so a small crowd also puts off the next look by a full
    // interval.
    trafficLightTimer = defaultTrafficLightTimer;
    if (WaitingPedestrians() <= kPatrolCrowd) return;
    // The first look at a crowd lets it off; every later one, each ten seconds, costs karma.
    if (!firstTime)
        firstTime = true;
    else
        Karma(-1);
}

float TrafficLightController::CrossroadRedSecondsLeft() const {
    double left = crossroadRedEnds_ - engine::Time::time;
    // A head turned red without CrossroadRedPhase has no end time ahead of it, so this gives 0.
    return IsRed() && left > 0 ? static_cast<float>(left) : 0.0f;
}

engine::Coroutine TrafficLightController::CrossroadRedPhase() {
    crossroadRedEnds_ = engine::Time::time + kCrossroadRedSeconds;
    co_await engine::Seconds(kCrossroadRedSeconds);
    // Without this reload the timer would still be at or below zero, and a remaining crowd could
    // turn the head red again at once.
    trafficLightTimer = defaultTrafficLightTimerCrossroadMode;
    SwitchTrafficLight("Green");
}

void TrafficLightController::Karma(int value) {
    engine::Log::Write("TrafficLightController: karma " + std::string(value > 0 ? "+1" : "-1") + " at " +
                       gameObject()->Path() + " (" + std::to_string(WaitingPedestrians()) + " waiting)");
    if (gameManager) gameManager->AnimateKarmaPublic(transform()->position() + engine::Vec3{0, 10, 0}, value);
}

RW_COMPONENT(TrafficLightController) {
    r.Field("redLight", &TrafficLightController::redLight)
        .Field("side", &TrafficLightController::side)
        .Field("gameManager", &TrafficLightController::gameManager)
        .Field("firstTime", &TrafficLightController::firstTime)
        .Field("trafficLightTimer", &TrafficLightController::trafficLightTimer)
        .Field("defaultTrafficLightTimer", &TrafficLightController::defaultTrafficLightTimer)
        .Field("defaultTrafficLightTimerCrossroadMode", &TrafficLightController::defaultTrafficLightTimerCrossroadMode)
        .Field("currentLight", &TrafficLightController::currentLight)
        .Field("isCrossroadsMode", &TrafficLightController::isCrossroadsMode)
        .Operation("SwitchTrafficLight", &TrafficLightController::SwitchTrafficLight)
        .Operation("WaitingPedestrians", &TrafficLightController::WaitingPedestrians);
}
