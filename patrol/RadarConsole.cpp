// The console's `radar` command: every measuring device of the scene with its kind, upgrade
// level, interval and the seconds until it is ready (a camera's are its pack's).
#include <cmath>

#include "patrol/RadarController.h"
#include "patrol/RadarPackController.h"
#include "platform/console.h"
#include "platform/object.h"
#include "traffic/CarController.h"

namespace {

// Widening to double first keeps float noise out of the JSON: 0.18f times 100 is 18.0000007, which
// rounds to 18 and comes back as 0.18. Halves round away from zero.
double RadarConsoleRound(float v) {
    return std::round(static_cast<double>(v) * 100) / 100;
}

// The constant exists only so that its initializer runs the registration during static
// initialization; nothing has to call into this code.
const bool radarConsoleRegistered = [] {
    engine::Console::Register("radar", "radar", [](const std::vector<std::string>&) -> engine::json {
        engine::json list = engine::json::array();
        // The true argument takes in inactive devices as well, which is why each row carries its
        // own `shown` flag.
        for (const RadarController* radar : engine::World::Current().FindObjectsOfType<RadarController>(true)) {
            const bool mobile = radar->radarType == RadarController::RadarType::mobile;
            const RadarPackController* pack = radar->parent.Get();
            // A camera with a pack never counts down its own currentDelay, so the pack's value is
            // the live one; a camera without a pack falls back to its own.
            float left = mobile || !pack ? radar->currentDelay : pack->currentDelay;
            engine::json measured = nullptr;
            if (const CarController* car = radar->lastMeasured()) measured = car->gameObject()->Path();
            list.push_back({{"path", radar->gameObject()->Path()},
                            {"type", mobile ? "mobile" : "stationary"},
                            {"level", radar->Level()},
                            {"interval", RadarConsoleRound(radar->delay)},
                            {"secondsLeft", RadarConsoleRound(std::max(0.0f, left))},
                            {"shown", radar->gameObject()->activeInHierarchy()},
                            {"lastMeasured", measured}});
        }
        return {{"radars", list}};
    });
    return true;
}();

}  // namespace
