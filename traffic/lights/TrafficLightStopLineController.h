// The stop line in front of a light head: a trigger across the lanes the head stops. It follows
// the head's red lamp, holds the cars that arrive at red in arrival order, lets them all go in the
// frame the lamp goes out (the last arrived first), and keeps GameManager::trafficLightIsGreen.
#pragma once

#include <vector>

#include "platform/object.h"

class CarController;
class TrafficLightController;

class TrafficLightStopLineController : public engine::Behaviour {
public:
    engine::Ref<TrafficLightController> trafficLightController;
    bool isRed = true;  // starts red, so the first frame with the lamp out turns the scene green
    std::vector<engine::Ref<CarController>> stoppedCars;  // in arrival order

    void Awake() override;
    void Update() override;

    // A car that arrived at red stops, waits for green and joins the list.
    void AddCarToTheStopList(CarController* car);

    // The head's red lamp, taken from the head when the line is created.
    const engine::Ref<engine::GameObject>& redLight() const { return redLight_; }

private:
    void TakeRedLamp();
    engine::Ref<engine::GameObject> redLight_;
};
