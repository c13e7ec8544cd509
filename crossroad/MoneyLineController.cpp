// The money line at a crossroad's exit.
#include "crossroad/MoneyLineController.h"

#include "crossroad/CrossroadManagerV2.h"
#include "platform/reflection.h"

namespace {
// Counts each reported car, tells the crossroad manager and swaps the line's two looks for a short
// time, which starts afresh when another car comes.
constexpr float kMoneyLineActiveSeconds = 2;
}

void MoneyLineController::Awake() {
    if (def) def->SetActive(true);
    if (active) active->SetActive(false);
    if (!crossroadManager) crossroadManager = engine::World::Current().FindObjectOfType<CrossroadManagerV2>();
}

void MoneyLineController::LinePassed() {
    ++carsCounted;
    // A car that comes while the line is lit first stops the running coroutine; otherwise the
    // older timer would switch the look back two seconds after the first car instead of the latest
    // one.
    if (lookHandle_) StopCoroutine(lookHandle_);
    lookHandle_ = StartCoroutine(ShowActive());
    if (crossroadManager) crossroadManager->CarPassed();
}

engine::Coroutine MoneyLineController::ShowActive() {
    if (def) def->SetActive(false);
    if (active) active->SetActive(true);
    co_await engine::Seconds(kMoneyLineActiveSeconds);
    if (active) active->SetActive(false);
    if (def) def->SetActive(true);
    lookHandle_ = 0;
}

RW_COMPONENT(MoneyLineController) {
    r.Field("def", &MoneyLineController::def)
        .Field("active", &MoneyLineController::active)
        .Field("crossroadManager", &MoneyLineController::crossroadManager)
        .Field("carsCounted", &MoneyLineController::carsCounted)
        .Operation("LinePassed", &MoneyLineController::LinePassed);
}
