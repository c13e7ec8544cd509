// What the patrol car and the traffic cars need from the chase scene's manager, in one place:
// the chase speed, the level's sideways bounds, the projectile, muzzle flash and explosion
// effects, and the distance gauge. Outside a chase scene every answer is "none".
#pragma once

#include <optional>

#include "platform/scene_file.h"

namespace PatrolChaseLink {

// The scene is a chase scene (it has the chase's manager).
bool InChase();

// Changes the chase speed by `amount` (per frame held: +1 throttle, -5 brake).
void ChangeSpeed(float amount);
// The level's sideways bounds; false when there is no chase.
bool LevelBounds(float& xMin, float& xMax);
const engine::TemplateRef* Projectile();
const engine::TemplateRef* Muzzle();
const engine::TemplateRef* Explosion();
// The distance to the violator the chase's gauge shows.
std::optional<float> GaugeDistance();

}  // namespace PatrolChaseLink
