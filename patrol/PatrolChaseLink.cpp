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
    if (!chase || !chase->distanceToTarget) return std::nullopt;
    return chase->distanceToTarget->currentDistance;
}

}  // namespace PatrolChaseLink
