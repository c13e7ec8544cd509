// The waypoint: hides its marker and, at a spawning point, creates pedestrians.
#include "traffic/pedestrians/NavPoint.h"

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "traffic/GameManager.h"
#include "traffic/pedestrians/PedestrianController.h"

// Hides its marker and, if it is a spawning point, counts down to the next pedestrian. Update
// makes one at the point itself, while SpawnPedestrianPublic can also be called with another
// position. The side and current point handed over there steer the pedestrian's first choice of
// target.
void NavPoint::Awake() {
    if (marker) marker->SetActive(false);
}

void NavPoint::Update() {
    if (!spawner || GameManager::gamePaused) return;
    currentDelay -= engine::Time::deltaTime;
    if (currentDelay > 0) return;
    currentDelay = engine::Random::Range(minDelay, maxDelay);
    // The delay is already drawn again, so a full scene costs this point its turn: it looks again
    // only after another whole delay.
    if (PedestrianController::LiveCount() >= maxPedestrians) return;
    SpawnPedestrianPublic(transform()->position());
}

engine::GameObject* NavPoint::SpawnPedestrianPublic(engine::Vec3 position) {
    if (pedestrians.empty()) return nullptr;
    const engine::TemplateRef& chosen =
        pedestrians[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(pedestrians.size())))];
    auto t = chosen.Get();
    if (!t) {
        engine::Log::Error("NavPoint: no pedestrian template '" + chosen.path + "'");
        return nullptr;
    }
    engine::GameObject* o = engine::Instantiate(*t, position, transform()->rotation());
    if (!o) return nullptr;
    // Numbered in the order they were made, so the console can tell them apart.
    static int made = 0;
    // The counter is shared by all points, so numbers do not repeat from one point to another.
    o->name += "-" + std::to_string(++made);
    if (auto* pedestrian = o->GetComponent<PedestrianController>()) {
        // The pedestrian's Start picks its first target from these two. Without the current point
        // it could choose the very point it stands on.
        pedestrian->currentSide = side;
        pedestrian->currentNavPoint = this;
    }
    return o;
}

RW_COMPONENT(NavPoint) {
    r.Field("spawner", &NavPoint::spawner)
        .Field("crossroadsPoint", &NavPoint::crossroadsPoint)
        .Field("side", &NavPoint::side)
        .Field("marker", &NavPoint::marker)
        .Field("pedestrians", &NavPoint::pedestrians)
        .Field("currentDelay", &NavPoint::currentDelay)
        .Field("minDelay", &NavPoint::minDelay)
        .Field("maxDelay", &NavPoint::maxDelay)
        .Field("chanceToCrossStreet", &NavPoint::chanceToCrossStreet)
        .Field("across", &NavPoint::across)
        .Field("maxPedestrians", &NavPoint::maxPedestrians)
        .Operation("SpawnPedestrianPublic", &NavPoint::SpawnPedestrianPublic);
}
