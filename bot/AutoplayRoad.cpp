// The bot on a patrol road: watching the traffic and tapping violators. The chase is
// bot/AutoplayChase.cpp, the crossroad bot/AutoplayCrossroad.cpp.
#include <cmath>
#include <utility>

#include "bot/AutoplayBot.h"
#include "bot/BotConsole.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/object.h"
#include "platform/scene_file.h"

namespace bot {

namespace {

// Taps in a row that neither pull a car over nor start a pursuit before the bot gives up on
// the road: the game then offers no way to stop cars.
constexpr int kBotTapsBeforeGivingUp = 4;
// Without a violator in sight for this long the bot stops any car, to get on with the shift.
constexpr double kBotPatience = 45;

bool BotCarMoving(const nlohmann::ordered_json& car) {
    const std::string state = car.value("state", std::string());
    return state == "driving" || state == "slowing" || state == "changing lane";
}

// The current quest of the level when it asks for cars of a colour (type 2) or a licence
// category (type 8), as its row in the quest list gives them; null when it asks for neither.
const DictTypes::quests* BotQuestForCars(const nlohmann::ordered_json& profile) {
    if (!G::O || !G::O->Dictionary) return nullptr;
    int index = 0;
    for (const auto& q : profile.value("quests", nlohmann::ordered_json::array())) {
        ++index;
        if (q.value("locked", true) || q.value("complete", true)) continue;
        const int type = q.value("type", 0);
        if (type != 2 && type != 8) return nullptr;
        int row = 0;
        for (auto& quest : G::O->Dictionary->GetTableData<DictTypes::quests>())
            if (quest->new_level == profile.value("level", 0) && ++row == index) return quest.get();
        return nullptr;
    }
    return nullptr;
}

// Whether the car (its `cars` row, as its look on the road shows it) is one the quest asks for.
bool BotCarForQuest(const DictTypes::quests* quest, int carId) {
    if (!quest || !G::O || !G::O->Dictionary) return false;
    bool exists = false;
    auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(carId, exists);
    if (!exists || !car) return false;
    return quest->type == 2 ? car->color == quest->color_id : car->car_type == quest->car_type;
}

// How much the bot wants to stop a car: one the quest asks for first, then by its violations shown.
std::pair<int, size_t> BotCarWorth(const DictTypes::quests* quest, const nlohmann::ordered_json& car) {
    return {BotCarForQuest(quest, car.value("id", 0)) ? 1 : 0, car.value("visible", std::vector<int>{}).size()};
}

nlohmann::ordered_json BotCars() {
    auto answer = BotConsole::Try("cars");
    return answer ? (*answer)["cars"] : nlohmann::ordered_json::array();
}

}  // namespace

engine::Coroutine AutoplayBot::PatrolTurn() {
    co_await Pause(0.5f);
    if (BotConsole::Get("static:GameManager.blockScreenTouches") == true ||
        BotConsole::Get("static:GameManager.gamePaused") == true)
        co_return;
    auto cars = BotCars();
    for (const auto& car : cars) {
        const std::string state = car.value("state", std::string());
        // A car pulling over opens the stop window by itself.
        if (state == "parking" || state == "parked") co_return;
    }
    // The most wanted car in sight: one the current quest asks for (a colour, a licence
    // category) first, then the one with most visible violations, nearest first.
    const nlohmann::ordered_json* best = nullptr;
    const bool anyCar = NowSeconds() - lastViolatorSeen_ > kBotPatience;
    const DictTypes::quests* quest = BotQuestForCars(Profile());
    double bestDistance = 1e9;
    for (const auto& car : cars) {
        if (!BotCarMoving(car)) continue;
        const auto worth = BotCarWorth(quest, car);
        if (worth.first == 0 && worth.second == 0 && !anyCar) continue;
        auto pos = car.value("position", std::vector<double>{0, 0});
        const double distance = pos.size() > 1 ? std::fabs(pos[1]) : 1e9;
        if (distance > 60) continue;  // too far to tell on the screen
        if (!best || worth > BotCarWorth(quest, *best) || (worth == BotCarWorth(quest, *best) && distance < bestDistance)) {
            best = &car;
            bestDistance = distance;
        }
    }
    if (!best) co_return;
    const std::string path = (*best)["path"].get<std::string>();
    // Only a tap that reaches the car (no other car nor the interface in the way) is made.
    auto aim = BotConsole::Try("aim-object " + BotConsole::Word(path));
    if (!aim || (*aim)["hit"] != path || !(*aim)["ui"].is_null()) co_return;
    BotConsole::Try("tap-object " + BotConsole::Word(path));
    lastViolatorSeen_ = NowSeconds();
    report_->Event("car_tapped", {{"car", path},
                                  {"prefab", (*best).value("prefab", std::string())},
                                  {"visible", (*best)["visible"]},
                                  {"kmh", (*best).value("kmh", 0.0)}});
    report_->Add("carsTapped");
    Progressed();
    // It pulls over (the stop window opens), or it flees (the patrol car sets off after it and
    // the chase scene loads at the road's end).
    std::string scene;
    for (int i = 0; i < 40; ++i) {
        co_await Pause(0.25f);
        if (BotConsole::Active(kBotStopWindow) || Where(scene) != Place::Patrol) {
            unansweredTaps_ = 0;
            co_return;
        }
        std::string stop;
        for (const auto& car : BotCars())
            if (car.value("path", std::string()) == path) stop = car.value("stop", std::string());
        if (stop == "parking" || stop == "parked") {
            unansweredTaps_ = 0;
            report_->Event("car_pulls_over", {{"car", path}});
            co_return;
        }
        if (stop == "fleeing" || stop == "pursued") {
            unansweredTaps_ = 0;
            report_->Event("car_fled", {{"car", path}});
            report_->Add("carsFled");
            Progressed();
            // The patrol car follows it to the road's end, where the chase scene loads.
            for (int j = 0; j < 360 && Where(scene) == Place::Patrol; ++j) {
                std::string window;
                if (WindowOpen(window)) co_await AnswerWindow(window);
                co_await Pause(0.25f);
            }
            if (Where(scene) == Place::Patrol) {
                // With the road's chase scene in the game, a pursuit that never gets there is a fault.
                const std::string chase = ChaseSceneOf(scene);
                if (!chase.empty() && engine::SceneFiles::Exists(chase))
                    report_->Problem("pursuit", "the patrol car followed " + path + " on " + scene +
                                                    " for 90 s without reaching " + chase);
                co_await GiveUpRoad("chase",
                                    "a fleeing car was followed, but no chase scene followed on " + scene);
            }
            co_return;
        }
        std::string window;
        if (WindowOpen(window)) co_return;
    }
    if (++unansweredTaps_ >= kBotTapsBeforeGivingUp)
        co_await GiveUpRoad("patrol stops", "a tapped car neither pulls over nor flees on " + scene);
}

std::string AutoplayBot::ChaseSceneOf(const std::string& patrolScene) const {
    if (G::O && G::O->Dictionary)
        for (auto& row : G::O->Dictionary->GetTableData<DictTypes::scene_matching>())
            if (row->patrol_scene == patrolScene) return row->chase_scene;
    return "";
}

engine::Coroutine AutoplayBot::GiveUpRoad(const std::string& leg, const std::string& why) {
    report_->Unavailable(leg, why);
    // The top bar's menu offers to leave the patrol; without it the run cannot go on.
    if (BotConsole::Click("MainGUI/PatrolBar/MenuButton")) {
        co_await Pause(1);
        if (BotConsole::Click("PopupGUI/Windows/EndPatrol/Panel/Leave")) {
            report_->Event("left_patrol", {{"leg", leg}});
            co_await Pause(3);
            co_return;
        }
    }
    report_->Event("stuck", {{"leg", leg}, {"why", "the road offers no way back to the profile screen"}});
    Finish();
}

}  // namespace bot
