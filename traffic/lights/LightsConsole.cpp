// The console's `lights` command: every light head of the scene (red or green, the seconds left
// of its phase, the pedestrians waiting on each side), the switch boxes and the stop lines.
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/console.h"
#include "platform/object.h"
#include "traffic/CarController.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "traffic/pedestrians/PedestrianController.h"

namespace {

double LightsConsoleRound(double v) {
    return std::round(v * 100) / 100;
}

// Seconds until the head changes by itself, or null when it only changes at a tap.
engine::json LightsConsoleSecondsLeft(const TrafficLightController& head, const TrafficLigthSwitcher* box) {
    if (head.isCrossroadsMode)
        return LightsConsoleRound(head.IsRed() ? head.CrossroadRedSecondsLeft() : std::max(0.0f, head.trafficLightTimer));
    if (!head.IsRed() || !box) return nullptr;
    // Red: the rest of the red phase, then the second of the switch back.
    float left = box->isAnimating ? box->timeLeft : box->redLightTimeLeft + TrafficLigthSwitcher::kAnimationSeconds;
    return LightsConsoleRound(left);
}

const bool lightsConsoleRegistered = [] {
    engine::Console::Register("lights", "lights", [](const std::vector<std::string>&) -> engine::json {
        auto& world = engine::World::Current();
        auto boxes = world.FindObjectsOfType<TrafficLigthSwitcher>();
        const TrafficLigthSwitcher* box = boxes.empty() ? nullptr : boxes.front();
        std::map<int, int> waitingBySide;
        for (PedestrianController* p : world.FindObjectsOfType<PedestrianController>())
            if (p->isWaiting) ++waitingBySide[p->currentSide];
        engine::json waiting = engine::json::object();
        for (auto [side, n] : waitingBySide) waiting[std::to_string(side)] = n;

        engine::json heads = engine::json::array();
        for (TrafficLightController* head : world.FindObjectsOfType<TrafficLightController>())
            heads.push_back({{"path", head->gameObject()->Path()},
                             {"light", head->IsRed() ? "red" : "green"},
                             {"secondsLeft", LightsConsoleSecondsLeft(*head, box)},
                             {"side", head->side},
                             {"waiting", head->WaitingPedestrians()},
                             {"checkIn", LightsConsoleRound(head->trafficLightTimer)},
                             {"crossroad", head->isCrossroadsMode}});
        engine::json switches = engine::json::array();
        for (TrafficLigthSwitcher* s : boxes)
            switches.push_back({{"path", s->gameObject()->Path()},
                                {"color", s->color},
                                {"animating", s->isAnimating},
                                {"redSecondsLeft", LightsConsoleRound(s->redLightTimeLeft)}});
        engine::json lines = engine::json::array();
        for (TrafficLightStopLineController* line : world.FindObjectsOfType<TrafficLightStopLineController>()) {
            engine::json held = engine::json::array();
            for (auto& car : line->stoppedCars)
                if (car) held.push_back(car->gameObject()->Path());
            lines.push_back({{"path", line->gameObject()->Path()}, {"red", line->isRed}, {"held", held}});
        }
        return {{"heads", heads}, {"waitingBySide", waiting}, {"switches", switches}, {"stopLines", lines}};
    });
    return true;
}();

}  // namespace
