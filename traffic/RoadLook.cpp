// The colours and edges of each kind of patrol road.
#include "traffic/RoadLook.h"

#include <map>

// The table is built on the first call and lives until the program ends, so callers may keep the
// returned reference. Each row is filled by position and must follow the field order of RoadLook;
// its last two numbers are the dash and the period.
const RoadLook& LookOf(const std::string& kind) {
    static const std::map<std::string, RoadLook> looks{
        {"town", {"#3B4050", "#6E3B36", "#E9E4D6", "#E9E4D6", "kerb", 0.14f, "#8E8B84", 5, "#8E8B84", "#4E7A5B", 2.6f, 40.0f / 6}},
        {"avenue", {"#363B4A", "#6E3B36", "#E9E4D6", "#E9E4D6", "kerb", 0.14f, "#8E8B84", 4, "#4E7A5B", "#4E7A5B", 2.6f, 40.0f / 6}},
        {"country", {"#4A4D55", "#6E3B36", "#E9E4D6", "#E9E4D6", "line", 0, "#8C7B5E", 2, "#5E8A4E", "#5E8A4E", 2.6f, 40.0f / 6}},
        {"suburb", {"#42464F", "#6E3B36", "#E9E4D6", "#CFCBC0", "kerb", 0.10f, "#CFCBC0", 2.5f, "#4E7A5B", "#4E7A5B", 2.6f, 40.0f / 6}},
        {"ring", {"#3B4050", "#6E3B36", "#E9E4D6", "#B8B4A8", "barrier", 0.9f, "#6B6E73", 2.5f, "#56805A", "#B8B4A8", 2.6f, 40.0f / 6}},
        {"motorway", {"#34384A", "#6E3B36", "#E9E4D6", "#9AA3B5", "guardrail", 0.8f, "#6B6E73", 3, "#56805A", "#56805A", 4.0f, 40.0f / 3}},
    };
    auto it = looks.find(kind);
    // An unknown kind falls back to "town", so that row must stay: without it, at() would throw.
    return it != looks.end() ? it->second : looks.at("town");
}
