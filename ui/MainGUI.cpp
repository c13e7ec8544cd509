// The holder of the in-game top bar.
#include "ui/MainGUI.h"

#include "foundation/Global.h"
#include "platform/reflection.h"
#include "ui/BarController.h"
#include "ui/PopupGUI.h"
#include "ui/ShiftCounters.h"

// Chooses the top bar at start and from then on updates only the one in barController. In traffic
// mode that field is redirected to the crossroad bar, so updateBar needs no mode check. The button
// handlers open their windows through the hub's popupGUI and do nothing when it is absent.
void MainGUI::Start() {
    if (G::O) G::O->mainGUI = this;
    auto counters = ShiftCounters::Read();
    if (counters && counters->isTrafficMode) {
        // Has to come before the reassignment below, which drops this object's reference to the
        // patrol bar.
        if (barController) barController->gameObject()->SetActive(false);
        barController = barControllerTraffic;
        if (barController) barController->gameObject()->SetActive(true);
    } else if (barControllerTraffic) {
        // Reached also when there are no shift counters, so the patrol bar is the default.
        barControllerTraffic->gameObject()->SetActive(false);
    }
    updateBar();
}

void MainGUI::updateBar() {
    if (barController) barController->updateBar(false);
}

void MainGUI::onMainScreenButtonClick() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowEndPatrolPopup();
}

void MainGUI::onClickTestButton() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowCarStopPopup({}, {}, 1, 100, false);
}

RW_COMPONENT(MainGUI) {
    r.Field("barController", &MainGUI::barController)
        .Field("barControllerTraffic", &MainGUI::barControllerTraffic)
        .Operation("updateBar", &MainGUI::updateBar)
        .Operation("onMainScreenButtonClick", &MainGUI::onMainScreenButtonClick)
        .Operation("onClickTestButton", &MainGUI::onClickTestButton);
}
