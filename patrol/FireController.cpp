// The fire button's shots, cool-down and looks.
#include "patrol/FireController.h"

#include <algorithm>

#include "career/PlayerData.h"
#include "foundation/Global.h"
#include "patrol/PatrolChaseLink.h"
#include "patrol/PoliceCarController.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/SimpleAudioManager.h"
#include "traffic/TrafficTags.h"

// Keeps a shot count and a cool-down timer, and redraws the button from them. A press fires the
// car, takes one round from the player and starts the wait; Update counts the wait down and frees
// the button again. The count is copied from the player's ammunition at start, so Press lowers
// both together.
void FireController::Awake() {
    if (!PatrolChaseLink::InChase()) {
        gameObject()->SetActive(false);
        return;
    }
    if (G::O && G::O->PlayerData) totalShots = G::O->PlayerData->ammo;
    Refresh();
}

PoliceCarController* FireController::FindCar() {
    if (!policeCar)
        if (engine::GameObject* car = engine::World::Current().FindWithTag(traffic::kPoliceCarTag))
            policeCar = car->GetComponent<PoliceCarController>();
    return policeCar.Get();
}

// Until FindCar has filled `policeCar`, only the player's count limits the result. With 8 rounds
// and a car carrying 5 the answer is 5; it never drops below 0.
int FireController::ShotsAvailable() const {
    int shots = totalShots;
    // A car whose own projectiles are used up fires no more, so the button takes no more either.
    if (policeCar) shots = std::min(shots, policeCar->shotsLeft);
    return std::max(0, shots);
}

void FireController::Refresh() {
    const int shots = ShotsAvailable();
    if (shotsCount) shotsCount->text = std::to_string(shots);
    const bool active = shots > 0 && !isWaiting;
    if (button) button->SetActive(active);
    if (buttonGrey) buttonGrey->SetActive(!active);
    if (filler) {
        // The fill shows only when a shot is left to wait for; an empty button is plain grey.
        filler->gameObject()->SetActive(isWaiting && shots > 0);
        // The fill shrinks as the wait runs out: 2 s left of 5 gives 0.4. A waiting time of 0
        // skips the division.
        filler->fillAmount = isWaiting && waitingTime > 0 ? std::clamp(timer / waitingTime, 0.0f, 1.0f) : 0.0f;
    }
}

void FireController::OnPointerDown(engine::PointerEventData&) {
    Press();
}

void FireController::Press() {
    // The car is found first, so that its own remaining shots already count in the check below.
    PoliceCarController* car = FindCar();
    if (ShotsAvailable() <= 0 || isWaiting) return;
    if (!car) return;
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot("blaster");
    car->Fire();
    if (G::O && G::O->PlayerData) G::O->PlayerData->changeAmmo(-1);
    --totalShots;
    isWaiting = true;
    timer = waitingTime;
    Refresh();
}

void FireController::Update() {
    // Nothing changes on the button between shots, so the redraw is limited to the cool-down.
    if (!isWaiting) return;
    timer -= engine::Time::deltaTime;
    if (timer <= 0) {
        timer = 0;
        isWaiting = false;
    }
    // Comes after the flag is cleared, so the frame that ends the wait also shows the active
    // button.
    Refresh();
}

RW_COMPONENT(FireController) {
    r.Field("button", &FireController::button)
        .Field("buttonGrey", &FireController::buttonGrey)
        .Field("shotsCount", &FireController::shotsCount)
        .Field("filler", &FireController::filler)
        .Field("totalShots", &FireController::totalShots)
        .Field("timer", &FireController::timer)
        .Field("waitingTime", &FireController::waitingTime)
        .Field("isWaiting", &FireController::isWaiting)
        .Operation("Press", &FireController::Press);
}
