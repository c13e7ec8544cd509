// One speed-limit sign of the sign selector: its number is also the level requirement, and a
// locked sign shows the level that unlocks it.
#pragma once

#include "platform/object.h"

class SpeedZoneLimitPopupController;

namespace engine {
class Text;
class Image;
}  // namespace engine

class SpeedZoneSelectionPopupController : public engine::Behaviour {
public:
    int levelToUnlock = 0;
    engine::Ref<engine::GameObject> selectionMark;
    engine::Ref<engine::GameObject> lockOverlay;
    engine::Ref<engine::Text> lockText;  // "Lv." + level
    engine::Ref<engine::Image> signImage;
    engine::Ref<SpeedZoneLimitPopupController> window;
    bool isLocked = false;
    bool isSelected = false;

    void Start() override;
    // A tap: a locked sign ignores it; otherwise it is selected and stored.
    void Select();
    void Deselect();
    void SetSelected(bool selected);

    // The lowest level id whose road_signs_numb equals `sign`; 100 when there is none.
    static int UnlockLevel(int sign);
};
