// The chase obstacle's contact: the wreck window, and what a continued chase will start from.
#include "traffic/hazards/RoadObstacleController.h"

#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "traffic/CarSpawner.h"
#include "traffic/DistanceToTarget.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "ui/PopupGUI.h"

namespace {

constexpr float kObstacleShortestResume = 10;
constexpr float kObstacleResumeDistance = 15;

// The chase gauge's distance left, or -1 without a gauge in the scene.
float ObstacleGaugeDistance() {
    auto* gauge = engine::World::Current().FindObjectOfType<DistanceToTarget>(true);
    return gauge ? gauge->currentDistance : -1;
}

bool ObstacleHitByPoliceCar(engine::Collider& other) {
    if (other.gameObject() && other.gameObject()->CompareTag(traffic::kPoliceCarTag)) return true;
    engine::Rigidbody* body = other.attachedRigidbody();
    return body && body->gameObject()->CompareTag(traffic::kPoliceCarTag);
}

}  // namespace

float RoadObstacleController::DistanceToResumeFrom(float gaugeDistance) {
    if (gaugeDistance < 0) return kObstacleResumeDistance;
    return gaugeDistance <= kObstacleShortestResume ? kObstacleResumeDistance : gaugeDistance;
}

void RoadObstacleController::OnTriggerEnter(engine::Collider& other) {
    if (!CarSpawner::chaseMode || !ObstacleHitByPoliceCar(other)) return;
    Wreck();
}

void RoadObstacleController::Wreck() {
    // One wreck per chase: a second obstacle touched in the same crash opens no second window.
    if (GameManager::chaseEnded) return;
    if (G::O && G::O->Variables) {
        G::O->Variables->distanceToTarget = DistanceToResumeFrom(ObstacleGaugeDistance());
        G::O->Variables->wreckedCarID = 0;
    }
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowChaseWreakagePopup();
    GameManager::chaseEnded = true;
    GameManager::blockScreenTouches = true;
    CarSpawner::set_generateCars(false);
}

RW_COMPONENT(RoadObstacleController) {
    r.Operation("Wreck", &RoadObstacleController::Wreck);
}
