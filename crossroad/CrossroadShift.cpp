// The shared counting and ending of a crossroad game, and its taps and time of day.
#include "crossroad/CrossroadShift.h"

#include "career/PlayerData.h"
#include "crossroad/CrossroadManager.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/input/input.h"
#include "platform/log.h"
#include "platform/physics/physics.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "traffic/GameManager.h"
#include "traffic/TrafficTags.h"
#include "ui/PopupGUI.h"

namespace {
// Keeps the tally of a crossroad game and ends it. BeginCrossroad must run first: it clears the
// shared GameManager flags and sets the goal. CarPassed then counts towards that goal and wins on
// reaching it, while LevelFailed ends the game as lost; both store the result in the profile
// before the end window opens. The static crossroadMode flag is raised at the start and lowered
// when the coordinator is disabled or destroyed.
constexpr float kCrossroadTapRay = 1000;
}

std::string CrossroadShift::SceneName() const {
    engine::Scene* scene = gameObject()->scene();
    return scene ? scene->name : "";
}

int CrossroadShift::TutorialStep() {
    // Without stored metrics the tutorial counts as finished, so play is not held up by it.
    if (!G::O || !G::O->Metrics) return 3;
    return G::O->Metrics->GetVariable("crossroad_tutorial_step").AsInt();
}

// These flags are static and would otherwise carry over from the previous game. The counts are not
// reset here. If the dictionary or a row whose prefab equals the scene name is absent,
// carsToCompleteLevel keeps its value.
void CrossroadShift::BeginCrossroad() {
    gameEnded = false;
    GameManager::chaseEnded = false;
    GameManager::gamePaused = false;
    GameManager::blockScreenTouches = false;
    GameManager::globalMoveSpeed = 0;
    CrossroadManager::crossroadMode = true;
    if (!G::O || !G::O->Dictionary) return;
    const std::string name = SceneName();
    if (auto row = G::O->Dictionary->Find<DictTypes::crossroad_scenes>(
            [&](const DictTypes::crossroad_scenes& r) { return r.prefab == name; }))
        carsToCompleteLevel = row->car_number;
}

void CrossroadShift::OnDisable() {
    CrossroadManager::crossroadMode = false;
}

void CrossroadShift::OnDestroy() {
    CrossroadManager::crossroadMode = false;
}

// Has to be called every frame, because a tap is recognised by its release: frames with the button
// down only set isClicked, and the first frame with it up casts the ray. isClicked is cleared
// before the other checks, so a tap that misses or was consumed elsewhere is dropped rather than
// retried.
engine::GameObject* CrossroadShift::TappedCar() {
    if (engine::Input::GetMouseButton(0)) {
        isClicked = true;
        return nullptr;
    }
    if (!isClicked) return nullptr;
    isClicked = false;
    engine::Camera* view = engine::Camera::main();
    if (!view || engine::Input::PointerConsumed()) return nullptr;
    engine::Vec2 p = engine::Input::mousePosition();
    engine::Ray ray = view->ScreenPointToRay({p.x, p.y, 0});
    engine::RaycastHit hit;
    if (!engine::Physics::Raycast(ray.origin, ray.direction, kCrossroadTapRay, engine::LayerMask::kDefaultRaycastLayers,
                                  hit))
        return nullptr;
    return hit.gameObject && hit.gameObject->CompareTag(traffic::kCarTag) ? hit.gameObject : nullptr;
}

void CrossroadShift::ApplyTimeOfDay() const {
    GameManager::ApplyTimeOfDay(GameManager::isDayLight, engine::Camera::main());
}

// The profile gets the running count on every car, the other totals only at the end. With a goal
// of 50, the 50th car wins and moneyEarned has grown by 50 * 20 = 1000.
void CrossroadShift::CarPassed() {
    ++carsPassed;
    moneyEarned += kMoneyPerCar;
    PlayerData* profile = G::O ? G::O->PlayerData.Get() : nullptr;
    if (profile) profile->set_totalMissed(carsPassed);
    if (carsPassed < carsToCompleteLevel) return;
    if (profile) {
        profile->totalStops = carsStopped;
        profile->totalAccidents = 0;
        profile->trafficModeWin = true;
        profile->totalMoneyEarned = moneyEarned;
    }
    engine::Log::Write("Crossroad: won, " + std::to_string(carsPassed) + " cars, " + std::to_string(moneyEarned));
    OpenEndOfShift();
    GameManager::gamePaused = true;
    gameEnded = true;
    // Called last, so an override already finds the game paused, ended and its results stored.
    OnWon();
}

// The guard keeps a second crash from rewriting the result or opening another window.
void CrossroadShift::LevelFailed() {
    if (gameEnded) return;
    gameEnded = true;
    if (PlayerData* profile = G::O ? G::O->PlayerData.Get() : nullptr) {
        profile->set_totalMissed(carsPassed);
        profile->totalStops = carsStopped;
        profile->totalAccidents = 1;
        profile->trafficModeWin = false;
        profile->totalMoneyEarned = moneyEarned;
    }
    engine::Log::Write("Crossroad: failed, " + std::to_string(carsPassed) + " cars passed, " + std::to_string(moneyEarned));
    GameManager::gamePaused = true;
    // The pause takes effect at once, but the window follows after a delay of 1.
    Invoke([this] { OpenEndOfShift(); }, 1);
}

void CrossroadShift::CarStopped() {
    ++carsStopped;
}

void CrossroadShift::OpenEndOfShift() const {
    if (G::O && G::O->popupGUI)
        G::O->popupGUI->trafficModeOver();
    else
        engine::Log::Error("Crossroad: no popup host for the end-of-shift window");
}

void CrossroadShift::Explode(engine::Vec3 position, engine::Quat rotation) const {
    engine::Vec3 above = position + engine::Vec3{0, 1, 0};
    if (auto effect = explosion.Get()) {
        engine::Instantiate(*effect, above, rotation);
        return;
    }
    // Without an effect in the scene a plain burst stands in for it.
    engine::GameObject* burst = engine::World::Current().CreateObject("Explosion");
    burst->transform()->set_position(above);
    auto* particles = burst->AddComponent<engine::ParticleSystem>();
    particles->looping = false;
    particles->duration = 0.7f;
    particles->burstCount = 40;
    particles->rateOverTime = 0;
    particles->startLifetime = 0.7f;
    particles->startSize = 1.4f;
    particles->startColor = engine::ParseColor("#FF8A3A");
    // The burst does not loop and emits its 40 particles at once, so it stops by itself and this
    // action then removes the object.
    particles->stopAction = engine::ParticleSystem::StopAction::Destroy;
    particles->Play();
}

RW_COMPONENT(CrossroadShift) {
    r.Field("isClicked", &CrossroadShift::isClicked)
        .Field("explosion", &CrossroadShift::explosion)
        .Field("carsPassed", &CrossroadShift::carsPassed)
        .Field("carsStopped", &CrossroadShift::carsStopped)
        .Field("moneyEarned", &CrossroadShift::moneyEarned)
        .Field("carsToCompleteLevel", &CrossroadShift::carsToCompleteLevel)
        .Field("gameEnded", &CrossroadShift::gameEnded)
        .Operation("CarPassed", &CrossroadShift::CarPassed)
        .Operation("LevelFailed", &CrossroadShift::LevelFailed)
        .Operation("CarStopped", &CrossroadShift::CarStopped);
}
