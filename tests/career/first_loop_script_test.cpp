// The first loop of a new player, played on the built game through the controls a player sees:
// the profile screen's first hint and its pointer, the start button, the road roulette, the
// first patrol's hints, the stops of the shift (the tutorial's car flees and is chased, the
// first stop window teaches the papers), the end of the shift paying into the savings, and the
// profile screen again with the new money and the quest's progress, as the database keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "tests/content/content_db.h"
#include "tests/game_session.h"

namespace {

using engine::json;

const std::string kHint = "PopupGUI/Windows/Helper";
const std::string kStopWindow = "PopupGUI/Windows/CarStopPopup";
const std::string kSummary = "PopupGUI/Windows/IssuesMissed";
const std::string kDayOver = "PopupGUI/Windows/DayIsOver";

std::string HintTextOf(const std::string& key) {
    const auto texts = content_test::L10n().Texts("SELECT English FROM Generic WHERE key = '" + key + "'");
    return texts.empty() ? "<no text " + key + ">" : texts.front();
}

// A player at the console: looks at the screen, taps, lets time run.
class FirstLoopPlayer {
public:
    explicit FirstLoopPlayer(gamescript::GameSession& game) : game_(game) {}

    json Send(const std::string& command) {
        json answer = game_.Send(command);
        EXPECT_EQ(answer.value("ok", false), true) << command << " -> " << answer.dump();
        return answer;
    }
    // A command whose refusal is an answer too (an element not on the screen).
    json Try(const std::string& command) { return game_.Send(command); }
    void Step(double seconds) { Send("step " + std::to_string(seconds)); }
    void Click(const std::string& path) {
        const json answer = Send("click " + path);
        EXPECT_EQ(answer.value("hit", json()), json(path)) << "the tap lands on something else";
        Send("frames 2");
    }
    bool Shown(const std::string& path) {
        const json answer = Try("ui " + path);
        return answer.value("ok", false) && !answer["elements"].empty();
    }
    std::string Scene() { return Send("scene").value("active", std::string()); }
    int Stored(const std::string& name) { return Send("var " + name).value("number", -1); }
    // The text of an element as the player reads it.
    std::string TextOf(const std::string& path) {
        const json answer = Try("ui " + path);
        if (!answer.value("ok", false) || answer["elements"].empty()) return "<not shown: " + path + ">";
        const json& e = answer["elements"][0];
        return e.contains("shown") ? e["shown"].get<std::string>() : e.value("text", std::string());
    }
    std::vector<double> RectOf(const std::string& path) {
        const json answer = Try("ui " + path);
        if (!answer.value("ok", false) || answer["elements"].empty()) return {};
        return answer["elements"][0]["rect"].get<std::vector<double>>();
    }
    // The open hint's text, or "" when no hint is open.
    std::string HintShown() { return Shown(kHint + "/Panel/Description") ? TextOf(kHint + "/Panel/Description") : ""; }
    // Waits up to `seconds` for a hint; returns its text ("" when none came).
    std::string WaitForHint(double seconds) {
        for (double t = 0; t < seconds; t += 0.25) {
            if (std::string text = HintShown(); !text.empty()) return text;
            Step(0.25);
        }
        return HintShown();
    }
    void CloseHint() {
        Click(kHint + "/Panel/OK");
        Step(1.3);  // the window's button acts after a fifth of a second and it is gone a second later
    }
    bool WaitForScene(const std::string& prefix, double seconds) {
        for (double t = 0; t < seconds; t += 0.5) {
            if (Scene().rfind(prefix, 0) == 0) return true;
            Step(0.5);
        }
        return Scene().rfind(prefix, 0) == 0;
    }

    // Taps the car in sight with most violations shown; false when no tap could reach one.
    bool TapACar() {
        // Not while a window is open, nor while the patrol car follows a car that fled.
        for (const char* flag : {"blockScreenTouches", "gamePaused", "chaseStarting"})
            if (Send(std::string("get static:GameManager.") + flag).value("value", true)) return false;
        const json cars = Send("cars")["cars"];
        for (const json& car : cars)
            if (car.value("stop", std::string()) != "driving") return false;  // one is pulling over or fleeing
        std::vector<json> inSight;
        for (const json& car : cars)
            if (car.value("state", std::string()) == "driving" &&
                std::fabs(car.value("position", std::vector<double>{0, 1e9}).at(1)) < 60)
                inSight.push_back(car);
        // Cars on the patrol car's side of the road first, then the most violations shown.
        std::stable_sort(inSight.begin(), inSight.end(), [](const json& a, const json& b) {
            if (a.value("passing", false) != b.value("passing", false)) return a.value("passing", false);
            return a["visible"].size() > b["visible"].size();
        });
        for (const json& car : inSight) {
            const std::string path = car["path"].get<std::string>();
            const json aim = Try("aim-object \"" + path + "\"");
            if (!aim.value("ok", false) || aim.value("hit", json()) != json(path) || !aim["ui"].is_null()) continue;
            Send("tap-object \"" + path + "\"");
            Send("frames 2");
            return true;
        }
        return false;
    }

