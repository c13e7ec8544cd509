// The engine's object model: game objects with a transform and components, behaviours with
// their lifecycle callbacks, weak references that read null after destruction, and the world
// that owns every object and runs the frame.
//
// Lifecycle, as the world calls it:
//   Awake      once, when the component exists on an active object (for scene and template
//              objects: after the whole scene or template was built and its references set)
//   OnEnable   right after Awake and whenever the behaviour becomes enabled and active again
//   Start      once, before the behaviour's first Update (run at the start of the next
//              FixedUpdate or Update pass; objects created inside Start are started in the same pass)
//   FixedUpdate per fixed step of 0.02 s of game time, before Update
//   Update     once per frame; then coroutines and timed calls resume; then
//   LateUpdate once per frame
//   OnDisable  when disabled or deactivated, and before OnDestroy
//   OnDestroy  once, when destroyed (deferred destruction happens at the end of the frame)
//   OnApplicationPause when the application goes to the background (true) and comes back (false)
#pragma once

// What game code has always had through this header.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/coroutine.h"
#include "platform/math.h"

// The pieces, each in its own header:
#include "platform/behaviour.h"    // Behaviour: lifecycle and contact callbacks, sequences
#include "platform/component.h"    // Component
#include "platform/game_object.h"  // GameObject
#include "platform/ref.h"          // Object, Ref<T>
#include "platform/scene.h"        // Scene
#include "platform/transform.h"    // Transform
#include "platform/world.h"        // World and the shorthands CreateGameObject, Destroy, ...
