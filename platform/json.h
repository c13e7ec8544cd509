// JSON for the engine and the game (nlohmann/json).
#pragma once

#include <nlohmann/json.hpp>

namespace engine {
using json = nlohmann::ordered_json;  // keeps members in the order they were written
}
