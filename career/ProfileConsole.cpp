// The automation console's "profile" command: what the profile screen shows, read from the
// profile and the progress database (money, ammunition, level and rank, the quests of the level
// with their progress, the wanted list, the next shift's kind and the free coins).
#include <string>

#include "career/PlayerData.h"
#include "career/RewardClock.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "platform/console.h"

namespace {

// Builds a JSON picture of the player's state without changing it. Money, ammunition and level
// come from the live profile, while quest progress, suspects and the shift countdown are read from
// the database and the texts are translated on the way. A static initializer registers it as a
// console command, so it may be called before the hub is ready and checks for that first.
engine::json ProfileConsoleAnswer() {
    if (!G::O || !G::O->PlayerData || !G::O->Metrics)
        throw engine::ConsoleError("the profile has not started");
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    LocalizationManager& l10n = *G::O->L10n;
    auto stored = [&metrics](const std::string& name) { return metrics.GetVariable(name).AsInt(); };

    engine::json quests = engine::json::array();
    const auto rows = PlayerData::QuestsOfLevel(profile.level);
    const int current = stored("current_task_index");
    // Lists as many quests as the level has, numbered from 1 like the progress variables.
    for (size_t i = 0; i < rows.size(); ++i) {
        const int index = static_cast<int>(i) + 1;
        const int progress = stored(PlayerData::TaskProgressName(index));
        std::string text = l10n.GetText("quest_type_" + std::to_string(rows[i]->type));
        // For type 2 the marker stands for a car colour and is replaced by the translated name of
        // color_id.
        if (auto at = text.find("@@1"); at != std::string::npos && rows[i]->type == 2)
            text.replace(at, 3, l10n.GetText<L10nTypes::car_colors>(rows[i]->color_id));
        // Progress is given uncapped and may exceed the number. With current at 2, quest 3 is
        // locked while 1 and 2 are not.
        quests.push_back({{"index", index},
                          {"type", rows[i]->type},
                          {"text", text},
                          {"progress", progress},
                          {"number", rows[i]->number},
                          {"complete", progress >= rows[i]->number},
                          {"locked", index > current}});
    }
    engine::json suspects = engine::json::array();
    for (auto& row : metrics.GetTableData<MetricsTypes::suspects>())
        suspects.push_back({{"name", row->name},
                            {"crime", l10n.GetText<L10nTypes::crimes>(row->crime)},
                            {"reward", row->reward},
                            {"dangerous", row->is_dangerous == 1},
                            {"caught", row->status == 1}});
    const int gamesLeft = stored("games_until_traffic");
    // The setting forces a crossroad shift whatever the countdown says; shiftsUntilCrossroad still
    // reports the stored count.
    const bool crossroad = gamesLeft == 0 || (G::O->Settings && G::O->Settings->alwaysTrafficMode);
    const long long left = RewardClock::SecondsLeft(metrics, RewardClock::UnixNow());
    engine::json answer;
    answer["money"] = profile.money;
    answer["ammo"] = profile.ammo;
    answer["level"] = profile.level;
    // The level row is null until the profile has loaded, and the rank is then an empty text.
    answer["rank"] = profile.newLevelData ? l10n.GetText<L10nTypes::Ranks>(profile.newLevelData->rank) : "";
    answer["quests"] = quests;
    answer["suspects"] = suspects;
    answer["nextShift"] = crossroad ? "crossroad" : "patrol";
    answer["shiftsUntilCrossroad"] = gamesLeft;
    // Ready only once the time is below zero: at exactly 0 the answer is not ready, with 0 seconds
    // to go.
    answer["freeCoinsReady"] = left < 0;
    answer["freeCoinsIn"] = left < 0 ? 0 : left;
    answer["menuTutorialStep"] = stored("menu_tutorial_step");
    return answer;
}

// The constant exists so that its initializer runs at program start and registers the command. The
// profile is looked up only when the command is called.
const bool profileConsoleRegistered = [] {
    engine::Console::Register("profile", "profile", [](const std::vector<std::string>& args) -> engine::json {
        if (!args.empty()) throw engine::ConsoleError("usage: profile");
        return ProfileConsoleAnswer();
    });
    return true;
}();

}  // namespace
