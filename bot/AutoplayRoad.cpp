// The bot on the road: a patrol road (watching the traffic and tapping violators), the chase
// (throttle, steering and the gun on the keys) and the crossroad (one car at a time).
#include <cmath>

#include "bot/AutoplayBot.h"
#include "bot/BotConsole.h"

namespace bot {

namespace {

const std::string kBotStopWindowPath = "PopupGUI/Windows/CarStopPopup";
// Taps in a row that neither pull a car over nor start a pursuit before the bot gives up on
// the road: the game then offers no way to stop cars.
constexpr int kBotTapsBeforeGivingUp = 4;
// Without a violator in sight for this long the bot stops any car, to get on with the shift.
constexpr double kBotPatience = 45;

bool BotCarMoving(const nlohmann::ordered_json& car) {
    const std::string state = car.value("state", std::string());
    return state == "driving" || state == "slowing" || state == "changing lane";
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
    // The most wanted car in sight: the one with most visible violations, nearest first.
    const nlohmann::ordered_json* best = nullptr;
    const bool anyCar = NowSeconds() - lastViolatorSeen_ > kBotPatience;
    for (const auto& car : cars) {
        if (!BotCarMoving(car)) continue;
        const size_t seen = car.value("visible", std::vector<int>{}).size();
        if (seen == 0 && !anyCar) continue;
        auto pos = car.value("position", std::vector<double>{0, 0});
        const double distance = pos.size() > 1 ? std::fabs(pos[1]) : 1e9;
        if (distance > 60) continue;  // too far to tell on the screen
        if (!best || seen > (*best)["visible"].size() ||
            (seen == (*best)["visible"].size() && distance < std::fabs((*best)["position"][1].get<double>())))
            best = &car;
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
        if (BotConsole::Active(kBotStopWindowPath) || Where(scene) != Place::Patrol) {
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
            if (Where(scene) == Place::Patrol)
                co_await GiveUpRoad("chase",
                                    "a fleeing car was followed, but no chase scene followed on " + scene);
            co_return;
        }
        std::string window;
        if (WindowOpen(window)) co_return;
    }
    if (++unansweredTaps_ >= kBotTapsBeforeGivingUp)
        co_await GiveUpRoad("patrol stops", "a tapped car neither pulls over nor flees on " + scene);
}

engine::Coroutine AutoplayBot::GiveUpRoad(const std::string& leg, const std::string& why) {
    report_->Unavailable(leg, why);
    // The top bar's menu offers to leave the patrol; without it the run cannot go on.
    if (BotConsole::Click("MainGUI/PatrolBar/MenuButton")) {
        co_await Pause(1);
        for (const char* leave : {"Panel/Leave", "Panel/Exit", "Panel/OK"})
            if (BotConsole::Click(std::string("PopupGUI/Windows/ExitPatrolMode/") + leave)) {
                co_await Pause(3);
                co_return;
            }
    }
    report_->Event("stuck", {{"leg", leg}, {"why", "the road offers no way back to the profile screen"}});
    Finish();
}

engine::Coroutine AutoplayBot::ChaseTurn() {
    report_->Event("chase_started",
                   {{"money", Profile().value("money", 0)}, {"ammo", Profile().value("ammo", 0)}});
    report_->Add("chases");
    Progressed();
    std::string scene;
    // Throttle held, steering towards the violator and firing when it is straight ahead.
    BotConsole::Try("press up");
    double lastShot = -10;
    while (Where(scene) == Place::Chase) {
        std::string window;
        if (WindowOpen(window)) break;
        co_await engine::NextFrame();
        const nlohmann::ordered_json* violator = nullptr;
        auto cars = BotCars();
        for (const auto& car : cars)
            if (car.value("stop", std::string()) == "pursued") violator = &car;
        auto police = BotConsole::Try("find tag:\"Police Car\"");
        if (!violator || !police || (*police)["objects"].empty()) continue;
        auto ours =
            BotConsole::Get((*police)["objects"][0]["path"].get<std::string>() + ".Transform.position");
        if (!ours.is_array() || ours.size() < 3) continue;
        const double dx = (*violator)["position"][0].get<double>() - ours[0].get<double>();
        const double dz = (*violator)["position"][1].get<double>() - ours[2].get<double>();
        BotConsole::Try(dx < -0.6 ? "press left" : "release left");
        BotConsole::Try(dx > 0.6 ? "press right" : "release right");
        if (std::fabs(dx) < 1.2 && dz > 0 && dz < 60 && NowSeconds() - lastShot > 1.0 &&
            Profile().value("ammo", 0) > 0) {
            BotConsole::Try("press space");
            co_await engine::NextFrame();
            BotConsole::Try("release space");
            lastShot = NowSeconds();
            report_->Event("shot", {{"dx", dx}, {"dz", dz}});
            report_->Add("shots");
        }
        if (NowSeconds() - lastProgress_ > config_.hangSeconds) break;
    }
    for (const char* key : {"up", "left", "right", "space"}) BotConsole::Try(std::string("release ") + key);
    if (BotConsole::Active(kBotStopWindowPath)) {
        const int money = Profile().value("money", 0);
        report_->Event("chase_end",
                       {{"outcome", "caught"}, {"money", money}, {"moneyChange", money - chaseMoney_}});
        report_->Add("chasesCaught");
    }
    Progressed();
}

engine::Coroutine AutoplayBot::CrossroadTurn() {
    std::string scene;
    Where(scene);
    report_->Event("crossroad_started", {{"scene", scene}});
    Progressed();
    auto managers = BotConsole::Try("find type:CrossroadManagerV2");
    if (!managers || (*managers)["objects"].empty()) {
        report_->Unavailable("crossroad", "the crossroad scene " + scene + " has no crossroad manager");
        Finish();
        co_return;
    }
    const std::string manager = (*managers)["objects"][0]["path"].get<std::string>() + ".CrossroadManagerV2.";
    // One car at a time: the next one starts when the last has crossed its money line, so no
    // two cars are ever on the crossing together.
    std::vector<std::string> started;
    while (Where(scene) == Place::Crossroad) {
        std::string window;
        if (WindowOpen(window)) co_return;
        co_await Pause(0.5f);
        if (BotConsole::Get("static:GameManager.blockScreenTouches") == true) continue;
        auto cars = BotConsole::Try("find tag:Car");
        if (!cars) continue;
        std::string next;
        for (const auto& o : (*cars)["objects"]) {
            std::string path = o.value("path", std::string());
            if (o.value("active", false) &&
                std::find(started.begin(), started.end(), path) == started.end()) {
                next = path;
                break;
            }
        }
        if (next.empty()) continue;
        const int passedBefore = BotConsole::GetInt(manager + "carsPassed");
        auto aim = BotConsole::Try("aim-object " + BotConsole::Word(next));
        if (!aim || (*aim)["hit"] != next || !(*aim)["ui"].is_null()) {
            started.push_back(next);  // not reachable by a tap; try the others
            continue;
        }
        BotConsole::Try("tap-object " + BotConsole::Word(next));
        started.push_back(next);
        report_->Event("crossroad_car_started", {{"car", next}});
        Progressed();
        for (int i = 0; i < 60; ++i) {
            co_await Pause(0.25f);
            if (WindowOpen(window)) co_return;
            if (BotConsole::GetInt(manager + "carsPassed") > passedBefore) break;
        }
    }
}

}  // namespace bot
