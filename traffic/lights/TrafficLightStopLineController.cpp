// The stop line: follows its head's red lamp, holds and releases the cars.
#include "traffic/lights/TrafficLightStopLineController.h"

#include "platform/log.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/lights/TrafficLightController.h"

// Watches the head's lamp each frame and acts only when it changes. Cars enter through
// AddCarToTheStopList and leave together in Update when the lamp goes out. Pedestrians read isRed
// from here to decide when to cross.
void TrafficLightStopLineController::Awake() {
    TakeRedLamp();
}

void TrafficLightStopLineController::TakeRedLamp() {
    if (!redLight_ && trafficLightController) redLight_ = trafficLightController->redLight;
}

void TrafficLightStopLineController::AddCarToTheStopList(CarController* car) {
    if (!car) return;
    car->StopCar();
    car->set_waitingForGreen(true);
    // The list is emptied only at a change from red to green, and a car added twice is held and
    // started twice.
    stoppedCars.emplace_back(car);
}

void TrafficLightStopLineController::Update() {
    if (!trafficLightController) return;
    // Tried again each frame until the head has a lamp to give, in case Awake came too early.
    TakeRedLamp();
    if (!redLight_) return;
    bool lampShown = redLight_->activeSelf();
    if (lampShown && !isRed) {
        isRed = true;
        // One flag serves the whole scene: with several stop lines it holds what the last one to
        // change wrote.
        GameManager::trafficLightIsGreen = false;
    } else if (!lampShown && isRed) {
        isRed = false;
        GameManager::trafficLightIsGreen = true;
        // Everyone goes at once, the last arrived first.
        while (!stoppedCars.empty()) {
            engine::Ref<CarController> car = stoppedCars.back();
            stoppedCars.pop_back();
            // A car may have been removed from the scene while it was held.
            if (!car) continue;
            car->StartCar();
            car->set_waitingForGreen(false);
        }
    }
}

RW_COMPONENT(TrafficLightStopLineController) {
    r.Field("trafficLightController", &TrafficLightStopLineController::trafficLightController)
        .Field("isRed", &TrafficLightStopLineController::isRed)
        .Property<int>(
            "stoppedCars", [](const TrafficLightStopLineController& s) { return static_cast<int>(s.stoppedCars.size()); },
            nullptr)
        .Operation("AddCarToTheStopList", &TrafficLightStopLineController::AddCarToTheStopList);
}
