// The trash can's cigarette and fire.
#include "traffic/hazards/TrashCanController.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"

// Keeps the can's fire hidden until SetOnFire shows it, and runs each thrown cigarette as its own
// coroutine, so several can be in flight at once.
void TrashCanController::Awake() {
    if (fire) fire->SetActive(false);
}

void TrashCanController::DropCigarettePublic(engine::Vec3 from) {
    StartCoroutine(CigaretteFlight(from));
}

engine::Coroutine TrashCanController::CigaretteFlight(engine::Vec3 from) {
    auto t = cigar.Get();
    if (!t) {
        engine::Log::Error("TrashCanController: no cigarette template '" + cigar.path + "'");
        co_return;
    }
    engine::Ref<engine::GameObject> cigarette = engine::Instantiate(*t, from, engine::Quat{});
    // The end point is taken once, so a cigarette in flight does not follow a can that moves.
    engine::Vec3 into = transform()->position() + engine::Vec3::Up();
    float elapsed = 0;
    while (cigarette) {
        elapsed += engine::Time::deltaTime;
        // k is the share of the flight done: 0.25 seconds into a one-second flight the cigarette
        // is a quarter of the way. The cap at 1 makes a long frame end exactly at the can instead
        // of beyond it.
        float k = std::min(elapsed / kFlightSeconds, 1.0f);
        cigarette->transform()->set_position(from + (into - from) * k);
        if (k >= 1) break;
        co_await engine::NextFrame();
    }
    co_await engine::Seconds(kSecondsInCan);
    // The cigarette may have been destroyed during the flight or the wait, so the reference is
    // tested again.
    if (cigarette) engine::Destroy(cigarette.Get());
}

void TrashCanController::SetOnFire() {
    if (fire) fire->SetActive(true);
}

RW_COMPONENT(TrashCanController) {
    r.Field("fire", &TrashCanController::fire)
        .Field("cigar", &TrashCanController::cigar)
        .Operation("DropCigarettePublic", &TrashCanController::DropCigarettePublic)
        .Operation("SetOnFire", &TrashCanController::SetOnFire);
}