    // One frame of the chase: throttle, steer under the fleeing car, shoot when it is ahead.
    void DriveChase() {
        if (!throttle_) Send("press up");
        throttle_ = true;
        const json chase = Send("chase");
        std::string key;
        bool shoot = false;
        if (chase.value("state", std::string()) == "in sight") {
            const json police = Send("find \"tag:Police Car\"")["objects"];
            if (!police.empty()) {
                const json ours = Try("aim-object \"" + police[0]["path"].get<std::string>() + "\"");
                const json theirs = Try("aim-object \"" + chase.value("violator", std::string()) + "\"");
                if (ours.value("ok", false) && theirs.value("ok", false)) {
                    const double dx = theirs["x"].get<double>() - ours["x"].get<double>();
                    key = dx < -8 ? "left" : dx > 8 ? "right" : "";
                    shoot = std::fabs(dx) < 20 && chase.value("shotsLeft", 0) > 0;
                }
            }
        }
        if (key != steering_) {
            if (!steering_.empty()) Send("release " + steering_);
            if (!key.empty()) Send("press " + key);
            steering_ = key;
        }
        if (shoot && chaseFrames_ - lastShot_ > 60) {
            Send("press space");
            Send("frames 1");
            Send("release space");
            lastShot_ = chaseFrames_;
        }
        Send("frames 3");
        chaseFrames_ += 4;
    }
    void LeaveChaseControls() {
        if (!steering_.empty()) Send("release " + steering_);
        if (throttle_) Send("release up");
        steering_.clear();
        throttle_ = false;
    }

private:
    gamescript::GameSession& game_;
    std::string steering_;
    bool throttle_ = false;
    long chaseFrames_ = 0, lastShot_ = -1000;
};

TEST(FirstLoopScript, ANewPlayerPlaysTheFirstShiftThroughTheScreensAndIsPaid) {
    // Seed 10 plays a shift of stops and chases that ends with money earned (the checks hold for
    // a shift that loses money as well).
    gamescript::GameSession game({.seed = 10});
    ASSERT_TRUE(game.running());
    FirstLoopPlayer player(game);

    // The profile screen of a new player: hint 4, and its OK sends the pointer to the start button.
    player.Step(1.2);
    ASSERT_EQ(player.Scene(), "Profile");
    const json atStart = player.Send("profile");
    const int savings = atStart.value("money", -1);
    EXPECT_EQ(player.TextOf("ProfileScreen/TopBar/Money"), std::to_string(savings));
    EXPECT_EQ(player.HintShown(), HintTextOf("help_1"));
    EXPECT_EQ(player.Stored("menu_tutorial_step"), 1);
    player.Click(kHint + "/Panel/OK");
    player.Step(2.2);  // the pointer flies for two seconds
    const auto pointer = player.RectOf("PopupGUI/Windows/Thing");
    const auto start = player.RectOf("ProfileScreen/StartGameProfile");
    ASSERT_EQ(pointer.size(), 4u) << "no pointer after hint 4";
    ASSERT_EQ(start.size(), 4u);
    const double pointerX = pointer[0] + pointer[2] / 2, pointerY = pointer[1] + pointer[3] / 2;
    EXPECT_TRUE(pointerX >= start[0] && pointerX <= start[0] + start[2] && pointerY >= start[1] &&
                pointerY <= start[1] + start[3])
        << "the pointer stops at " << pointerX << ", " << pointerY << ", not on the start button";
    player.Step(1.5);

    // The start button opens the roulette, which stops on a patrol road and loads it.
    const int gamesUntilCrossroad = player.Stored("games_until_traffic");
    ASSERT_GT(gamesUntilCrossroad, 0) << "a new player's first shift is a patrol";
    player.Click("ProfileScreen/StartGameProfile");
    player.Step(1.6);  // the button's animation, then the window
    ASSERT_TRUE(player.Shown("PopupGUI/Windows/RoadSelection")) << "the start button opens no roulette";
    EXPECT_EQ(player.Stored("shifts_started"), 1);
    // The strip spins for about four and a half seconds and slows down to the chosen road.
    std::string chosen;
    for (double t = 0; t < 10 && chosen.empty(); t += 0.25) {
        player.Step(0.25);
        chosen = player.Send("get PopupGUI/Windows/RoadSelection.RoadSelectionController.sceneName")
                     .value("value", std::string());
    }
    const auto patrolRoads = content_test::Dictionary().Texts("SELECT patrol_scene FROM scene_matching");
    ASSERT_NE(std::find(patrolRoads.begin(), patrolRoads.end(), chosen), patrolRoads.end()) << chosen;
    EXPECT_EQ(player.TextOf("PopupGUI/Windows/RoadSelection/Panel/RoadName").empty(), false);
    ASSERT_TRUE(player.WaitForScene(chosen, 5)) << "the roulette's road is not loaded";
    EXPECT_EQ(player.Stored("games_until_traffic"), gamesUntilCrossroad - 1);

    // The first patrol teaches itself: hint 0, then a tapped car that refuses (hint 1).
    EXPECT_EQ(player.WaitForHint(4), HintTextOf("help_2"));
    EXPECT_EQ(player.Stored("patrol_tutorial_step"), 1);
    player.CloseHint();
    bool tapped = false;
    for (int i = 0; i < 120 && !tapped; ++i) {
        tapped = player.TapACar();
        if (!tapped) player.Step(0.5);
    }
    ASSERT_TRUE(tapped) << "no car of the first patrol could be tapped";
    EXPECT_EQ(player.WaitForHint(3), HintTextOf("help_3"));
    EXPECT_EQ(player.Stored("patrol_tutorial_step"), 2);
    player.CloseHint();

    // The shift: every stop window, chase and summary the road brings, until the stops run out.
    int stopWindows = 0, fines = 0, chases = 0, summaries = 0;
    bool stopHintSeen = false, chaseHintSeen = false, claimed = false;
    // The tutorial's chase teaches the controls (hint 2); the first stop window of the career
    // teaches the papers: hint 5 opens over it.
    auto seeStopHint = [&](const std::string& hint) {
        if (hint == HintTextOf("help_4") && !chaseHintSeen) {
            EXPECT_EQ(player.Scene().rfind("Chase", 0), 0u) << "hint 2 opens in the chase";
            chaseHintSeen = true;
        } else if (hint == HintTextOf("help_5") && !stopHintSeen) {
            EXPECT_TRUE(player.Shown(kStopWindow)) << "hint 5 opens over the stop window";
            EXPECT_EQ(player.Stored("menu_tutorial_step"), 2);
            stopHintSeen = true;
        } else {
            ADD_FAILURE() << "an unexpected hint: " << hint;
        }
        player.CloseHint();
    };
    std::string lastScene;
    double gameSeconds = 0;
    while (!player.Shown(kDayOver)) {
        ASSERT_TRUE(game.running());
        ASSERT_LT(gameSeconds, 900) << "the shift does not end; last scene " << lastScene << ": "
                                    << player.Send("cars").dump() << player.Send("ui PopupGUI/Windows").dump();
        const std::string scene = player.Scene();
        if (scene != lastScene && scene.rfind("Chase", 0) == 0) ++chases;
        lastScene = scene;
        if (const std::string hint = player.HintShown(); !hint.empty()) {
            seeStopHint(hint);
            continue;
        }
        if (player.Shown(kSummary + "/Panel/Continue")) {
            ++summaries;
            player.Click(kSummary + "/Panel/Continue");
            player.Step(1.5);
            gameSeconds += 1.5;
            continue;
        }
        if (player.Shown(kStopWindow + "/Panel/Fine")) {
            player.LeaveChaseControls();
            ++stopWindows;
            if (!stopHintSeen) {
                const std::string hint = player.WaitForHint(1.5);
                if (!hint.empty()) seeStopHint(hint);
            }
            json stop = player.Send("stop");
            const auto hidden = stop.value("hidden", std::vector<int>{});
            // A car without its registration (41) teaches nothing; the next stop window does.
            const bool noRegistration = std::find(hidden.begin(), hidden.end(), 41) != hidden.end();
            if (!stopHintSeen) {
                EXPECT_TRUE(noRegistration) << "a stop window opens without hint 5";
            }
            // The inspection: one claim on the licence (a check spent), unless there is no licence.
            if (!claimed && !stop.value("foreign", true) && std::find(hidden.begin(), hidden.end(), 44) == hidden.end()) {
                const int checks = stop.value("checksLeft", 0);
                player.Click(kStopWindow + "/Panel/LicenceHolder/Cards/Licence/Sex");
                player.Step(0.5);
                stop = player.Send("stop");
                EXPECT_EQ(stop.value("checksLeft", 0), checks - 1) << "a claim costs one check";
                claimed = true;
            }
            const bool fine = stop.value("fineTotal", 0) > 0;
            fines += fine;
            player.Click(kStopWindow + "/Panel/" + (fine ? "Fine" : "Release"));
            player.Step(1.5);
            gameSeconds += 1.5;
            continue;
        }
        // A chase that ends in an escape or a wreck goes back to the road (no video is watched).
        std::string chaseEnd;
        for (const char* control :
             {"PopupGUI/Windows/ChaseViolatorEscaped/Panel/OK", "PopupGUI/Windows/ChaseWreakage/Panel/Close"})
            if (chaseEnd.empty() && player.Shown(control)) chaseEnd = control;
        if (!chaseEnd.empty()) {
            player.LeaveChaseControls();
            player.Click(chaseEnd);
            player.Step(1.5);
            gameSeconds += 1.5;
            continue;
        }
        if (lastScene.rfind("Chase", 0) == 0) {
            player.DriveChase();
            gameSeconds += 4.0 / 60;
            continue;
        }
        if (!player.TapACar()) {
            player.Step(0.5);
            gameSeconds += 0.5;
        } else {
            player.Step(1);
            gameSeconds += 1;
        }
    }
    EXPECT_TRUE(stopHintSeen);
    EXPECT_TRUE(chaseHintSeen) << "the tutorial's chase shows its lesson";
    EXPECT_TRUE(claimed) << "no stopped car was inspected";
    EXPECT_GE(stopWindows, 1);
    EXPECT_EQ(summaries, stopWindows) << "every stop window ends in its summary";
    EXPECT_GE(fines, 1) << "the seed's shift must give at least one fine";
    EXPECT_GE(chases, 1) << "the tutorial's car flees into a chase";

    // The end of the shift pays the shift's money into the savings.
    player.Step(0.5);
    const std::string shown = player.TextOf(kDayOver + "/Panel/MoneyRow/MoneyValue");
    const int earned = player.Send("get G.O.PlayerData.moneyPatrol").value("value", 0);
    EXPECT_EQ(shown, std::to_string(earned));
    const int shiftFines = player.Send("get G.O.PlayerData.fines").value("value", 0);
    const int paidSavings = std::max(0, savings + earned);
    EXPECT_EQ(player.Send("profile").value("money", -1), paidSavings);
    EXPECT_EQ(player.TextOf(kDayOver + "/Panel/RowStopsValue"), std::to_string(stopWindows));
    player.Click(kDayOver + "/Panel/Continue");
    ASSERT_TRUE(player.WaitForScene("Profile", 5)) << "the end of the shift leads back to the profile screen";
    player.Step(1.5);

    // The profile screen shows the new money and the quest's progress.
    const json after = player.Send("profile");
    EXPECT_EQ(after.value("money", -1), paidSavings);
    EXPECT_EQ(player.TextOf("ProfileScreen/TopBar/Money"), std::to_string(paidSavings));
    ASSERT_FALSE(after["quests"].empty());
    const json& quest = after["quests"][0];
    const int progress = quest["progress"].get<int>();
    EXPECT_GE(progress, fines) << "the first quest counts the fines issued";
    const std::string questLine = player.TextOf("ProfileScreen/Scroll/Content/TabProfile/Quests/Quest1/Inner/Progress");
    EXPECT_EQ(questLine, std::to_string(progress) + " / " + std::to_string(quest["number"].get<int>()));
    // With a hundred coins saved the next menu hint points at the garage's upgrade.
    if (paidSavings >= 100) {
        EXPECT_EQ(player.HintShown(), HintTextOf("help_6"));
        EXPECT_EQ(player.Stored("menu_tutorial_step"), 4);
    } else {
        EXPECT_EQ(player.HintShown(), "");
    }
    game.Quit();

    // What the progress database keeps.
    content_test::ContentDb db(game.DataFile("metrics.bytes").string());
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'money'"), paidSavings);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'task1_progress'"), progress);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'menu_tutorial_step'"), paidSavings >= 100 ? 4 : 2);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'patrol_tutorial_step'"), 3);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'shifts_started'"), 1);
    // The one-hour statistics keep a shift whose stops, fines and money add up to more than 0.
    std::vector<std::vector<std::string>> statsRows;
    if (stopWindows + shiftFines + earned > 0)
        statsRows.push_back({std::to_string(stopWindows), std::to_string(shiftFines), std::to_string(earned)});
    EXPECT_EQ(db.Rows("SELECT stops, fines, money FROM stats"), statsRows) << "the shift in the one-hour statistics";
}

}  // namespace
