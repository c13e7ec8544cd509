// The chase scene's manager as the patrol pieces see it. The chase scene itself is built in
// patrol/chase/; until its manager is in the scene, there is no chase to ask.
#include "patrol/PatrolChaseLink.h"

namespace PatrolChaseLink {

void ChangeSpeed(float) {}
bool LevelBounds(float&, float&) { return false; }
const engine::TemplateRef* Projectile() { return nullptr; }
const engine::TemplateRef* Muzzle() { return nullptr; }
const engine::TemplateRef* Explosion() { return nullptr; }
std::optional<float> GaugeDistance() { return std::nullopt; }

}  // namespace PatrolChaseLink
