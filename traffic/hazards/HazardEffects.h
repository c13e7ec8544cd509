// What the road hazards share: the scene's coordinator they report karma to, and the one-shot
// effects (splash, explosion) they leave where something happened.
#pragma once

#include "platform/object.h"
#include "platform/scene_file.h"

class GameManager;

namespace hazards {

// Karma animations start this far above the object concerned.
inline constexpr float kKarmaRise = 10;
// Effects carry this tag.
inline constexpr const char* kEffectTag = "FX";

// The scene's coordinator, or null in a scene without one.
GameManager* FindGameManager();

// Starts the karma flight for `karmaValue` from above `position`; nothing without a coordinator.
void AnimateKarmaAbove(GameManager* gameManager, engine::Vec3 position, int karmaValue);

// Creates the effect of `effect` at `position` (in the scene, not under any object) and starts
// its particles; null (with a log line) when the template cannot be loaded.
engine::GameObject* PlayEffect(const engine::TemplateRef& effect, engine::Vec3 position);

}  // namespace hazards
