// The console's `chase` command: the chase's speed and top speed, the distance and lane of the
// fleeing car while the gauge shows it, the patrol car's shots left, the variant and the state.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "career/PlayerData.h"
#include "foundation/Global.h"
#include "inspection/CarStopPopup.h"
#include "patrol/chase/ChaseManager.h"
#include "patrol/chase/ChaseViolatorEscapedController.h"
#include "patrol/chase/ChaseWreakageController.h"
#include "platform/console.h"
#include "platform/object.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/DistanceToTarget.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "traffic/hazards/RoadObstacleController.h"

namespace {

// Gives the first active car flagged as the violator, or null while there is none on the road; the
// caller then relies on the gauge.
CarController* ChaseConsoleViolator() {
    for (CarController* car : engine::World::Current().FindObjectsOfType<CarController>())
        if (car->chaseModeViolator()) return car;
    return nullptr;
}

// The patrol car's own projectiles, when its behaviour has them.
engine::json ChaseConsoleShots() {
    engine::GameObject* police = engine::World::Current().FindWithTag(traffic::kPoliceCarTag);
    if (!police) return nullptr;
    for (auto& component : police->components()) {
        if (!component->IsAlive()) continue;
        // The field is looked up by name through reflection, so this command needs no knowledge of
        // the class that holds it. The first live component with `shotsLeft` answers, and null
        // means that none has it.
        const engine::TypeInfo* type = engine::Registry::Instance().TypeOf(component.get());
        if (type && type->FindField("shotsLeft")) return engine::GetField(component.get(), "shotsLeft");
    }
    return nullptr;
}

// The order of the tests decides the answer. An ended chase comes first, because the violator may
// still be on the road then and would otherwise read as "in sight".
std::string ChaseConsoleState(const DistanceToTarget* gauge, const CarController* violator) {
    auto& world = engine::World::Current();
    if (GameManager::chaseEnded) {
        if (world.FindObjectOfType<ChaseWreakageController>()) return "wrecked";
        if (world.FindObjectOfType<ChaseViolatorEscapedController>()) return "escaped";
        // The popup or the car's own flag is enough, so "caught" is reported even when the popup
        // is not open.
        if (world.FindObjectOfType<CarStopPopup>() || (violator && violator->isCatched)) return "caught";
        return "ended";
    }
    if (violator) return "in sight";
    // Not yet spawned means the violator exists only as a distance on the gauge. With neither a
    // car nor such a gauge, the state is "lost".
    if (gauge && !gauge->spawned()) return "gauge";
    return "lost";
}

const bool chaseConsoleRegistered = [] {
    engine::Console::Register("chase", "chase", [](const std::vector<std::string>&) -> engine::json {
        auto& world = engine::World::Current();
        ChaseManager* chase = world.FindObjectOfType<ChaseManager>();
        // Outside a chase the answer has this one key, so callers should test `chase` before
        // reading the rest.
        if (!chase) return {{"chase", false}};
        // The gauge hides itself once the violator is on the road.
        DistanceToTarget* gauge = world.FindObjectOfType<DistanceToTarget>(true);
        CarController* violator = ChaseConsoleViolator();
        // Speeds are rounded to one decimal, so 123.46 is given as 123.5. `ammo` is null without a
        // profile, which keeps it distinct from a count of 0.
        engine::json answer{{"chase", true},
                            {"variant", ChaseManager::chaseV2 ? 2 : 1},
                            {"kmh", std::round(chase->speedInKMH * 10) / 10},
                            {"maxKmh", chase->policeCarMaxSpeed},
                            {"tiles", ChaseManager::tiles.size()},
                            {"bounds", {ChaseManager::levelXmin, ChaseManager::levelXmax}},
                            {"shotsLeft", ChaseConsoleShots()},
                            {"ammo", G::O && G::O->PlayerData ? engine::json(G::O->PlayerData->ammo) : engine::json(nullptr)},
                            {"state", ChaseConsoleState(gauge, violator)}};
        // The road obstacles not yet passed, nearest first.
        std::vector<std::pair<float, float>> ahead;
        for (RoadObstacleController* o : world.FindObjectsOfType<RoadObstacleController>()) {
            engine::Vec3 p = o->transform()->position();
            // The road moves towards negative z, so obstacles drop out once they are 10 units or
            // more behind the origin. The pair holds z first because sorting compares that element
            // first: (35, -2) and (12, 1) come out with 12 in front.
            if (p.z > -10) ahead.emplace_back(p.z, p.x);
        }
        std::sort(ahead.begin(), ahead.end());
        engine::json obstacles = engine::json::array();
        // The order is turned round for the answer: x first to two decimals, then z to one.
        for (auto [z, x] : ahead) obstacles.push_back({std::round(x * 100) / 100, std::round(z * 10) / 10});
        answer["obstacles"] = obstacles;
        // The key is left out altogether when no patrol car is found.
        if (engine::GameObject* police = world.FindWithTag(traffic::kPoliceCarTag))
            answer["patrolX"] = std::round(police->transform()->position().x * 100) / 100;
        // The gauge is the source until the violator is spawned, the car itself afterwards. With
        // neither, distance, lane and speed are missing from the answer, so readers must not count
        // on those keys.
        if (gauge && !gauge->spawned()) {
            answer["distance"] = static_cast<int>(std::floor(gauge->currentDistance));
            // The gauge counts lanes from 0, so its lane 0 is reported as 1; the distance is cut
            // to a whole number, 249.7 giving 249.
            answer["lane"] = gauge->currentLane + 1;
            answer["violatorKmh"] = gauge->violatorSpeed;
        } else if (violator) {
            // Once the car is on the road its world z serves as the distance, and its lineNumber
            // is passed on without the shift used for the gauge.
            engine::Vec3 p = violator->transform()->position();
            answer["distance"] = std::round(p.z * 10) / 10;
            answer["lane"] = violator->lineNumber;
            answer["violatorKmh"] = std::round(violator->speedInKMH * 10) / 10;
            answer["violator"] = violator->gameObject()->Path();
        }
        return answer;
    });
    return true;
}();

}  // namespace
