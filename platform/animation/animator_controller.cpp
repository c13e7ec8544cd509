// Reading animator controllers.
#include "platform/animation/animator_controller.h"

#include <cmath>
#include <set>

#include "platform/animation/animation_clip.h"

namespace engine {

// Builds a controller from parsed JSON and checks it on the way, so a controller that is returned
// has unique, non-empty state names and a default state that is either empty or one of them. A
// violation throws AnimationError with the place spelled out by `where` and `sw`, and no half-read
// controller gets out. States keep their order from the list, and an empty list passes as long as
// no default state is named.
AnimatorController AnimatorController::FromJson(const json& data, const std::string& name) {
    std::string where = "animator controller '" + name + "'";
    if (!data.is_object()) throw AnimationError(where + ": expected an object");
    // A misspelled key such as "defaultstate" fails here instead of being ignored; "description"
    // is accepted but not kept.
    for (auto& [key, value] : data.items())
        if (key != "description" && key != "defaultState" && key != "states")
            throw AnimationError(where + ": unknown member '" + key + "'");
    AnimatorController c;
    c.name = name;
    if (data.contains("defaultState")) {
        if (!data.at("defaultState").is_string())
            throw AnimationError(where + ": 'defaultState' must be a text");
        c.defaultState = data.at("defaultState").get<std::string>();
    }
    if (!data.contains("states") || !data.at("states").is_array())
        throw AnimationError(where + ": 'states' must be a list");
    std::set<std::string> names;
    const json& states = data.at("states");
    for (size_t i = 0; i < states.size(); ++i) {
        std::string sw = where + ", state " + std::to_string(i);
        const json& s = states[i];
        if (!s.is_object()) throw AnimationError(sw + ": expected an object");
        for (auto& [key, value] : s.items())
            if (key != "name" && key != "clip" && key != "speed")
                throw AnimationError(sw + ": unknown member '" + key + "'");
        AnimatorState state;
        if (!s.contains("name") || !s.at("name").is_string() || s.at("name").get<std::string>().empty())
            throw AnimationError(sw + ": missing 'name'");
        state.name = s.at("name").get<std::string>();
        if (s.contains("clip")) {
            if (!s.at("clip").is_string()) throw AnimationError(sw + ": 'clip' must be a text");
            state.clip = s.at("clip").get<std::string>();
        }
        if (s.contains("speed")) {
            const json& sp = s.at("speed");
            // The type test comes first so that a text gets this message, not the JSON library's
            // own conversion error. 0 is accepted.
            if (!sp.is_number() || !std::isfinite(sp.get<double>()) || sp.get<double>() < 0)
                throw AnimationError(sw + ": 'speed' must be a number not below 0");
            state.speed = sp.get<float>();
        }
        // The set copies the name, so this has to run before the state is moved into the list.
        if (!names.insert(state.name).second)
            throw AnimationError(sw + ": a second state named '" + state.name + "'");
        c.states.push_back(std::move(state));
    }
    // Checked after the loop because `names` is complete only then; the default may be the last
    // entry.
    if (!c.defaultState.empty() && !names.count(c.defaultState))
        throw AnimationError(where + ": no state named '" + c.defaultState + "' for 'defaultState'");
    return c;
}

}  // namespace engine
