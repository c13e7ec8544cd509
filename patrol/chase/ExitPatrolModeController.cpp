// The leave-the-patrol window.
#include "patrol/chase/ExitPatrolModeController.h"

#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/reflection.h"
#include "traffic/GameManager.h"

bool ExitPatrolModeController::SceneHasGameManager() const {
    return engine::World::Current().FindObjectOfType<GameManager>() != nullptr;
}

void ExitPatrolModeController::Awake() {
    PopupController::Awake();
    // The two flags are static and outlast a scene, so they are set only where a GameManager is
    // present.
    if (!SceneHasGameManager()) return;
    GameManager::blockScreenTouches = true;
    GameManager::gamePaused = true;
}

void ExitPatrolModeController::OnClose() {
    // The flags are cleared before the profile scene is requested, because they would otherwise
    // stay set after the road is left.
    GameManager::gamePaused = false;
    if (SceneHasGameManager()) GameManager::blockScreenTouches = false;
    if (G::O && G::O->SceneLoader) G::O->SceneLoader->Load("Profile");
}

void ExitPatrolModeController::OnHide() {
    Hide();
    // The same test as in Awake, so that staying undoes exactly what opening the window set.
    if (!SceneHasGameManager()) return;
    GameManager::gamePaused = false;
    GameManager::blockScreenTouches = false;
}

RW_COMPONENT(ExitPatrolModeController) {
    r.Base<PopupController>()
        .Operation("OnClose", &ExitPatrolModeController::OnClose)
        .Operation("OnHide", &ExitPatrolModeController::OnHide);
}
