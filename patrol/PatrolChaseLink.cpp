// The chase scene's manager as the patrol pieces see it: found once per scene and kept as a
// weak reference, so a scene without a chase answers "none" and nothing outlives the scene.
#include "patrol/PatrolChaseLink.h"

#include "patrol/chase/ChaseManager.h"
#include "traffic/DistanceToTarget.h"

namespace {

ChaseManager* LinkChaseManager() {
    static engine::Ref<ChaseManager> chase;
    if (!chase) chase = engine::World::Current().FindObjectOfType<ChaseManager>();
    return chase.Get();
}

const engine::TemplateRef* LinkTemplate(const engine::TemplateRef ChaseManager::*member) {
    ChaseManager* chase = LinkChaseManager();
    if (!chase || !(chase->*member)) return nullptr;
    return &(chase->*member);
}

}  // namespace

namespace PatrolChaseLink {

bool InChase() {
    return LinkChaseManager() != nullptr;
}

void ChangeSpeed(float amount) {
    if (ChaseManager* chase = LinkChaseManager()) chase->ChangeSpeed(amount);
}

bool LevelBounds(float& xMin, float& xMax) {
    if (!LinkChaseManager()) return false;
    xMin = ChaseManager::levelXmin;
    xMax = ChaseManager::levelXmax;
    return true;
}

const engine::TemplateRef* Projectile() {
    return LinkTemplate(&ChaseManager::policeProjectile);
}

const engine::TemplateRef* Muzzle() {
    return LinkTemplate(&ChaseManager::muzzle);
}

const engine::TemplateRef* Explosion() {
    return LinkTemplate(&ChaseManager::explosion);
}

std::optional<float> GaugeDistance() {
    ChaseManager* chase = LinkChaseManager();
    if (!chase) return std::nullopt;
    DistanceToTarget* gauge = chase->distanceToTarget ? chase->distanceToTarget.Get()
                                                      : engine::World::Current().FindObjectOfType<DistanceToTarget>();
    if (!gauge) return std::nullopt;
    return gauge->currentDistance;
}

}  // namespace PatrolChaseLink
