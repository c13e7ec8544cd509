// Advances every enabled animator and animation once per frame, after Update and the timed
// sequences and before LateUpdate, in the order they were enabled.
#pragma once

#include <functional>

#include "platform/object.h"

namespace engine {

class AnimationRunner {
public:
    // `step` runs each frame while `owner` is alive, enabled and active.
    static void Add(Behaviour* owner, std::function<void()> step);
    static void Remove(Behaviour* owner);
};

}  // namespace engine
