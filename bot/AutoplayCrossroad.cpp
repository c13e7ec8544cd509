// The bot at a crossroad: it looks at the junction several times a second (the cars, the lights,
// the people at the zebras, the riding bikes) and taps a waiting car at the front of its lane when
// the way its arrow shows stays clear of the cars already going and of the bikes, nobody is on a
// zebra, and the lights stay green until it is gone (bot/CrossroadPlan.h).
#include <algorithm>
#include <cmath>
#include <map>

#include "bot/AutoplayBot.h"
#include "bot/BotConsole.h"
#include "bot/CrossroadPlan.h"
#include "crossroad/CrossroadGeometry.h"
#include "platform/reflection.h"

namespace bot {

namespace {

// Seconds between looks while the bot waits for a gap.
constexpr float kBotCrossroadLook = 0.1f;
// Seconds from the decision to the car's start: the tap is pressed and released on the next frames.
constexpr float kBotCrossroadTapDelay = 0.05f;
// How early or late a car may run against its predicted way, and how much sooner the lights may
// turn red than the trip ends.
constexpr float kBotCrossroadSlack = 0.35f;
constexpr float kBotCrossroadLightsMargin = 2.0f;
constexpr float kBotCrossroadBikeGap = 0.7f;
// A started car that has not left after this long is reported.
constexpr double kBotCrossroadTripLimit = 30;

std::vector<double> BotCrossroadPair(const nlohmann::ordered_json& v) {
    auto p = v.is_array() ? v.get<std::vector<double>>() : std::vector<double>{};
    if (p.size() < 2) p.resize(2, 0);
    return p;
}

float BotCrossroadNumber(const nlohmann::ordered_json& v, float fallback) {
    return v.is_number() ? v.get<float>() : fallback;
}

}  // namespace

// A car the bot started: the way it was expected to take and where along it it was last seen.
struct BotCrossroadGoing {
    CrossroadTrip trip;
    int index = 0;
    double startedAt = 0;
    bool lost = false;      // seen off its expected way
    bool reported = false;  // it was reported for not leaving in time
};

// A waiting car as the bot sees it.
struct BotCrossroadWaiting {
    std::string path;
    crossroad::Turn turn;
    float x, z, yaw;
};

// What the bot has made out of the crossroad in play.
struct CrossroadSight {
    std::unique_ptr<crossroad::Geometry> geometry;
    CrossroadDriving driving;
    std::map<std::string, CrossroadTrip> waitingTrips;  // each waiting car's way, once worked out
    std::map<std::string, BotCrossroadGoing> going;
    std::map<std::string, CrossroadBikeWatch> bikes;
    std::map<std::string, bool> unpredictable;  // waiting cars whose way could not be worked out (reported once)
    std::string chosenTurn;  // the arrow of the car chosen last
};

AutoplayBot::AutoplayBot() = default;
AutoplayBot::~AutoplayBot() = default;

bool AutoplayBot::SeeCrossroad(const std::string& scene) {
    crossroad_ = std::make_unique<CrossroadSight>();
    // The streets as laid out on the ground, and the pace the crossroad's cars drive at.
    auto layouts = BotConsole::Try("find type:CrossroadLayout");
    if (!layouts || (*layouts)["objects"].empty()) {
        report_->Unavailable("crossroad", "the crossroad scene " + scene + " shows no street layout");
        return false;
    }
    const std::string layout = (*layouts)["objects"][0].value("path", std::string());
    std::vector<CrossroadStreet> streets;
    try {
        engine::Codec<std::vector<CrossroadStreet>>::From(streets, BotConsole::Get(layout + ".CrossroadLayout.streets"));
    } catch (const std::exception& e) {
        report_->Problem("crossroad", "the streets of " + scene + " cannot be read: " + e.what());
        return false;
    }
    const float radius = BotCrossroadNumber(BotConsole::Get(layout + ".CrossroadLayout.turnRadius"), 2);
    crossroad_->geometry = std::make_unique<crossroad::Geometry>(streets, radius);
    const float speedMod = BotCrossroadNumber(BotConsole::Get("G.O.Settings.speedMod"), 6);
    if (speedMod > 0) {
        crossroad_->driving.cruise = BotCrossroadNumber(BotConsole::Get("G.O.Settings.crossMaxSpeed"), 75) / speedMod;
        crossroad_->driving.turn = BotCrossroadNumber(BotConsole::Get("G.O.Settings.crossMinSpeed"), 50) / speedMod;
    }
    return true;
}

engine::Coroutine AutoplayBot::CrossroadTurn() {
    std::string scene;
    Where(scene);
    auto state = BotConsole::Try("crossroad");
    if (!state) {
        report_->Unavailable("crossroad", "the crossroad scene " + scene + " has no crossroad manager");
        Finish();
        co_return;
    }
    if (!crossroadReported_) {
        crossroadReported_ = true;
        report_->Event("crossroad_started",
                       {{"scene", scene}, {"set", (*state)["set"]}, {"carsToPass", (*state)["carsToPass"]}});
        Progressed();
        if (!SeeCrossroad(scene)) {
            Finish();
            co_return;
        }
    }
    co_await Pause(kBotCrossroadLook);
    state = BotConsole::Try("crossroad");
    if (!state || (*state).value("result", std::string()) != "running" || !crossroad_) co_return;
    if (BotConsole::Get("static:GameManager.blockScreenTouches") == true ||
        BotConsole::Get("static:GameManager.gamePaused") == true)
        co_return;
    const double now = NowSeconds();
    const std::string path = CrossroadCarToStart(*state, now);
    if (path.empty() || !crossroad_) co_return;
    CrossroadSight& sight = *crossroad_;
    auto aim = BotConsole::Try("aim-object " + BotConsole::Word(path));
    if (!aim || (*aim)["hit"] != path || !(*aim)["ui"].is_null()) {
        report_->Problem("crossroad", "the waiting car " + path + " cannot be tapped: " +
                                          (aim ? aim->dump() : BotConsole::lastError()));
        co_await Pause(2);
        co_return;
    }
    BotConsole::Try("tap-object " + BotConsole::Word(path));
    BotCrossroadGoing g;
    g.trip = sight.waitingTrips[path];
    g.startedAt = now;
    report_->Event("crossroad_car_started", {{"car", path},
                                             {"direction", sight.chosenTurn},
                                             {"seconds", std::round(g.trip.Seconds() * 10) / 10},
                                             {"going", sight.going.size()}});
    sight.going[path] = std::move(g);
    sight.waitingTrips.erase(path);
    report_->Add("crossroadCarsStarted");
    Progressed();
}

std::string AutoplayBot::CrossroadCarToStart(const nlohmann::ordered_json& state, double now) {
    if (!crossroad_) return "";
    CrossroadSight& sight = *crossroad_;
    const auto none = nlohmann::ordered_json();

    // The bikes riding their circles.
    for (const auto& bike : state.value("bikes", nlohmann::ordered_json::array())) {
        const auto p = BotCrossroadPair(bike.value("position", none));
        sight.bikes[bike.value("path", std::string())].See(now, static_cast<float>(p[0]), static_cast<float>(p[1]));
    }

    // The cars going: where each is along its way. One held at a line, one off its way or one
    // the bot did not start leaves the junction's next seconds unknown: nobody else goes then.
    bool unknown = false;
    std::map<std::string, bool> present;
    std::vector<BotCrossroadWaiting> waiting;
    for (const auto& car : state.value("cars", nlohmann::ordered_json::array())) {
        const std::string path = car.value("path", std::string());
        const std::string carState = car.value("state", std::string());
        const auto p = BotCrossroadPair(car.value("position", none));
        present[path] = true;
        if (carState == "waiting") {
            const auto turn = crossroad::TurnFromName(car.value("direction", std::string()));
            waiting.push_back({path, turn.value_or(crossroad::Turn::straight), static_cast<float>(p[0]),
                               static_cast<float>(p[1]), BotCrossroadNumber(car.value("yaw", none), 0)});
            continue;
        }
        auto found = sight.going.find(path);
        if (found == sight.going.end()) {
            unknown = true;
            continue;
        }
        BotCrossroadGoing& g = found->second;
        if (carState == "held") unknown = true;
        const int index = CrossroadProgress(g.trip, g.index, static_cast<float>(p[0]), static_cast<float>(p[1]));
        if (index < 0) {
            g.lost = true;
        } else {
            g.index = index;
            g.lost = false;
        }
        if (g.lost) unknown = true;
        if (!g.reported && now - g.startedAt > kBotCrossroadTripLimit) {
            g.reported = true;
            report_->Problem("crossroad", "the started car " + path + " did not cross within " +
                                              std::to_string(static_cast<int>(kBotCrossroadTripLimit)) + " s");
        }
    }
    for (auto it = sight.going.begin(); it != sight.going.end();)
        it = present.count(it->first) ? std::next(it) : sight.going.erase(it);
    if (unknown || waiting.empty()) return "";

    // The lights and the people at the zebras.
    CrossroadStreetLifeSeen life;
    const auto lights = state.value("lights", none);
    if (lights.is_object()) {
        life.lights = true;
        life.green = lights.value("light", std::string()) == "green";
        life.greenFor = BotCrossroadNumber(lights.value("greenFor", none), 0);
        life.waiting = lights.value("waiting", 0);
        life.zebraTaken = !lights.value("zebrasTaken", nlohmann::ordered_json::array()).empty();
        if (!life.green || life.zebraTaken) return "";
        if (life.greenFor <= 0) {
            // Those walking up to a crossing may join the crowd that turns the lights red.
            if (auto people = BotConsole::Try("pedestrians"))
                for (const auto& person : (*people)["pedestrians"])
                    if (!person.value("waiting", false) && !person.value("crossing", false) &&
                        person.value("to", none).is_string() &&
                        person["to"].get<std::string>().rfind("NavPoint Crossing", 0) == 0)
                        ++life.coming;
        }
    }

    // The cars at the front of their lanes, nearest the junction first.
    std::vector<const BotCrossroadWaiting*> front;
    for (const BotCrossroadWaiting& w : waiting) {
        const float r = w.yaw * 3.14159265f / 180;
        const float fx = std::sin(r), fz = std::cos(r);
        const bool behind = std::any_of(waiting.begin(), waiting.end(), [&](const BotCrossroadWaiting& o) {
            if (&o == &w) return false;
            const float dx = o.x - w.x, dz = o.z - w.z;
            return dx * fx + dz * fz > 0 && std::fabs(dx * fz - dz * fx) < 0.5f;
        });
        if (!behind) front.push_back(&w);
    }
    std::sort(front.begin(), front.end(), [](const BotCrossroadWaiting* a, const BotCrossroadWaiting* b) {
        return std::fabs(a->x) + std::fabs(a->z) < std::fabs(b->x) + std::fabs(b->z);
    });
    std::vector<CrossroadGoing> goingNow;
    for (const auto& [path, g] : sight.going) goingNow.push_back({&g.trip, g.index});
    std::vector<CrossroadBikeWatch> bikes;
    for (const auto& [path, watch] : sight.bikes) bikes.push_back(watch);
    for (const BotCrossroadWaiting* w : front) {
        auto tripFound = sight.waitingTrips.find(w->path);
        if (tripFound == sight.waitingTrips.end()) {
            const float length = BotCrossroadNumber(BotConsole::Get(w->path + ".CarController.carLength"), 4.5f);
            float width = 2;
            const auto size = BotConsole::Get(w->path + ".BoxCollider.size");
            if (size.is_array() && size.size() == 3 && size[2].get<float>() > 0)
                width = size[0].get<float>() * length / size[2].get<float>();
            std::string why;
            auto trip = PredictCrossroadTrip(*sight.geometry, w->x, w->z, w->yaw, w->turn, length, width, sight.driving, &why);
            if (!trip) {
                if (!sight.unpredictable[w->path]) {
                    sight.unpredictable[w->path] = true;
                    report_->Problem("crossroad", "the way of the waiting car " + w->path + " cannot be told: " + why);
                }
                continue;
            }
            tripFound = sight.waitingTrips.emplace(w->path, std::move(*trip)).first;
        }
        const CrossroadTrip& trip = tripFound->second;
        if (!CrossroadStreetLifeLetsGo(life, trip.Seconds(), kBotCrossroadLightsMargin)) continue;
        if (!CrossroadClearOfCars(trip, goingNow, kBotCrossroadTapDelay, kBotCrossroadSlack)) continue;
        if (!CrossroadClearOfBikes(trip, bikes, now, kBotCrossroadTapDelay, kBotCrossroadSlack, kBotCrossroadBikeGap))
            continue;
        sight.chosenTurn = crossroad::TurnName(w->turn);
        return w->path;
    }
    return "";
}

}  // namespace bot
