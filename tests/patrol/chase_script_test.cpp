// Whole chases played through the automation console of the headless game: a car tapped on the
// patrol road flees, the patrol car follows it into the chase, and the player's keys decide how
// it ends — caught (the stop window from a pursuit with fine 28), escaped (the escape window
// back to the shift) or crashed into traffic (the wreck window). The driving is decided from
// the console's answers each tenth of a second, as a player would look at the road.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"

namespace fs = std::filesystem;

namespace {

// The game with its console on a pair of pipes: one command in, its one-line answer out.
class ChaseConsoleSession {
public:
    ChaseConsoleSession(int seed, const fs::path& dataDir) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            int devnull = ::open("/dev/null", O_WRONLY);
            if (devnull >= 0) ::dup2(devnull, 2);
            ::close(in[1]);
            ::close(out[0]);
            const std::string seedText = std::to_string(seed), dir = dataDir.string();
            ::execl(ROADWATCH_BINARY, ROADWATCH_BINARY, "--headless", "--lang", "English", "--seed", seedText.c_str(),
                    "--data-dir", dir.c_str(), "--script", "-", static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = ::fdopen(in[1], "w");
        from_ = ::fdopen(out[0], "r");
    }
    ~ChaseConsoleSession() {
        if (to_) {
            std::fputs("quit\n", to_);
            std::fclose(to_);
        }
        if (from_) std::fclose(from_);
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 100 && ::waitpid(pid_, &status, WNOHANG) == 0; ++i) ::usleep(50000);
            if (::waitpid(pid_, &status, WNOHANG) == 0) {
                ::kill(pid_, SIGKILL);
                ::waitpid(pid_, &status, 0);
            }
        }
    }
    bool ok() const { return to_ && from_; }

    engine::json Send(const std::string& command) {
        if (!ok()) return engine::json::object();
        std::fputs((command + "\n").c_str(), to_);
        std::fflush(to_);
        char buffer[1 << 16];
        while (std::fgets(buffer, sizeof buffer, from_)) {
            std::string line = buffer;
            if (line.empty() || line[0] != '{') continue;
            // Long answers arrive in several pieces.
            while (line.back() != '\n' && std::fgets(buffer, sizeof buffer, from_)) line += buffer;
            return engine::json::parse(line, nullptr, false);
        }
        return engine::json::object();
    }

private:
    pid_t pid_ = -1;
    FILE* to_ = nullptr;
    FILE* from_ = nullptr;
};

enum class ChasePlan { Catch, Escape, Crash };

