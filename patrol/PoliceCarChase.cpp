// The patrol car in the chase scene: it holds its place on the road axis, steers sideways with
// the buttons, sets the chase speed with throttle and brake, flashes its headlights at cars ahead
// and fires projectiles; and the pieces of the chase the traffic cars ask for through it.
#include <algorithm>
#include <cmath>

#include "patrol/PatrolChaseLink.h"
#include "patrol/PoliceCarController.h"
#include "platform/clock.h"
#include "platform/physics/rigidbody.h"
#include "platform/scene_file.h"
#include "traffic/GameManager.h"

using engine::Vec3;

namespace {

// Runs the patrol car's chase frame: pin the car to its place on the road, look for cars ahead,
// then steer. The buttons only store a direction per axis, and ChaseSteering turns it into
// sideways movement, tilt and speed changes on the next update. The headlight flash and the rays
// share `blinkLightsCheckTimer`, which spaces the flashes. Chase-wide things such as bounds, speed
// and effects are reached through PatrolChaseLink, which may answer that there is no chase.
constexpr float kChaseFlashPause = 5;
constexpr float kChaseFlashStep = 0.2f;
constexpr float kChaseFlashRayOffset = 0.9f;
constexpr float kChaseFlashReach = 12;
constexpr float kChaseBrakeFactor = 5;
constexpr float kChaseShotForce = 1500;

// Moves a tilt back towards 0 at `rate` per second; exactly 0 once it would change sign.
float ChaseRelax(float value, float rate) {
    // Zero has to leave early, because copysign would give it a sign and push it away from rest.
    if (value == 0) return 0;
    float next = value - std::copysign(rate * engine::Time::deltaTime, value);
    // At rate 20 and a 0.02 s frame the step is 0.4: a tilt of 1 becomes 0.6, while 0.1 would
    // become -0.3 and is set to 0, so the car does not rock around its rest position.
    return (next > 0) != (value > 0) ? 0.0f : next;
}

}  // namespace

void PoliceCarController::ChaseUpdate() {
    engine::Transform* t = transform();
    Vec3 p = t->position();
    if (p.y != defaultYPos || p.z != defaultZPos) t->set_position({p.x, defaultYPos, defaultZPos});
    // The timer is restarted only by a flash, so with an empty road ahead the rays are cast on
    // every update.
    if (blinkLightsCheckTimer <= 0)
        LookForCarsAhead();
    else
        blinkLightsCheckTimer -= engine::Time::deltaTime;
    ChaseSteering();
}

// Sideways movement is collected in `p` and written at the end, after the bounds check, so the car
// is never placed outside them on the way.
void PoliceCarController::ChaseSteering() {
    const float dt = engine::Time::deltaTime;
    engine::Transform* t = transform();
    Vec3 p = t->position();
    p.x += directionHorizontal * dragMod * moveCoeff * dt;

    if (directionHorizontal != 0) {
        currentRotationZ = std::clamp(currentRotationZ + dt * directionHorizontal * rotationZMod, -maxRotationZ, maxRotationZ);
        currentRotationY = std::clamp(currentRotationY + dt * directionHorizontal * rotationYMod, -maxRotation, maxRotation);
    } else {
        // Roll and yaw return at half the rate at which they build up; pitch below returns at its
        // full rate.
        currentRotationZ = ChaseRelax(currentRotationZ, rotationZMod / 2);
        currentRotationY = ChaseRelax(currentRotationY, rotationYMod / 2);
    }

    if (directionVertical != 0) {
        // Throttle sends +1 and brake -5 per update. The same factor makes the nose tilt five
        // times faster under braking, and in the opposite direction.
        float b = directionVertical < 0 ? kChaseBrakeFactor : 1.0f;
        PatrolChaseLink::ChangeSpeed(directionVertical * b);
        currentRotationX =
            std::clamp(currentRotationX - b * dt * directionVertical * rotationXMod, -maxRotationX, maxRotationX);
    } else {
        currentRotationX = ChaseRelax(currentRotationX, rotationXMod);
    }
    t->localRotation = engine::Quat::Euler(currentRotationX, currentRotationY, currentRotationZ);

    float xMin = 0, xMax = 0;
    if (PatrolChaseLink::LevelBounds(xMin, xMax)) {
        // A car past the edge is put one unit inside it, not on it: with xMax at 6, a position of
        // 6.1 becomes 5.
        if (p.x > xMax) p.x = xMax - 1;
        if (p.x < xMin) p.x = xMin + 1;
    }
    t->set_position(p);
}

void PoliceCarController::LookForCarsAhead() {
    Vec3 origin = RayOrigin();
    Vec3 forward = transform()->forward(), right = transform()->right();
    float reach = carLength + kChaseFlashReach;
    // Two parallel rays, 0.9 to the right and left of the middle, cover the car's width; one hit
    // is enough to flash.
    if (CarOnRay(origin + right * kChaseFlashRayOffset, forward, reach) ||
        CarOnRay(origin - right * kChaseFlashRayOffset, forward, reach))
        StartCoroutine(HeadlightFlash());
}

engine::Coroutine PoliceCarController::HeadlightFlash() {
    // The pause counts from the first flash. The sequence takes 4 x 0.2 = 0.8 s, well within the 5
    // s, so two flashes do not overlap, and it ends with the lights off.
    blinkLightsCheckTimer = kChaseFlashPause;
    for (bool on : {true, false, true, false}) {
        SetOwnLights(on);
        co_await engine::Seconds(kChaseFlashStep);
    }
}

void PoliceCarController::OnCarButton(ButtonType type) {
    switch (type) {
        case ButtonType::Left: directionHorizontal = -1; break;
        case ButtonType::Right: directionHorizontal = 1; break;
        case ButtonType::Throttle: directionVertical = 1; break;
        case ButtonType::Break: directionVertical = -1; break;
    }
}

// Releasing either button clears its whole axis. If the opposite one is still held, its next
// update sets the direction again.
void PoliceCarController::OnCarButtonReleased(ButtonType type) {
    if (type == ButtonType::Left || type == ButtonType::Right)
        directionHorizontal = 0;
    else
        directionVertical = 0;
}

void PoliceCarController::Fire() {
    if (shotsLeft <= 0) return;
    // This is the count that FireController compares with the player's ammunition.
    --shotsLeft;
    const engine::TemplateRef* projectile = PatrolChaseLink::Projectile();
    if (!projectile) return;  // no chase in this scene
    engine::Transform* t = transform();
    engine::Quat facing = engine::Quat::LookRotation(t->forward());
    // The template, the created object and its rigid body may each be absent; the shot is then
    // skipped, but the muzzle flash below is still tried.
    if (auto shotTemplate = projectile->Get())
        if (engine::GameObject* shot = engine::Instantiate(*shotTemplate, t->position() + Vec3::Up(), facing))
            if (auto* body = shot->GetComponent<engine::Rigidbody>()) body->AddForce(t->forward() * kChaseShotForce);
    if (const engine::TemplateRef* muzzle = PatrolChaseLink::Muzzle())
        if (auto flash = muzzle->Get())
            engine::Instantiate(*flash, t->position() + Vec3::Up() + Vec3::Forward() * 2, facing);
}

std::optional<float> PoliceCarController::ChaseDistanceGauge() {
    return PatrolChaseLink::GaugeDistance();
}

const engine::TemplateRef* PoliceCarController::ChaseExplosion() {
    return PatrolChaseLink::Explosion();
}
