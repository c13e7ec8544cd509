// The console's `crossroad` command: the crossroad shift's state — the chosen set, its cars
// waiting and started, the cars passed, the seconds left on the countdown and the result.
#include <cmath>

#include "career/PlayerData.h"
#include "crossroad/CrossroadGeometry.h"
#include "crossroad/CrossroadManagerV2.h"
#include "foundation/Global.h"
#include "platform/console.h"
#include "platform/object.h"
#include "traffic/CarController.h"
#include "ui/BarController.h"

namespace {

std::string CrossroadConsoleState(const CarController& car) {
    if (!car.crossroadCarStarted) return "waiting";
    if (car.rotatingCrossroadsMode) return "turning";
    if (car.preRotatingCrossroadsMode) return "approaching";
    return "driving";
}

float CrossroadConsoleRound(float v) {
    return std::round(v * 100) / 100;
}

const bool crossroadConsoleRegistered = [] {
    engine::Console::Register("crossroad", "crossroad", [](const std::vector<std::string>&) -> engine::json {
        auto& world = engine::World::Current();
        CrossroadManagerV2* manager = world.FindObjectOfType<CrossroadManagerV2>();
        if (!manager) throw engine::ConsoleError("no crossroad in the scene");
        engine::json cars = engine::json::array();
        int waiting = 0, started = 0;
        for (const CarController* car : world.FindObjectsOfType<CarController>()) {
            const std::string state = CrossroadConsoleState(*car);
            (state == "waiting" ? waiting : started)++;
            const engine::Vec3 p = car->transform()->position();
            cars.push_back({{"path", car->gameObject()->Path()},
                            {"direction", crossroad::TurnName(static_cast<crossroad::Turn>(car->carDirection))},
                            {"lane", car->lineNumber},
                            {"state", state},
                            {"kmh", std::round(car->speedInKMH * 10) / 10},
                            {"position", {CrossroadConsoleRound(p.x), CrossroadConsoleRound(p.z)}},
                            {"yaw", CrossroadConsoleRound(car->transform()->eulerAngles().y)}});
        }
        engine::json secondsLeft = nullptr;
        for (const BarController* bar : world.FindObjectsOfType<BarController>())
            if (bar->isTraffic) secondsLeft = std::max(0.0f, CrossroadConsoleRound(bar->timeLeft));
        std::string result = "running";
        if (manager->gameEnded) {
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
                {"cars", cars}};
    });
    return true;
}();

}  // namespace
