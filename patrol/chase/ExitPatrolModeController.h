// The window that asks whether to leave the patrol: it pauses the road while open; leaving goes
// to the profile screen, staying closes it and lets the road run on.
#pragma once

#include "ui/PopupController.h"

class ExitPatrolModeController : public PopupController {
public:
    void Awake() override;
    void OnClose();
    void OnHide();

private:
    bool SceneHasGameManager() const;
};
