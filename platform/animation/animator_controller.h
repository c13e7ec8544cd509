// An animator's table of named states, shared by the animators that name it as their controller
// (content/animations/controllers/NAME.json).
#pragma once

#include <string>
#include <vector>

#include "platform/json.h"

namespace engine {

struct AnimatorState {
    std::string name;
    std::string clip;  // a clip name; empty means the state's own name
    float speed = 1;
    bool operator==(const AnimatorState&) const = default;
};

struct AnimatorController {
    std::string name;
    std::string defaultState;  // entered when the animator is enabled; empty for none
    std::vector<AnimatorState> states;

    // Reads a controller; throws AnimationError naming it and the offending entry.
    static AnimatorController FromJson(const json& data, const std::string& name);
};

}  // namespace engine
