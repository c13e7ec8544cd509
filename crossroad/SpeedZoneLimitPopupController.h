// The speed-limit sign selector: blocks taps on the road while open, keeps one sign selected
// and reloads the road when the choice changed.
#pragma once

#include <vector>

#include "ui/PopupController.h"

class SpeedZoneSelectionPopupController;

class SpeedZoneLimitPopupController : public PopupController {
public:
    std::vector<engine::Ref<SpeedZoneSelectionPopupController>> signs;
    bool selectionChanged = false;

    void Start() override;
    // A sign was selected: note the change and deselect the others.
    void UpdateSigns(SpeedZoneSelectionPopupController* selected);
    void OnCloseClick();
};