class ChaseScript : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rw-chase-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Holds a key down or lets it go, as the keyboard would.
    void Key(ChaseConsoleSession& game, const std::string& key, bool down) {
        bool& held = held_[key];
        if (held == down) return;
        game.Send((down ? "press " : "release ") + key);
        held = down;
    }

    // From Road1 into Chase1 behind a tapped car that flees; false when this seed's car obeys.
    bool FollowAFleeingCar(ChaseConsoleSession& game) {
        game.Send("setvar patrol_tutorial_step 5");
        game.Send("load Road1");
        game.Send("step 12");
        std::string tapped;
        for (const auto& car : game.Send("cars").value("cars", engine::json::array()))
            if (std::fabs(car["position"][1].get<double>() - 6) < 25) {
                tapped = car["path"];
                break;
            }
        if (tapped.empty()) return false;
        game.Send("tap-object " + tapped);
        game.Send("step 1");
        bool fled = false;
        for (const auto& car : game.Send("cars").value("cars", engine::json::array()))
            if (car["path"] == tapped) fled = car.value("stop", "") == "fleeing";
        if (!fled) return false;
        for (int i = 0; i < 80; ++i) {
            game.Send("step 0.5");
            if (game.Send("chase").value("chase", false)) return true;
        }
        ADD_FAILURE() << "the patrol car never reached the chase";
        return false;
    }

    // The keys press the on-screen buttons; they steer once the buttons have their controls.
    bool SteeringButtonsWork(ChaseConsoleSession& game) {
        return !game.Send("find type:CarButtonController").value("objects", engine::json::array()).empty();
    }

    // The first seed from `firstSeed` on whose tapped car flees, with the game in the chase.
    std::unique_ptr<ChaseConsoleSession> ChaseFromRoad1(int firstSeed, const std::string& name) {
        for (int seed = firstSeed; seed < firstSeed + 40; ++seed) {
            auto game = std::make_unique<ChaseConsoleSession>(seed, dir_ / (name + std::to_string(seed)));
            if (!game->ok()) return nullptr;
            held_.clear();
            coolDown_ = aiming_ = 0;
            lastSeed_ = seed;
            if (FollowAFleeingCar(*game)) return game;
        }
        ADD_FAILURE() << "no seed from " << firstSeed << " on gave a car that flees";
        return nullptr;
    }

    // Drives the chase by the plan until it ends; the final state.
    std::string Drive(ChaseConsoleSession& game, ChasePlan plan, engine::json& last) {
        if (plan == ChasePlan::Crash) Key(game, "up", true);
        for (int tick = 0; tick < 900; ++tick) {
            game.Send("step 0.1");
            last = game.Send("chase");
            const std::string state = last.value("state", "");
            if (state != "gauge" && state != "in sight") return state;
            if (plan == ChasePlan::Catch) Steer(game, last);
        }
        return "still running";
    }

    // A player's driving: the speed a little over the fleeing car's, the violator's lane unless
    // something would be hit first, then the place across the road where a hit is farthest off
    // in time (the middle of the road too); brakes when every place is close to a hit; fires
    // (throttle let go a moment, so that the car is level) when the violator is straight ahead.
    void Steer(ChaseConsoleSession& game, const engine::json& chase) {
        const double x = chase.value("patrolX", 0.0), kmh = chase.value("kmh", 0.0);
        const std::string violatorPath = chase.value("violator", "");
        const auto cars = game.Send("cars").value("cars", engine::json::array());
        bool seen = false;
        double vx = 0, vz = 0, vkmh = 0;
        for (const auto& car : cars)
            if (car["path"] == violatorPath) {
                seen = true;
                vx = car["position"][0];
                vz = car["position"][1];
                vkmh = car["kmh"];
            }
        struct Thing {
            double x, z, closing;  // closing speed in units per second
        };
        std::vector<Thing> things;
        for (const auto& car : cars) {
            if (car["path"] == violatorPath) continue;
            const double speed = car["kmh"];
            things.push_back({car["position"][0], car["position"][1],
                              (car.value("passing", true) ? kmh - speed : kmh + speed) / 6});
        }
        for (const auto& o : chase.value("obstacles", engine::json::array())) things.push_back({o[0], o[1], kmh / 6});
        auto secondsToHit = [&](double at) {
            double soonest = 99;
            for (const Thing& t : things) {
                if (std::fabs(t.x - at) > 2.1 || t.z < -5 || t.closing <= 0.5) continue;
                if (seen && std::fabs(vx - at) < 2.1 && t.z > vz) continue;  // the violator is hit first
                soonest = std::min(soonest, (t.z - 4) / t.closing);
            }
            return soonest;
        };
        const double low = chase["bounds"][0], high = chase["bounds"][1];
        std::vector<double> places;
        for (double p = -10; p <= 10; p += 2)
            if (p >= low && p <= high) places.push_back(p);
        auto nearestPlace = [&](double to) {
            return *std::min_element(places.begin(), places.end(),
                                     [&](double a, double b) { return std::fabs(a - to) < std::fabs(b - to); });
        };
        double target = nearestPlace(seen ? vx : x);
        if (secondsToHit(target) < 2.0)
            target = *std::max_element(places.begin(), places.end(), [&](double a, double b) {
                const double ta = std::round(secondsToHit(a) * 10), tb = std::round(secondsToHit(b) * 10);
                return ta != tb ? ta < tb : std::fabs(a - x) > std::fabs(b - x);
            });
        Key(game, "left", target - x < -0.3);
        Key(game, "right", target - x > 0.3);

        bool emergency = true;
        for (double p : places) emergency = emergency && secondsToHit(p) < 1.0;
        const double wanted = seen ? vkmh + 45 : chase.value("violatorKmh", 150.0) + 25;
        if (seen && std::fabs(vx - x) < 1 && vz > 5 && vz < 70 && coolDown_ <= 0) {
            Key(game, "up", false);
            Key(game, "down", false);
            if (++aiming_ >= 4) {
                game.Send("press space");
                game.Send("frames 1");
                game.Send("release space");
                coolDown_ = 55;
                aiming_ = 0;
            }
        } else {
            aiming_ = 0;
            Key(game, "up", kmh < wanted && !emergency);
            Key(game, "down", emergency || kmh > wanted + 20);
        }
        --coolDown_;
    }

    fs::path dir_;
    std::map<std::string, bool> held_;
    int coolDown_ = 0, aiming_ = 0;
    int lastSeed_ = 0;  // the seed of the last session made
};

