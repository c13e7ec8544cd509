// The profile screen's sliding tab bar.
#include "ui/TabsBarController.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"

namespace {
// Slides a marker to the chosen tab label and recolours the labels. selectTab informs the profile
// controller, stores the start and end x and resets timeCurrent; Update then advances the glide
// frame by frame until timeTarget is reached. Start selects tab 0 the same way. SmoothStep eases
// the motion at both ends and clamps its input, so a last frame that overshoots still lands on the
// target.
float SmoothStep(float lo, float hi, float s) {
    s = std::clamp(s, 0.0f, 1.0f);
    return lo + (hi - lo) * (3 * s * s - 2 * s * s * s);
}

float LocalX(engine::Transform* t) {
    // The rectangle chain is synced first, so that the position read next reflects the current
    // layout.
    if (auto* rect = t->GetComponent<engine::RectTransform>()) rect->SyncChain();
    return t->localPosition.x;
}
}  // namespace

void TabsBarController::Start() {
    selectTab(0);
}

void TabsBarController::selectTab(int tabIndex) {
    // The controller is told before the range check, so it also hears of an index that has no
    // label.
    if (profileController) ui::CallOn(profileController.Get(), "tabSelected", {tabIndex});
    engine::Transform* labels = tabsContainer ? tabsContainer->transform() : nullptr;
    if (!labels || !tabSelector || tabIndex < 0 || tabIndex >= labels->childCount()) return;
    // The glide starts from the marker's present place, so a switch made during a glide continues
    // from there.
    startPositionX = LocalX(tabSelector->transform());
    targetPositionX = LocalX(labels->GetChild(tabIndex));
    for (int i = 0; i < labels->childCount(); ++i)
        if (auto* text = labels->GetChild(i)->gameObject()->GetComponentInChildren<engine::Text>(true))
            text->color = i == tabIndex ? selectedTabTextColor : unselectedTabTextColor;
    timeCurrent = 0;
}

void TabsBarController::Update() {
    if (timeCurrent >= timeTarget || !tabSelector) return;
    timeCurrent += engine::Time::deltaTime;
    float lo = std::min(startPositionX, targetPositionX), hi = std::max(startPositionX, targetPositionX);
    // Moving left, s runs from 1 down to 0 because lo is then the target. From 100 to 20, after
    // 0.075 of 0.3 seconds, s is 0.75 and the marker stands at 20 + 80 * 0.84375 = 87.5.
    float s = startPositionX < targetPositionX ? timeCurrent / timeTarget : 1 - timeCurrent / timeTarget;
    tabSelector->transform()->localPosition = {SmoothStep(lo, hi, s), kSelectorY, 0};
}

RW_COMPONENT(TabsBarController) {
    r.Field("tabsContainer", &TabsBarController::tabsContainer)
        .Field("tabSelector", &TabsBarController::tabSelector)
        .Field("selectedTabTextColor", &TabsBarController::selectedTabTextColor)
        .Field("unselectedTabTextColor", &TabsBarController::unselectedTabTextColor)
        .Field("profileController", &TabsBarController::profileController)
        .Field("startPositionX", &TabsBarController::startPositionX)
        .Field("targetPositionX", &TabsBarController::targetPositionX)
        .Field("timeTarget", &TabsBarController::timeTarget)
        .Field("timeCurrent", &TabsBarController::timeCurrent)
        .Operation("selectTab", &TabsBarController::selectTab);
}
