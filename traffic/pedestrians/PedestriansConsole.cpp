// The console's `pedestrians` command: every pedestrian of the scene in the order they were made,
// with its silhouette, what it is doing, its side and where it walks to.
#include <algorithm>
#include <cmath>

#include "platform/animation/animator.h"
#include "platform/console.h"
#include "platform/object.h"
#include "traffic/pedestrians/NavPoint.h"
#include "traffic/pedestrians/PedestrianController.h"
#include "traffic/pedestrians/PedestrianModel.h"

namespace {

// Rounds to two decimals to keep the printed positions short: 3.14159 becomes 314.159, then 314,
// then 3.14.
double PedestriansConsoleRound(double v) {
    return std::round(v * 100) / 100;
}

// The initialiser runs the lambda during static initialisation, which registers the command; the
// bool only gives that call a place to happen.
const bool pedestriansConsoleRegistered = [] {
    engine::Console::Register("pedestrians", "pedestrians", [](const std::vector<std::string>&) -> engine::json {
        auto people = engine::World::Current().FindObjectsOfType<PedestrianController>();
        // Sorting by creation serial makes the listing independent of the order in which the world
        // returns its objects.
        std::stable_sort(people.begin(), people.end(), [](const PedestrianController* a, const PedestrianController* b) {
            return a->gameObject()->creationSerial() < b->gameObject()->creationSerial();
        });
        engine::json list = engine::json::array();
        for (const PedestrianController* p : people) {
            // Either component may be absent, so both pointers are tested below and a missing one
            // is reported as null instead of being dereferenced.
            const auto* model = p->GetComponent<PedestrianModel>();
            const auto* animator = p->GetComponent<engine::Animator>();
            engine::Vec3 at = p->transform()->position();
            // A pedestrian with no next waypoint gets a null "to". "position" holds two numbers, x
            // then z on the ground plane, with the height left out; since its first element is not
            // a string, the braces make a JSON array and not a key with its value.
            list.push_back({{"path", p->gameObject()->Path()},
                            {"silhouette", model ? engine::json(model->silhouette) : engine::json(nullptr)},
                            {"state", p->StateName()},
                            {"animation", animator ? engine::json(animator->currentState()) : engine::json(nullptr)},
                            {"side", p->currentSide},
                            {"waiting", p->isWaiting},
                            {"readyToCross", p->readyToCross},
                            {"crossing", p->crossingRoad},
                            {"crossed", p->crossedRoad},
                            {"knockedDown", p->isKilled},
                            {"to", p->nextNavPoint ? engine::json(p->nextNavPoint->gameObject()->name) : engine::json(nullptr)},
                            {"position", {PedestriansConsoleRound(at.x), PedestriansConsoleRound(at.z)}}});
        }
        // The list sits under one key, so a scene without pedestrians still answers with an object
        // holding an empty array.
        return {{"pedestrians", list}};
    });
    return true;
}();

}  // namespace
