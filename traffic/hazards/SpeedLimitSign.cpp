// The speed-limit sign: choosing the limit at creation, showing it, and the speed zones.
#include "traffic/hazards/SpeedLimitSign.h"

#include <cmath>
#include <cstdio>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "platform/ui/text.h"
#include "traffic/hazards/SpeedZoneController.h"

// Settles the road's speed limit when the sign wakes and passes it on. Awake leaves the chosen
// value in the shared Variables, then UpdateSpeedLimits copies it to the sign's text and the speed
// zones; without Variables the sign's own field is used. SignValue goes the other way and reads
// the number back from the text.
void SpeedLimitSign::Awake() {
    if (!G::O || !G::O->Variables) {
        UpdateSpeedLimits(speedLimit);
        return;
    }
    Variables& blackboard = *G::O->Variables;
    // Later sources win: a nonzero setting replaces the value in Variables, and a row for this
    // scene replaces both. With 50 in Variables, 60 in Settings and 40 in the row, the limit is
    // 40.
    if (G::O->Settings && G::O->Settings->speedLimit != 0) blackboard.speedLimit = G::O->Settings->speedLimit;
    // The sign stands in the scene being played (while it loads, that scene is not yet active).
    engine::Scene* active = gameObject()->scene();
    if (!active) active = engine::SceneManager::GetActiveScene();
    if (active && G::O->Dictionary) {
        const std::string name = active->name;
        if (auto row = G::O->Dictionary->Find<DictTypes::scene_matching>(
                [&](const DictTypes::scene_matching& m) { return m.patrol_scene == name; }))
            blackboard.speedLimit = static_cast<float>(row->base_speed);
    }
    UpdateSpeedLimits(blackboard.speedLimit);
}

std::string SpeedLimitSign::FormatLimit(float limit) {
    // 40.0 equals its floor and gives "40"; 42.5 does not and goes through %g, giving "42.5".
    if (std::floor(limit) == limit) return std::to_string(static_cast<long long>(limit));
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(limit));
    return text;
}

void SpeedLimitSign::UpdateSpeedLimits(float newLimit) {
    speedLimit = newLimit;
    bool shown = newLimit != 0;
    for (auto& part : childs)
        if (part) part->SetActive(shown);
    if (signValue) {
        signValue->gameObject()->SetActive(shown);
        if (shown) signValue->text = FormatLimit(newLimit);
    }
    // Zones hold whole numbers, so the cast drops a fraction: a limit of 42.5 reaches them as 42.
    for (SpeedZoneController* zone : engine::World::Current().FindObjectsOfType<SpeedZoneController>(true))
        zone->speedZoneLimit = static_cast<int>(newLimit);
}

int SpeedLimitSign::SignValue() const {
    if (!signValue || signValue->text.empty()) return 0;
    try {
        // Parsing stops at the first character that does not fit an integer, so "42.5" reads as
        // 42. Text without a leading number, or one too big for an int, throws and counts as 0.
        return std::stoi(signValue->text);
    } catch (const std::exception&) {
        return 0;
    }
}

RW_COMPONENT(SpeedLimitSign) {
    r.Field("signValue", &SpeedLimitSign::signValue)
        .Field("childs", &SpeedLimitSign::childs)
        .Field("speedLimit", &SpeedLimitSign::speedLimit)
        .Operation("UpdateSpeedLimits", &SpeedLimitSign::UpdateSpeedLimits)
        .Operation("SignValue", &SpeedLimitSign::SignValue);
}
