// How the interface framework reaches the game parts that are built on top of it (the profile,
// the stop window, the profile screen, the crossroad manager, the tutorial window, the sound
// service): through the names those parts register with the reflection registry, so the
// widgets need no compile-time knowledge of them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"

namespace ui {

// The first live component of `object` whose registered type has the operation `op`; null when
// there is none (or no object).
engine::Component* WithOperation(const engine::GameObject* object, const std::string& op);
// The same over every active object of the world.
engine::Component* AnyWithOperation(const std::string& op);

// Runs the operation on the first component of `object` that has it. Without such a component
// the call is logged as an error and nothing happens.
std::optional<engine::json> CallOn(const engine::GameObject* object, const std::string& op,
                                   const std::vector<engine::json>& args = {});

// A service of the hub by its field name (G.O.PlayerData, ...); null when there is none.
engine::Component* HubService(const std::string& field);

// Plays a one-shot sound through the hub's sound service (G.O.SimpleAudioManager), when the hub
// has one.
void PlaySound(const std::string& name);

}  // namespace ui
