// The speed read-out.
#include "patrol/SpeedometerController.h"

#include "foundation/Global.h"
#include "patrol/PatrolChaseLink.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "traffic/GameManager.h"

// The cast cuts the fraction instead of rounding: 18.4 times 6 is 110.4 and shows 110.
int SpeedometerController::ShownValue(float moveSpeed, float speedMod) {
    return static_cast<int>(moveSpeed * speedMod);
}

void SpeedometerController::Awake() {
    if (!PatrolChaseLink::InChase()) gameObject()->SetActive(false);
}

void SpeedometerController::Update() {
    // Must match the factor ChaseManager divides km/h by, including the fallback of 6, or the
    // product would not give km/h back.
    float speedMod = G::O && G::O->Settings ? G::O->Settings->speedMod : 6;
    int shown = ShownValue(GameManager::globalMoveSpeed, speedMod);
    // The default of -1 differs from any speed at or above zero, so the first frame writes the
    // text even at a standstill.
    if (shown == currentValue) return;
    currentValue = shown;
    if (value) value->text = std::to_string(shown);
}

RW_COMPONENT(SpeedometerController) {
    r.Field("value", &SpeedometerController::value).Field("currentValue", &SpeedometerController::currentValue);
}
