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

    // Drives the chase by the plan until it ends; the final state.
    std::string Drive(ChaseConsoleSession& game, ChasePlan plan, engine::json& last) {
        if (plan != ChasePlan::Escape) Key(game, "up", true);
        for (int tick = 0; tick < 900; ++tick) {
            game.Send("step 0.1");
            last = game.Send("chase");
            const std::string state = last.value("state", "");
            if (state != "gauge" && state != "in sight") return state;
            if (plan != ChasePlan::Catch) continue;
            Steer(game, last);
        }
        return "still running";
    }

    // Keeps to the violator's lane unless a car on the way would be hit first, then to the
    // other lane; fires when the violator is straight ahead.
    void Steer(ChaseConsoleSession& game, const engine::json& chase) {
        const double x = chase.value("patrolX", 0.0);
        const std::string violatorPath = chase.value("violator", "");
        engine::json violator;
        const auto cars = game.Send("cars").value("cars", engine::json::array());
        for (const auto& car : cars)
            if (car["path"] == violatorPath) violator = car;
        auto danger = [&](double laneX) {
            double nearest = 1e9;
            for (const auto& car : cars) {
                if (car["path"] == violatorPath) continue;
                const double cx = car["position"][0], cz = car["position"][1];
                if (std::fabs(cx - laneX) > 2.6) continue;
                double horizon = car.value("passing", true) ? 40 : 90;
                if (!violator.is_null() && std::fabs(violator["position"][0].get<double>() - laneX) < 2.6)
                    horizon = std::min(horizon, violator["position"][1].get<double>());
                if (cz > -7 && cz < horizon) nearest = std::min(nearest, cz);
            }
            return nearest;
        };
        const double lanes[] = {2, -2};
        const double wanted = violator.is_null() ? x : violator["position"][0].get<double>();
        double target = std::fabs(lanes[0] - wanted) < std::fabs(lanes[1] - wanted) ? lanes[0] : lanes[1];
        if (danger(target) < 1e9) target = danger(lanes[0]) > danger(lanes[1]) ? lanes[0] : lanes[1];
        const double d = target - x;
        Key(game, "left", d < -0.4);
        Key(game, "right", d > 0.4);
    }

    fs::path dir_;
    std::map<std::string, bool> held_;
};

TEST_F(ChaseScript, ACaughtViolatorOpensTheStopWindowFromAPursuitWithFine28) {
    ChaseConsoleSession game(5, dir_ / "catch");
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(FollowAFleeingCar(game)) << "seed 5 must give a car that flees";
    if (!SteeringButtonsWork(game)) GTEST_SKIP() << "the chase's on-screen buttons have no controls behind them yet";
    engine::json last;
    EXPECT_EQ(Drive(game, ChasePlan::Catch, last), "caught") << last.dump();
    engine::json stop = game.Send("stop");
    EXPECT_TRUE(stop.value("open", false));
    EXPECT_TRUE(stop.value("fromPursuit", false)) << stop.dump();
    auto visible = stop.value("visible", std::vector<int>{});
    EXPECT_NE(std::find(visible.begin(), visible.end(), 28), visible.end()) << stop.dump();
}

TEST_F(ChaseScript, AnEscapedViolatorsWindowLeadsBackToTheShift) {
    ChaseConsoleSession game(5, dir_ / "escape");
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(FollowAFleeingCar(game));
    engine::json last;
    ASSERT_EQ(Drive(game, ChasePlan::Escape, last), "escaped") << last.dump();
    EXPECT_TRUE(game.Send("click PopupGUI/Windows/ChaseViolatorEscaped/Panel/OK").value("ok", false));
    game.Send("step 3");
    EXPECT_EQ(game.Send("scene").value("active", ""), "Road1");
}

TEST_F(ChaseScript, RunningIntoTrafficOpensTheWreckWindow) {
    ChaseConsoleSession game(5, dir_ / "crash");
    ASSERT_TRUE(game.ok());
    ASSERT_TRUE(FollowAFleeingCar(game));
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
        game.Send("step 3");
        EXPECT_EQ(game.Send("scene").value("active", ""), "Chase2");
        engine::json chase = game.Send("chase");
        const std::string state = chase.value("state", "");
        EXPECT_TRUE(state == "gauge" || state == "in sight") << chase.dump();
        EXPECT_EQ(game.Send("get G.O.Variables.distanceToTarget").value("value", 0.0), 40) << "the distance left";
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
