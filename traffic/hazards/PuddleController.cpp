// The puddle's splash and its report.
#include "traffic/hazards/PuddleController.h"

#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "platform/reflection.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/hazards/HazardEffects.h"
#include "traffic/pedestrians/PedestrianController.h"

namespace {

// Handles a car driving through the puddle, which can happen again and again, and the player's
// report, which counts once. A hit plays the splash, makes the pedestrians within reach jump and
// charges the car only if someone was splashed. A report sends karma through the manager found in
// Awake, plays the same splash and destroys the puddle.
constexpr int kPuddleSplashFine = 36;
constexpr float kPuddleSplashRise = 0.5f;  // the spray starts above the water, not under the road

}  // namespace

void PuddleController::Awake() {
    gameManager = hazards::FindGameManager();
}

int PuddleController::OnCarHit(CarController* car) {
    engine::Vec3 at = transform()->position();
    hazards::PlayEffect(splash, at + engine::Vec3::Up() * kPuddleSplashRise);
    float reach = G::O && G::O->Settings ? G::O->Settings->puddleDistance : 6.5f;
    int splashed = 0;
    for (PedestrianController* walker : engine::World::Current().FindObjectsOfType<PedestrianController>()) {
        // The edge counts as within reach: at 6.5 a walker 6.5 away jumps and one 7 away does not.
        if (engine::Distance(walker->transform()->position(), at) > reach) continue;
        ++splashed;
        walker->Jump();
    }
    // The fine is charged once per hit, however many were splashed.
    if (splashed > 0 && car) {
        car->AddViolation(kPuddleSplashFine, false);
        car->wontStop = true;
    }
    return splashed;
}

void PuddleController::OnClick() {
    if (reported_) return;
    reported_ = true;
    hazards::AnimateKarmaAbove(gameManager.Get(), transform()->position(), 1);
    hazards::PlayEffect(splash, transform()->position() + engine::Vec3::Up() * kPuddleSplashRise);
    engine::Destroy(gameObject());
}

RW_COMPONENT(PuddleController) {
    r.Field("splash", &PuddleController::splash)
        .Field("gameManager", &PuddleController::gameManager)
        .Operation("OnClick", &PuddleController::OnClick);
}
