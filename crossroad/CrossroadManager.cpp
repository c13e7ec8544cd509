// The first-generation crossroad coordinator: taps start and stop cars.
#include "crossroad/CrossroadManager.h"

#include "foundation/Global.h"
#include "data/DataManager.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "ui/PopupGUI.h"

// Runs a crossroad where a tap starts or stops a car: Awake sets the goal, Start pauses for the
// hint at tutorial step 1, and Update passes taps on to the car while nothing blocks them.
bool CrossroadManager::crossroadMode = false;

void CrossroadManager::Awake() {
    // A fixed goal, not counted from the scene's cars as CrossroadManagerV2 does.
    carsToCompleteLevel = 50;
    BeginCrossroad();
}

void CrossroadManager::Start() {
    if (TutorialStep() == 1) {
        GameManager::gamePaused = true;
        ShowHelper();
    }
    ApplyTimeOfDay();
}

void CrossroadManager::ShowHelper() {
    if (G::O && G::O->popupGUI) G::O->popupGUI->ShowHelper(8);
    if (G::O && G::O->Metrics) G::O->Metrics->SetVariable("crossroad_tutorial_step", 2);
}

void CrossroadManager::Update() {
    // The pause from Start also keeps taps out here until gamePaused is cleared.
    if (GameManager::gamePaused || GameManager::blockScreenTouches) return;
    if (engine::GameObject* tapped = TappedCar())
        if (auto* car = tapped->GetComponentInParent<CarController>()) car->StartStopCar();
}

RW_COMPONENT(CrossroadManager) {
    r.Base<CrossroadShift>().Operation("ShowHelper", &CrossroadManager::ShowHelper);
    engine::RegisterStaticField("CrossroadManager", "crossroadMode", &CrossroadManager::crossroadMode);
}