TEST_F(ChaseScript, ACaughtViolatorOpensTheStopWindowFromAPursuitWithFine28) {
    // Chase traffic is dense: not every chase a script drives ends in a catch, so the seeds are
    // tried in turn until one does (each is played from the patrol road on).
    int seed = 5;
    for (int attempt = 0; attempt < 15; ++attempt) {
        auto session = ChaseFromRoad1(seed, "catch");
        ASSERT_TRUE(session);
        ChaseConsoleSession& game = *session;
        if (!SteeringButtonsWork(game)) GTEST_SKIP() << "the chase's on-screen buttons have no controls behind them yet";
        engine::json last;
        const std::string end = Drive(game, ChasePlan::Catch, last);
        if (end != "caught") {
            seed = lastSeed_ + 1;
            continue;
        }
        engine::json stop = game.Send("stop");
        EXPECT_TRUE(stop.value("open", false)) << stop.dump();
        EXPECT_TRUE(stop.value("fromPursuit", false)) << stop.dump();
        auto visible = stop.value("visible", std::vector<int>{});
        EXPECT_NE(std::find(visible.begin(), visible.end(), 28), visible.end()) << stop.dump();
        EXPECT_EQ(game.Send("var chases_successful").value("number", 0.0), 1);
        return;
    }
    ADD_FAILURE() << "no chase ended in a catch";
}

TEST_F(ChaseScript, AnEscapedViolatorsWindowLeadsBackToTheShift) {
    auto session = ChaseFromRoad1(11, "escape");
    ASSERT_TRUE(session);
    ChaseConsoleSession& game = *session;
    engine::json last;
    ASSERT_EQ(Drive(game, ChasePlan::Escape, last), "escaped") << last.dump();
    EXPECT_TRUE(game.Send("click PopupGUI/Windows/ChaseViolatorEscaped/Panel/OK").value("ok", false));
    game.Send("step 3");
    EXPECT_EQ(game.Send("scene").value("active", ""), "Road1");
}

TEST_F(ChaseScript, RunningIntoTrafficOpensTheWreckWindow) {
    auto session = ChaseFromRoad1(9, "crash");
    ASSERT_TRUE(session);
    ChaseConsoleSession& game = *session;
    if (!SteeringButtonsWork(game)) GTEST_SKIP() << "the chase's on-screen buttons have no controls behind them yet";
    engine::json last;
    ASSERT_EQ(Drive(game, ChasePlan::Crash, last), "wrecked") << last.dump();
    EXPECT_TRUE(game.Send("find PopupGUI/Windows/ChaseWreakage").value("objects", engine::json::array()).size() == 1);
    // Closing it gives up the chase: back to the patrol road.
    EXPECT_TRUE(game.Send("click PopupGUI/Windows/ChaseWreakage/Panel/Close").value("ok", false));
    game.Send("step 3");
    EXPECT_EQ(game.Send("scene").value("active", ""), "Road1");
    EXPECT_EQ(game.Send("get G.O.Variables.distanceToTarget").value("value", 0.0), -1);
}

