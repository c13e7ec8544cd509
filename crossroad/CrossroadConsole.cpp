// The console's `crossroad` command: the crossroad shift's state — the chosen set, its cars
// waiting and started, the cars passed, the seconds left on the countdown, the result, the
// lights and the riding bikes.
#include <cmath>

#include "career/PlayerData.h"
#include "crossroad/CrossroadGeometry.h"
#include "crossroad/CrossroadLights.h"
#include "crossroad/CrossroadManagerV2.h"
#include "foundation/Global.h"
#include "platform/console.h"
#include "platform/object.h"
#include "traffic/CarController.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/pedestrians/MotoSpin.h"
#include "ui/BarController.h"

namespace {

// Registers a console command that answers with one JSON snapshot of the running crossroad scene.
// The handler finds the manager, walks the cars while counting them, looks up the countdown and
// the result, and adds what the lights and bikes helpers return. Each call searches the current
// world afresh, so no state is kept between calls.
std::string CrossroadConsoleState(const CarController& car) {
    // The first match wins, so a started car waiting for green reports "held" even if a turning
    // flag is set too.
    if (!car.crossroadCarStarted) return "waiting";
    if (car.waitingForGreen()) return "held";
    if (car.rotatingCrossroadsMode) return "turning";
    if (car.preRotatingCrossroadsMode) return "approaching";
    return "driving";
}

float CrossroadConsoleRound(float v) {
    // Two decimals keep the answer readable: 3.14159 becomes 3.14.
    return std::round(v * 100) / 100;
}

// The crossroad's lights (null without): their colour, the seconds until a red phase may come
// (the green's countdown) or ends, the waiting crowd, and the arms whose zebra someone is on.
engine::json CrossroadConsoleLights() {
    CrossroadLights* lights = engine::World::Current().FindObjectOfType<CrossroadLights>();
    // Lights without arms also answer null, which keeps front() below from being called on an
    // empty list.
    if (!lights || lights->arms().empty()) return nullptr;
    // The first arm's head supplies the timers and the waiting count for the whole junction, while
    // the zebras are gathered over all arms.
    const TrafficLightController* head = lights->arms().front().head.Get();
    engine::json zebras = engine::json::array();
    for (const CrossroadLights::Arm& arm : lights->arms())
        if (CrossroadLights::ZebraTaken(arm) && arm.head) {
            std::string name = arm.head->gameObject()->name;  // "Traffic Light Head ARM"
            // Takes the part after the last space. Without a space, rfind returns npos, adding 1
            // wraps it to 0, and the whole name is kept.
            zebras.push_back(name.substr(name.rfind(' ') + 1));
        }
    engine::json answer = {{"light", lights->AllGreen() ? "green" : "red"}, {"zebrasTaken", zebras}};
    // Without a head on the first arm, these three keys are left out of the answer.
    if (head) {
        // Zero during red, and a timer that has run below zero is reported as zero too.
        answer["greenFor"] = head->IsRed() ? 0.0f : CrossroadConsoleRound(std::max(0.0f, head->trafficLightTimer));
        answer["redFor"] = CrossroadConsoleRound(head->CrossroadRedSecondsLeft());
        answer["waiting"] = head->WaitingPedestrians();
    }
    return answer;
}

// The bikes riding their circles beside the exits, as the camera above the junction shows them:
// where each is and which way it faces.
engine::json CrossroadConsoleBikes() {
    engine::json bikes = engine::json::array();
    for (const MotoSpin* spin : engine::World::Current().FindObjectsOfType<MotoSpin>())
        for (const engine::Transform* bike : spin->transform()->children()) {
            // Direct children of the spin count as bikes; one hidden itself or through a parent is
            // skipped.
            if (!bike->gameObject()->activeInHierarchy()) continue;
            const engine::Vec3 p = bike->position();
            bikes.push_back({{"path", bike->gameObject()->Path()},
                             {"position", {CrossroadConsoleRound(p.x), CrossroadConsoleRound(p.z)}},
                             {"yaw", CrossroadConsoleRound(bike->eulerAngles().y)}});
        }
    return bikes;
}

// The constant exists to run this lambda during static initialization, which registers the command
// without a call from elsewhere.
const bool crossroadConsoleRegistered = [] {
    engine::Console::Register("crossroad", "crossroad", [](const std::vector<std::string>&) -> engine::json {
        auto& world = engine::World::Current();
        CrossroadManagerV2* manager = world.FindObjectOfType<CrossroadManagerV2>();
        // Outside a crossroad scene the command fails with a message instead of returning an empty
        // state.
        if (!manager) throw engine::ConsoleError("no crossroad in the scene");
        engine::json cars = engine::json::array();
        int waiting = 0, started = 0;
        for (const CarController* car : world.FindObjectsOfType<CarController>()) {
            // Every state but "waiting" counts as started, "held" included, so the two counters
            // add up to the number of cars.
            const std::string state = CrossroadConsoleState(*car);
            (state == "waiting" ? waiting : started)++;
            // Positions are given as x and z, leaving out the height y.
            const engine::Vec3 p = car->transform()->position();
            cars.push_back({{"path", car->gameObject()->Path()},
                            {"direction", crossroad::TurnName(static_cast<crossroad::Turn>(car->carDirection))},
                            {"lane", car->lineNumber},
                            {"state", state},
                            {"kmh", std::round(car->speedInKMH * 10) / 10},
                            {"position", {CrossroadConsoleRound(p.x), CrossroadConsoleRound(p.z)}},
                            {"yaw", CrossroadConsoleRound(car->transform()->eulerAngles().y)}});
        }
        // Stays null when no bar is marked isTraffic; with several, the last one found is
        // reported.
        engine::json secondsLeft = nullptr;
        for (const BarController* bar : world.FindObjectsOfType<BarController>())
            if (bar->isTraffic) secondsLeft = std::max(0.0f, CrossroadConsoleRound(bar->timeLeft));
        std::string result = "running";
        if (manager->gameEnded) {
            // Judged only once the game has ended: with 10 cars to pass, 10 passed is "won" and 9
            // is "failed".
            const bool won = manager->carsPassed >= manager->carsToCompleteLevel;
            result = won ? "won" : "failed";
        }
        return {{"scene", manager->gameObject()->scene() ? manager->gameObject()->scene()->name : ""},
                {"set", manager->chosenPackage},
                {"carsToPass", manager->carsToCompleteLevel},
                {"waiting", waiting},
                {"started", started},
                {"passed", manager->carsPassed},
                {"money", manager->moneyEarned},
                {"secondsLeft", secondsLeft},
                {"result", result},
                {"lights", CrossroadConsoleLights()},
                {"bikes", CrossroadConsoleBikes()},
                {"cars", cars}};
    });
    return true;
}();

}  // namespace
