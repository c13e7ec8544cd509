// The road hole's report.
#include "traffic/hazards/RoadHoleController.h"

#include "platform/reflection.h"
#include "traffic/GameManager.h"
#include "traffic/hazards/HazardEffects.h"

// Lets a road hole be reported once: the first tap sends karma +1 through the manager looked up in
// Awake and destroys the hole, and the flag turns later taps away.
void RoadHoleController::Awake() {
    gameManager = hazards::FindGameManager();
}

void RoadHoleController::OnClick() {
    if (reported_) return;
    reported_ = true;
    hazards::AnimateKarmaAbove(gameManager.Get(), transform()->position(), 1);
    engine::Destroy(gameObject());
}

RW_COMPONENT(RoadHoleController) {
    r.Field("gameManager", &RoadHoleController::gameManager)
        .Operation("OnClick", &RoadHoleController::OnClick);
}
