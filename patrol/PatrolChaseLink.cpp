// The chase scene's manager as the patrol pieces see it: found once per scene and kept as a
// weak reference, so a scene without a chase answers "none".
#include "patrol/PatrolChaseLink.h"

#include "patrol/chase/ChaseManager.h"
#include "traffic/DistanceToTarget.h"

namespace PatrolChaseLink {

namespace {

ChaseManager* LinkedChase() {
    static engine::Ref<ChaseManager> chase;
    if (!chase) chase = engine::World::Current().FindObjectOfType<ChaseManager>();
    return chase.Get();
}

const engine::TemplateRef* LinkedTemplate(engine::TemplateRef ChaseManager::*field) {
    ChaseManager* chase = LinkedChase();
    if (!chase || !(chase->*field)) return nullptr;
    return &(chase->*field);
}

}  // namespace

bool InChase() {
    return LinkedChase() != nullptr;
}

void ChangeSpeed(float amount) {
    if (ChaseManager* chase = LinkedChase()) chase->ChangeSpeed(amount);
}

bool LevelBounds(float& xMin, float& xMax) {
    if (!LinkedChase()) return false;
    xMin = ChaseManager::levelXmin;
    xMax = ChaseManager::levelXmax;
    return true;
}

const engine::TemplateRef* Projectile() {
    return LinkedTemplate(&ChaseManager::policeProjectile);
}

const engine::TemplateRef* Muzzle() {
    return LinkedTemplate(&ChaseManager::muzzle);
}

const engine::TemplateRef* Explosion() {
    return LinkedTemplate(&ChaseManager::explosion);
}

std::optional<float> GaugeDistance() {
    ChaseManager* chase = LinkedChase();
    if (!chase) return std::nullopt;
    DistanceToTarget* gauge = chase->distanceToTarget ? chase->distanceToTarget.Get()
                                                      : engine::World::Current().FindObjectOfType<DistanceToTarget>();
    if (!gauge) return std::nullopt;
    return gauge->currentDistance;
}

}  // namespace PatrolChaseLink
