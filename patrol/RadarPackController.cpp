// The roadside cameras' shared countdown, and their poles at the road layout's camera spots.
#include "patrol/RadarPackController.h"

#include <cmath>

#include "patrol/RadarController.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/render/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/text.h"
#include "traffic/GameManager.h"

namespace {

// Added to the first spot's own height: a spot at y 0.5 puts the countdown at 5.7.
constexpr float kPackCountdownHeight = 5.2f;

}  // namespace

// Cameras named by the scene take precedence, and spots are used only when the list is empty. The
// parent link is made here because RadarController::Start hands its interval to the parent and
// skips that step without one.
void RadarPackController::Awake() {
    if (radars.empty()) BuildAtSpots();
    for (auto& radar : radars)
        if (radar) radar->parent = this;
    ShowCountdown(currentDelay);
}

void RadarPackController::BuildAtSpots() {
    auto camera = cameraTemplate.Get();
    if (!camera || spotName.empty()) return;
    auto& world = engine::World::Current();
    // The spots are collected before anything is built, so the walk over the world's objects is
    // finished when Instantiate starts adding new ones. The pack itself is left out in case it
    // bears the spot name.
    std::vector<engine::GameObject*> spots;
    for (auto& o : world.objects())
        if (o->name == spotName && o->activeInHierarchy() && o.get() != gameObject()) spots.push_back(o.get());
    for (engine::GameObject* spot : spots) {
        // A spot at x -6 gets yaw 90 and one at x 6 gets -90; x 0 counts as the right-hand side.
        engine::Vec3 p = spot->transform()->position();
        // The camera looks across the road: towards the centre line from its side.
        float yaw = p.x < 0 ? 90.0f : -90.0f;
        engine::GameObject* pole = engine::Instantiate(*camera, p, engine::Quat::Euler(0, yaw, 0), transform());
        if (!pole) continue;
        // A pole without a RadarController stays in the scene but is never asked to look.
        if (auto* radar = pole->GetComponent<RadarController>()) radars.emplace_back(radar);
    }
    // A countdown already set by the scene is kept, and without spots there is nowhere to hang a
    // new one.
    if (spots.empty() || timerGroup) return;
    if (auto countdown = countdownTemplate.Get()) {
        engine::Vec3 above = spots.front()->transform()->position() + engine::Vec3{0, kPackCountdownHeight, 0};
        if (engine::GameObject* display = engine::Instantiate(*countdown, above, engine::Quat{}, transform())) {
            // If the display has no "Timer" child, `timer` stays as it was; the countdown runs on
            // and ShowCountdown skips the text.
            timerGroup = display;
            if (engine::Transform* text = display->transform()->Find("Timer"))
                timer = text->gameObject()->GetComponent<engine::Text>();
        }
    }
}

// Comes after Awake, so a countdown built at the spots is turned to the camera just like one from
// the scene.
void RadarPackController::Start() {
    if (timerGroup)
        if (auto* canvas = timerGroup->GetComponent<engine::Canvas>()) {
            canvas->faceCamera = true;
            if (engine::Camera* main = engine::Camera::main()) canvas->worldCamera = main->gameObject();
        }
}

void RadarPackController::ShowCountdown(float seconds) {
    shownSeconds_ = static_cast<int>(std::ceil(seconds));
    if (timer) timer->text = std::to_string(shownSeconds_);
}

// Set-up passes true for a random start within the interval; a measurement passes false for the
// full one. With a delay of 5.8 the restart is at 5.
void RadarPackController::UpdateDelay(bool isInit) {
    const int whole = static_cast<int>(delay);
    if (isInit)
        currentDelay = static_cast<float>(whole > 0 ? engine::Random::Range(0, whole) : 0);
    else
        currentDelay = static_cast<float>(whole);
    // Counted even when the new countdown is 0, so Update can tell that a camera measured a car
    // where currentDelay alone would not show it.
    ++restarts_;
    ShowCountdown(currentDelay);
    if (timerGroup) timerGroup->SetActive(true);
}

// Spot-built cameras are children of this object, so deactivating it takes them along. The text
// and the group are separate references and may lie elsewhere, so each is switched off by itself.
void RadarPackController::Hide() {
    if (timer) timer->gameObject()->SetActive(false);
    if (timerGroup) timerGroup->SetActive(false);
    gameObject()->SetActive(false);
}

void RadarPackController::Update() {
    if (GameManager::gamePaused) return;
    if (currentDelay <= 0) {
        if (timerGroup && timerGroup->activeSelf()) timerGroup->SetActive(false);
        // Remembered before the cameras look, so that the loop can notice a restart made from
        // inside CheckStationary.
        const int before = restarts_;
        for (auto& radar : radars) {
            if (!radar) continue;
            radar->CheckStationary();
            // At most one measurement per countdown: once a camera has restarted it, the cameras
            // later in the list do not look. Earlier entries therefore have priority when several
            // see a car.
            if (restarts_ != before) break;
        }
        return;
    }
    currentDelay -= engine::Time::deltaTime;
    // Only a change of the whole second rewrites the text, as on the mobile radar.
    if (static_cast<int>(std::ceil(currentDelay)) != shownSeconds_) ShowCountdown(std::max(0.0f, currentDelay));
    if (currentDelay <= 0 && timerGroup) timerGroup->SetActive(false);
}

RW_COMPONENT(RadarPackController) {
    r.Field("radars", &RadarPackController::radars)
        .Field("delay", &RadarPackController::delay)
        .Field("currentDelay", &RadarPackController::currentDelay)
        .Field("timer", &RadarPackController::timer)
        .Field("timerGroup", &RadarPackController::timerGroup)
        .Field("spotName", &RadarPackController::spotName)
        .Field("cameraTemplate", &RadarPackController::cameraTemplate)
        .Field("countdownTemplate", &RadarPackController::countdownTemplate)
        .Operation("UpdateDelay", &RadarPackController::UpdateDelay);
}