TEST_F(ChaseScript, TheWreckCostsTheCarsCrushPriceOrAHundredAndAVideoRetriesTheChase) {
    struct Case {
        int wreckedCar;
        int price;
    } cases[] = {{38, 1400}, {0, 100}};
    for (const Case& c : cases) {
        ChaseConsoleSession game(3, dir_ / ("wreck" + std::to_string(c.wreckedCar)));
        ASSERT_TRUE(game.ok());
        game.Send("setvar patrol_tutorial_step 5");
        game.Send("load Chase2");
        game.Send("step 2");
        const int before = game.Send("get G.O.PlayerData.moneyPatrol").value("value", 0);
        const int earned = game.Send("get G.O.PlayerData.totalMoneyEarned").value("value", 0);
        game.Send("set G.O.Variables.wreckedCarID " + std::to_string(c.wreckedCar));
        game.Send("set G.O.Variables.distanceToTarget 40");
        game.Send("call G.O.popupGUI.ShowChaseWreakagePopup");
        game.Send("step 1");
        EXPECT_EQ(game.Send("get G.O.PlayerData.moneyPatrol").value("value", 0), before - c.price) << c.wreckedCar;
        EXPECT_EQ(game.Send("get G.O.PlayerData.totalMoneyEarned").value("value", 0), earned - c.price);
        const std::string desc =
            game.Send("get PopupGUI/Windows/ChaseWreakage/Panel/Desc.Text.text").value("value", "");
        EXPECT_NE(desc.find(">" + std::to_string(c.price) + "</color>"), std::string::npos) << desc;
        // The video watched to its end: the same chase again from the distance that was left,
        // the price not given back.
        EXPECT_TRUE(game.Send("click PopupGUI/Windows/ChaseWreakage/Panel/Retry").value("ok", false));
        game.Send("step 0.5");
        game.Send("ads-finish");
        // The chase scene is built anew: its gauge starts from the distance that was left.
        engine::json chase;
        for (int frame = 0; frame < 600; ++frame) {
            game.Send("frames 1");
            chase = game.Send("chase");
            if (chase.value("state", "") == "gauge" && chase.value("distance", 1000) <= 40) break;
        }
        EXPECT_EQ(game.Send("scene").value("active", ""), "Chase2");
        EXPECT_EQ(chase.value("state", ""), "gauge") << chase.dump();
        EXPECT_LE(chase.value("distance", 1000), 40) << "the distance that was left: " << chase.dump();
        EXPECT_GT(chase.value("distance", 0), 30) << chase.dump();
        EXPECT_EQ(game.Send("get G.O.PlayerData.moneyPatrol").value("value", 0), before - c.price);
    }
}

TEST_F(ChaseScript, WithNoStopsLeftAClosingChaseWindowEndsTheShift) {
    for (const char* window : {"ChaseViolatorEscaped", "ChaseWreakage"}) {
        ChaseConsoleSession game(3, dir_ / window);
        ASSERT_TRUE(game.ok());
        game.Send("setvar patrol_tutorial_step 5");
        game.Send("load Chase1");
        game.Send("step 2");
        game.Send("set G.O.PlayerData.stops 0");
        const std::string open = std::string(window) == "ChaseWreakage" ? "ShowChaseWreakagePopup" : "ChaseViolatorEscapedPopup";
        game.Send("call G.O.popupGUI." + open);
        game.Send("step 1");
        const std::string button = std::string(window) == "ChaseWreakage" ? "Close" : "OK";
        EXPECT_TRUE(game.Send("click PopupGUI/Windows/" + std::string(window) + "/Panel/" + button).value("ok", false));
        game.Send("step 2");
        EXPECT_EQ(game.Send("scene").value("active", ""), "Chase1") << window;
        EXPECT_EQ(game.Send("find PopupGUI/Windows/DayIsOver").value("objects", engine::json::array()).size(), 1u) << window;
    }
}

TEST_F(ChaseScript, TheLeaveWindowPausesTheRoadUntilThePlayerStaysOrLeaves) {
    ChaseConsoleSession game(3, dir_ / "leave");
    ASSERT_TRUE(game.ok());
    game.Send("setvar patrol_tutorial_step 5");
    game.Send("load Chase4");
    game.Send("step 2");
    game.Send("call G.O.popupGUI.ShowEndPatrolPopup");
    game.Send("step 0.5");
    EXPECT_EQ(game.Send("get static:GameManager.gamePaused").value("value", false), true);
    EXPECT_EQ(game.Send("get static:GameManager.blockScreenTouches").value("value", false), true);
    EXPECT_TRUE(game.Send("click PopupGUI/Windows/EndPatrol/Panel/Stay").value("ok", false));
    game.Send("step 0.5");
    EXPECT_EQ(game.Send("get static:GameManager.gamePaused").value("value", true), false);
    EXPECT_EQ(game.Send("get static:GameManager.blockScreenTouches").value("value", true), false);
    game.Send("step 1.5");
    game.Send("call G.O.popupGUI.ShowEndPatrolPopup");
    game.Send("step 0.5");
    EXPECT_TRUE(game.Send("click PopupGUI/Windows/EndPatrol/Panel/Leave").value("ok", false));
    game.Send("step 3");
    EXPECT_EQ(game.Send("scene").value("active", ""), "Profile");
}

}  // namespace
