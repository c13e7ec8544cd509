// The bot in the chase: it looks at the road as the screen shows it (the patrol car, the cars and
// obstacles ahead, the fleeing car), lets bot/ChaseDriver choose lane, speed and shot, and plays
// that on the chase's keys (arrows for steering, throttle and brake, space to fire).
#include <algorithm>
#include <cmath>

#include "bot/AutoplayBot.h"
#include "bot/BotConsole.h"
#include "bot/ChaseDriver.h"
#include "platform/object.h"

namespace bot {

namespace {

const std::string kBotFireButton = "ChaseGUI/Controls/FireButton";
// World units per second of the road for a km/h of the chase speed.
constexpr double kBotChaseKmhPerUnit = 6;
// Throttle held this long must show on the speedometer.
constexpr double kBotThrottleProof = 1.5;
// No traffic car drives faster than this (world units per second).
constexpr double kBotChaseFastest = 50;
// A bus or a truck reaches this much further forward and back than a car.
constexpr double kBotChaseLongerVehicle = 3.5;
// Game seconds after which a fleeing car still further than at the start is given up.
constexpr double kBotChasePatience = 90;

double BotChaseNumber(const nlohmann::ordered_json& j, const char* key, double fallback = 0) {
    auto it = j.find(key);
    return it != j.end() && it->is_number() ? it->get<double>() : fallback;
}

// The road as the screen shows it now.
ChaseView BotChaseView(const nlohmann::ordered_json& chase, ClosingSpeeds& closing, double now, double minKmh) {
    ChaseView view;
    view.now = now;
    view.patrolX = BotChaseNumber(chase, "patrolX");
    if (engine::GameObject* police = engine::World::Current().FindWithTag("Police Car"))
        view.patrolZ = police->transform()->position().z;
    if (chase.contains("bounds") && chase["bounds"].size() == 2) {
        view.xMin = chase["bounds"][0].get<double>();
        view.xMax = chase["bounds"][1].get<double>();
    }
    view.kmh = BotChaseNumber(chase, "kmh");
    view.maxKmh = BotChaseNumber(chase, "maxKmh");
    view.minKmh = minKmh;
    const double roadSpeed = view.kmh / kBotChaseKmhPerUnit;
    const std::string violator = chase.value("violator", std::string());
    view.inSight = chase.value("state", std::string()) == "in sight" && !violator.empty();
    auto cars = BotConsole::Try("cars");
    if (cars)
        for (const auto& car : (*cars)["cars"]) {
            const auto pos = car.value("position", std::vector<double>{});
            if (pos.size() < 2) continue;
            const std::string path = car.value("path", std::string());
            if (path == violator) {
                view.violatorX = pos[0];
                view.violatorZ = pos[1];
                view.violatorClosing = closing.Update(path, pos[1], now, 0);
                continue;
            }
            if (car.value("stop", std::string()) == "wrecked") continue;
            // Until it has been seen twice, a car comes closer as its direction and speed say.
            const double own = car.value("kmh", 0.0) / kBotChaseKmhPerUnit;
            const double guess = car.value("passing", true) ? roadSpeed - own : roadSpeed + own;
            // A car just made may have been moved into place: no faster than a car can come.
            const double seen = std::clamp(closing.Update(path, pos[1], now, guess), -kBotChaseFastest, roadSpeed + kBotChaseFastest);
            const std::string prefab = car.value("prefab", std::string());
            const bool longVehicle = prefab.rfind("bus", 0) == 0 || prefab.rfind("truck", 0) == 0;
            view.hazards.push_back({path, pos[0], pos[1], seen, true, longVehicle ? kBotChaseLongerVehicle : 0});
        }
    if (chase.contains("obstacles"))
        for (const auto& o : chase["obstacles"]) {
            if (!o.is_array() || o.size() < 2) continue;
            const double x = o[0].get<double>(), z = o[1].get<double>();
            view.hazards.push_back({"obstacle", x, z, roadSpeed, false});
        }
    closing.Forget(now - 1);
    // The fire button shows its shots and greys out while it cools down.
    const std::string shots = BotConsole::Shown(kBotFireButton + "/Shots");
    view.canFire = BotConsole::Active(kBotFireButton) && !BotConsole::Active(kBotFireButton + "/Grey") &&
                   !shots.empty() && shots != "0";
    return view;
}

// What is nearest ahead in the patrol car's lane, for the report of a wreck.
std::string BotChaseNearestInWay(const ChaseView& view) {
    const ChaseHazard* nearest = nullptr;
    for (const ChaseHazard& h : view.hazards)
        if (std::fabs(h.x - view.patrolX) < ChaseDriver::kTouchX && h.z > view.patrolZ - ChaseDriver::kTouchZ &&
            (!nearest || h.z < nearest->z))
            nearest = &h;
    if (!nearest) return "";
    return nearest->id + " at " + std::to_string(static_cast<int>(std::lround(nearest->z - view.patrolZ))) + " m";
}

}  // namespace

void AutoplayBot::HoldKey(std::string& held, const std::string& key) {
    if (key == held) return;
    if (!held.empty()) BotConsole::Try("release " + held);
    if (!key.empty()) BotConsole::Try("press " + key);
    held = key;
}

void AutoplayBot::ReleaseChaseKeys() {
    HoldKey(steering_, "");
    HoldKey(speedKey_, "");
    throttleSince_ = -1;
}

engine::Coroutine AutoplayBot::ChaseTurn() {
    if (!chaseReported_) {
        chaseReported_ = true;
        chaseGaveUp_ = false;
        chaseSince_ = NowSeconds();
        gaugeFrom_ = -1;
        chaseMinKmh_ = -1;
        throttleChecked_ = false;
        nearestInWay_.clear();
        auto atStart = Profile();
        auto chase = BotConsole::Try("chase");
        chaseMoney_ = atStart.value("money", 0);
        report_->Event("chase_started", {{"money", chaseMoney_},
                                         {"ammo", atStart.value("ammo", 0)},
                                         {"variant", chase ? (*chase).value("variant", 1) : 0}});
        report_->Add("chases");
        Progressed();
    }
    if (chaseGaveUp_) {
        co_await Pause(0.25f);  // the menu is on its way to the profile screen
        co_return;
    }
    ChaseDriver driver;
    ClosingSpeeds closing;
    std::string scene;
    bool sawViolator = false;
    while (Where(scene) == Place::Chase) {
        std::string window;
        if (WindowOpen(window)) break;
        co_await engine::NextFrame();
        auto chase = BotConsole::Try("chase");
        if (!chase || !(*chase).value("chase", false)) continue;
        const std::string state = (*chase).value("state", std::string());
        if (state != "gauge" && state != "in sight") {
            ReleaseChaseKeys();  // the chase is over; its window follows
            continue;
        }
        if (BotConsole::Get("static:GameManager.gamePaused") == true) continue;
        // In the second variant the brake stops at the speed the chase began with.
        if (chaseMinKmh_ < 0) chaseMinKmh_ = (*chase).value("variant", 1) == 2 ? BotChaseNumber(*chase, "kmh") : 0;
        const ChaseView view = BotChaseView(*chase, closing, NowSeconds(), chaseMinKmh_);
        if (view.inSight && !sawViolator) {
            sawViolator = true;
            report_->Event("violator_in_sight", {{"distance", view.violatorZ - view.patrolZ}, {"kmh", view.kmh}});
        }
        if (view.inSight) Progressed();
        // A fleeing car that keeps pulling away is given up, as a player would: through the menu.
        if (state == "gauge") {
            const double distance = BotChaseNumber(*chase, "distance");
            if (gaugeFrom_ < 0) gaugeFrom_ = distance;
            if (NowSeconds() - chaseSince_ > kBotChasePatience && distance >= gaugeFrom_) {
                ReleaseChaseKeys();
                co_await GiveUpChase(distance);
                co_return;
            }
        }
        nearestInWay_ = BotChaseNearestInWay(view);
        const ChaseControls controls = driver.Decide(view);
        HoldKey(steering_, controls.steer < 0 ? "left" : controls.steer > 0 ? "right" : "");
        const std::string speed = controls.speed > 0 ? "up" : controls.speed < 0 ? "down" : "";
        if (speed == "up" && speedKey_ != "up") {
            throttleSince_ = NowSeconds();
            throttleFromKmh_ = view.kmh;
        } else if (speed != "up") {
            throttleSince_ = -1;
        }
        HoldKey(speedKey_, speed);
        if (controls.speed < 0) report_->Add("chaseBrakes");
        // Throttle held for a while must show on the speedometer (unless it is at the top already).
        if (!throttleChecked_ && throttleSince_ >= 0 && NowSeconds() - throttleSince_ > kBotThrottleProof) {
            throttleChecked_ = true;
            if (view.kmh <= throttleFromKmh_ + 1 && view.kmh < view.maxKmh)
                report_->Problem("chase controls", "a second and a half of throttle left the chase at " +
                                                       std::to_string(static_cast<int>(view.kmh)) + " km/h");
        }
        if (controls.fire) {
            BotConsole::Try("press space");
            co_await engine::NextFrame();
            BotConsole::Try("release space");
            report_->Event("shot", {{"at", controls.fireAt}, {"distance", controls.fireDistance}});
            report_->Add(controls.fireAt == "violator" ? "shots" : "shotsAtBlockers");
        }
    }
    ReleaseChaseKeys();
    BotConsole::Try("release space");
    if (BotConsole::Active(kBotStopWindow)) {
        const int money = Profile().value("money", 0);
        report_->Event("chase_end",
                       {{"outcome", "caught"}, {"money", money}, {"moneyChange", money - chaseMoney_}});
        chaseMoney_ = money;
        chaseCostsOpen_ = true;
        report_->Add("chasesCaught");
        chaseReported_ = false;
    }
    Progressed();
}

engine::Coroutine AutoplayBot::GiveUpChase(double distance) {
    chaseGaveUp_ = true;
    const int money = Profile().value("money", 0);
    report_->Event("chase_given_up", {{"distance", distance},
                                      {"moneyChange", money - chaseMoney_},
                                      {"from", gaugeFrom_},
                                      {"seconds", static_cast<int>(NowSeconds() - chaseSince_)}});
    report_->Add("chasesGivenUp");
    chaseMoney_ = money;
    chaseCostsOpen_ = true;
    Progressed();
    // The top bar's menu leaves the patrol (the shift ends without its summary).
    if (BotConsole::Click("MainGUI/PatrolBar/MenuButton")) {
        co_await Pause(1);
        if (BotConsole::Click("PopupGUI/Windows/EndPatrol/Panel/Leave")) {
            report_->Event("left_patrol", {{"leg", "chase"}});
            co_await Pause(3);
            co_return;
        }
    }
    report_->Problem("chase", "the chase's menu does not offer to leave the patrol");
    Finish();
}

}  // namespace bot
