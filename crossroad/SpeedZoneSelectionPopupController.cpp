// A speed-limit sign button: locking by level, selection and the stored choice.
#include "crossroad/SpeedZoneSelectionPopupController.h"

#include "career/PlayerData.h"
#include "crossroad/SpeedZoneLimitPopupController.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// Decides whether a sign is open at the player's level, shows it as open or locked, and stores the
// sign that is tapped. levelToUnlock is the sign's number: it is compared with road_signs_numb of
// the player's level and is also the value kept in "selected_sign". Select marks the sign, stores
// it and has the window deselect the others; Start reads the stored value back.
int SpeedZoneSelectionPopupController::UnlockLevel(int sign) {
    int lowest = 100;
    // The match is exact. If levels 3 and 5 both have 2 signs and level 7 has 3, sign 2 gives
    // level 3.
    for (auto& row : G::O->Dictionary->GetTableData<DictTypes::levels>())
        if (row->road_signs_numb == sign && row->id < lowest) lowest = row->id;
    return lowest;
}

void SpeedZoneSelectionPopupController::Start() {
    Deselect();
    if (G::O->Metrics->GetVariable("selected_sign").AsInt() == levelToUnlock) SetSelected(true);
    const PlayerData& profile = *G::O->PlayerData;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::levels>(profile.level, exists);
    // A level without a row counts as 0 signs. With a value of 3, signs 1 to 3 are open and sign 4
    // is locked.
    const int signs = exists && row ? row->road_signs_numb : 0;
    if (signs >= levelToUnlock) {
        isLocked = false;
        if (signImage) signImage->color = engine::Color{1, 1, 1, 1};
        if (lockOverlay) lockOverlay->SetActive(false);
        return;
    }
    // The stored choice may have put the mark on above, so a locked sign takes it off again.
    // Deselect works whatever isLocked says.
    Deselect();
    isLocked = true;
    if (lockText) lockText->text = "Lv." + std::to_string(UnlockLevel(levelToUnlock));
    if (signImage) signImage->color = engine::Color{152 / 255.0f, 152 / 255.0f, 152 / 255.0f, 1};
    if (lockOverlay) lockOverlay->SetActive(true);
}

void SpeedZoneSelectionPopupController::SetSelected(bool selected) {
    // A locked sign refuses both true and false here.
    if (isLocked) return;
    isSelected = selected;
    if (selectionMark) selectionMark->SetActive(selected);
}

void SpeedZoneSelectionPopupController::Deselect() {
    isSelected = false;
    if (selectionMark) selectionMark->SetActive(false);
}

void SpeedZoneSelectionPopupController::Select() {
    if (isLocked) return;
    SetSelected(true);
    G::O->Metrics->SetVariable("selected_sign", levelToUnlock);
    if (window) window->UpdateSigns(this);
}

RW_COMPONENT(SpeedZoneSelectionPopupController) {
    r.Field("levelToUnlock", &SpeedZoneSelectionPopupController::levelToUnlock)
        .Field("selectionMark", &SpeedZoneSelectionPopupController::selectionMark)
        .Field("lockOverlay", &SpeedZoneSelectionPopupController::lockOverlay)
        .Field("lockText", &SpeedZoneSelectionPopupController::lockText)
        .Field("signImage", &SpeedZoneSelectionPopupController::signImage)
        .Field("window", &SpeedZoneSelectionPopupController::window)
        .Field("isLocked", &SpeedZoneSelectionPopupController::isLocked)
        .Field("isSelected", &SpeedZoneSelectionPopupController::isSelected)
        .Operation("Select", &SpeedZoneSelectionPopupController::Select);
}
