// The sign selector window.
#include "crossroad/SpeedZoneLimitPopupController.h"

#include "crossroad/SpeedZoneSelectionPopupController.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "ui/ShiftFlags.h"

// Holds back screen touches while the sign window is open and reloads the current road on closing
// if a sign was picked. A picked sign calls UpdateSigns, which sets selectionChanged, and
// OnCloseClick reads that flag.
void SpeedZoneLimitPopupController::Start() {
    ui::SetShiftFlag("blockScreenTouches", true);
}

void SpeedZoneLimitPopupController::UpdateSigns(SpeedZoneSelectionPopupController* selected) {
    selectionChanged = true;
    for (auto& sign : signs)
        if (sign && sign.Get() != selected) sign->Deselect();
}

void SpeedZoneLimitPopupController::OnCloseClick() {
    // Cleared ahead of the early return, so touches come back with or without a reload.
    ui::SetShiftFlag("blockScreenTouches", false);
    Hide();
    if (!selectionChanged) return;
    if (engine::Scene* active = engine::SceneManager::GetActiveScene()) {
        // A copy, so the name does not depend on the scene object that the load replaces.
        const std::string name = active->name;
        if (G::O && G::O->SceneLoader) G::O->SceneLoader->Load(name);
    }
}

RW_COMPONENT(SpeedZoneLimitPopupController) {
    r.Base<PopupController>()
        .Field("signs", &SpeedZoneLimitPopupController::signs)
        .Field("selectionChanged", &SpeedZoneLimitPopupController::selectionChanged)
        .Operation("OnCloseClick", &SpeedZoneLimitPopupController::OnCloseClick);
}
