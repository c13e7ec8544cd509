// The skid: the car is taken out of traffic, slides, spins and explodes.
#include "traffic/hazards/RoadOilCarController.h"

#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/reflection.h"
#include "services/SimpleAudioManager.h"
#include "traffic/CarController.h"
#include "traffic/GameManager.h"
#include "traffic/hazards/HazardEffects.h"

void RoadOilCarController::Awake() {
    gameManager = hazards::FindGameManager();
}

void RoadOilCarController::Start() {
    if (!child) return;
    engine::GameObject* car = child.Get();
    gameObject()->name = "Parent-" + car->name;
    direction = car->transform()->forward();
    // The turn below is about this object's pivot: standing where the car stands, the car turns
    // round on the spot instead of jumping to the other side of the spill.
    transform()->set_position(car->transform()->position());
    transform()->set_rotation(engine::Quat::LookRotation(direction));
    if (auto* controller = car->GetComponent<CarController>()) {
        speed = controller->finalSpeed;
        // Parked: the car no longer drives itself.
        controller->carIsParked = true;
    }
    // Out of traffic: nothing hits the car or is hit by it any more.
    auto& world = engine::World::Current();
    if (auto* box = car->GetComponent<engine::BoxCollider>()) world.DestroyImmediate(box);
    if (auto* body = car->GetComponent<engine::Rigidbody>()) world.DestroyImmediate(body);
    car->transform()->SetParent(transform(), true);
    transform()->set_rotation(engine::Quat::AngleAxis(180, engine::Vec3::Up()) * transform()->rotation());
    if (!gameManager) return;
    auto* animator = car->GetComponent<engine::Animator>();
    if (!animator) animator = car->AddComponent<engine::Animator>();
    animator->states.push_back({"Skid", skidAnimation, 1});
    animator->Play("Skid");
    StartCoroutine(BlowUp());
}

engine::Coroutine RoadOilCarController::BlowUp() {
    co_await engine::Seconds(kSecondsToExplosion);
    if (G::O && G::O->SimpleAudioManager) G::O->SimpleAudioManager->PlayOneShot("boom");
    engine::Vec3 at = child ? child->transform()->position() : transform()->position();
    hazards::PlayEffect(explosion, at);
    engine::Destroy(gameObject());
}

void RoadOilCarController::Update() {
    if (GameManager::gamePaused) return;
    transform()->set_position(transform()->position() + direction * (speed * engine::Time::deltaTime));
}

RW_COMPONENT(RoadOilCarController) {
    r.Field("direction", &RoadOilCarController::direction)
        .Field("speed", &RoadOilCarController::speed)
        .Field("explosion", &RoadOilCarController::explosion)
        .Field("child", &RoadOilCarController::child)
        .Field("gameManager", &RoadOilCarController::gameManager)
        .Field("skidAnimation", &RoadOilCarController::skidAnimation);
}
