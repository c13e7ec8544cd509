// The console's `cars` command: every traffic car of the scene in the order the spawners made
// them, with its lane, speed, driver, violations and what it is doing.
#include <algorithm>
#include <cmath>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/console.h"
#include "platform/object.h"
#include "traffic/CarController.h"

namespace {

// Answers a console command with a JSON list built afresh from the cars in the current world at
// each call, changing none of them. The registration runs as the initialiser of a constant, so no
// other code has to call it. Each car becomes one entry, its driver reduced to a single word: the
// flags are tested in the order line, speeding, regular, and the first one set wins.
std::string CarsConsoleDriver(const CarController& car) {
    if (car.lineDriver) return "line";
    if (car.speedingDriver) return "speeding";
    if (car.regularDriver) return "regular";
    return "none";
}

const bool carsConsoleRegistered = [] {
    engine::Console::Register("cars", "cars", [](const std::vector<std::string>&) -> engine::json {
        auto cars = engine::World::Current().FindObjectsOfType<CarController>();
        // Stable, so cars with equal spawnOrder keep the order in which the world returned them.
        std::stable_sort(cars.begin(), cars.end(),
                         [](const CarController* a, const CarController* b) { return a->spawnOrder < b->spawnOrder; });
        engine::json list = engine::json::array();
        for (const CarController* car : cars) {
            // Stays null in the output when the dictionary is not there or has no row for the
            // car's id; the car is still listed.
            engine::json prefab = nullptr;
            if (G::O && G::O->Dictionary) {
                bool exists = false;
                auto row = G::O->Dictionary->GetRowData<DictTypes::cars>(car->carDictID, exists);
                if (exists && row) prefab = row->prefab;
            }
            // Speed is rounded to one decimal (53.27 gives 53.3) and position to two, as x and z
            // without the height. A radar reading of 0 or less is written as null.
            list.push_back({{"path", car->gameObject()->Path()},
                            {"id", car->carDictID},
                            {"prefab", prefab},
                            {"type", car->carType()},
                            {"lane", car->lineNumber},
                            {"passing", car->driveOnPassingLane()},
                            {"kmh", std::round(car->speedInKMH * 10) / 10},
                            {"driver", CarsConsoleDriver(*car)},
                            {"drunk", car->drunkDriver},
                            {"visible", car->violations},
                            {"hidden", car->hiddenViolations},
                            {"state", car->StateName()},
                            {"stop", car->StopStateName()},
                            {"radar", car->lastRadarKmh > 0 ? engine::json(car->lastRadarKmh) : engine::json(nullptr)},
                            {"position", {std::round(car->transform()->position().x * 100) / 100,
                                          std::round(car->transform()->position().z * 100) / 100}}});
        }
        return {{"cars", list}};
    });
    return true;
}();

}  // namespace
