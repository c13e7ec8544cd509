// An opacity group: fades a subtree and decides whether it takes pointer hits and presses.
#pragma once

#include "platform/object.h"

namespace engine {

class CanvasGroup final : public Behaviour {
public:
    float alpha = 1;
    bool interactable = true;    // false greys out the controls below (buttons ignore presses)
    bool blocksRaycasts = true;  // false lets pointer hits through to what lies behind
    bool ignoreParentGroups = false;
};

}  // namespace engine
