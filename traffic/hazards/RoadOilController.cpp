// The oil spill: handing a car over to its skid, and the spill's report.
#include "traffic/hazards/RoadOilController.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/hazards/HazardEffects.h"
#include "traffic/hazards/RoadOilCarController.h"

// Hands a car that meets the spill over to a new skid object, and lets the player report the spill
// once by tapping it. OnCarHit does not look at the car's type, so Skids has to be asked
// beforehand.
void RoadOilController::Awake() {
    gameManager = hazards::FindGameManager();
}

bool RoadOilController::Skids(int carType) {
    return carType == 2 || carType == 3 || carType == 6 || carType == 8;
}

engine::GameObject* RoadOilController::OnCarHit(CarController* car) {
    if (!car) return nullptr;
    // The karma loss is sent before the template is looked up, so it counts even when no skid can
    // be made.
    hazards::AnimateKarmaAbove(gameManager.Get(), transform()->position(), -1);
    auto t = roadOilCar.Get();
    if (!t) {
        engine::Log::Error("RoadOilController: no skidding car template '" + roadOilCar.path + "'");
        return nullptr;
    }
    engine::GameObject* skid = engine::Instantiate(*t, transform()->position(), engine::Quat{});
    if (!skid) return nullptr;
    // The skid's Start returns at once without a child and takes its place, heading and speed from
    // the car, so the car is handed over here, right after creation.
    if (auto* controller = skid->GetComponent<RoadOilCarController>()) controller->child = car->gameObject();
    return skid;
}

void RoadOilController::OnClick() {
    if (reported_) return;
    reported_ = true;
    hazards::AnimateKarmaAbove(gameManager.Get(), transform()->position(), 1);
    engine::Destroy(gameObject());
}

RW_COMPONENT(RoadOilController) {
    r.Field("gameManager", &RoadOilController::gameManager)
        .Field("roadOilCar", &RoadOilController::roadOilCar)
        .Operation("OnClick", &RoadOilController::OnClick);
}
