// The bot that plays whole shifts from the current profile: the tutorial hints, the profile
// screen (free coins, ammunition, the start button), patrol roads (watching the traffic and
// tapping violators), the stop window, chases, crossroads, the end of the shift and level-ups.
// It lives on an object that survives scene changes and plays as one timed sequence, acting only
// through taps, clicks and keys (bot/BotConsole.h) and reporting every event (bot/BotReport.h).
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>

#include "bot/BotReport.h"
#include "bot/StopPlan.h"
#include "platform/object.h"

namespace bot {

// The stop window, which the road, the chase and the inspection legs all look for.
inline const std::string kBotStopWindow = "PopupGUI/Windows/CarStopPopup";

struct CrossroadSight;

class AutoplayBot : public engine::Behaviour {
public:
    AutoplayBot();
    ~AutoplayBot() override;

    struct Config {
        int shifts = 3;
        uint64_t seed = 1;
        // Game seconds without any event after which the run counts as hung.
        double hangSeconds = 420;
    };

    // Creates the bot on an object of its own that survives scene changes; it starts playing
    // on the next frame.
    static AutoplayBot* Launch(const Config& config, std::ostream& out);

    bool finished() const { return finished_; }
    // 0 when every asked shift was played without a problem.
    int exitCode() const;

    void Start() override;
    void Update() override;

private:
    enum class Place { Profile, Patrol, Chase, Crossroad, Other };
    // Lives in the play sequence's frame: the flag drops when the sequence ends, also on an error.
    struct AliveWhilePlaying {
        bool& alive;
        explicit AliveWhilePlaying(bool& a) : alive(a) { alive = true; }
        ~AliveWhilePlaying() { alive = false; }
    };

    engine::Coroutine Play();
    // One look at the screen and at most one thing done about it.
    engine::Coroutine Turn();
    // Answers the topmost window that needs an answer; false when none was open.
    bool WindowOpen(std::string& which) const;
    engine::Coroutine AnswerWindow(const std::string& which);
    engine::Coroutine HubTurn();
    engine::Coroutine PatrolTurn();
    engine::Coroutine InspectStop();
    engine::Coroutine ChaseTurn();
    // The fleeing car kept pulling away: leaves the patrol through the top bar's menu.
    engine::Coroutine GiveUpChase(double distance);
    engine::Coroutine CrossroadTurn();
    // What the bot has made out of the crossroad on screen (bot/AutoplayCrossroad.cpp): its
    // streets, the cars' ways, the bikes' circles; false when the scene offers no crossroad.
    bool SeeCrossroad(const std::string& scene);
    // The waiting car to tap now ("" for none), from one look at the crossroad (`crossroad`'s answer).
    std::string CrossroadCarToStart(const nlohmann::ordered_json& state, double now);
    engine::Coroutine Pause(float seconds);
    // Taps `control` (below `window`) and waits until the window has gone.
    engine::Coroutine Dismiss(const std::string& window, const std::string& control);
    // A car fled and no chase came: leaves the road through the top bar's menu if it can.
    engine::Coroutine GiveUpRoad(const std::string& leg, const std::string& why);
    engine::Coroutine ClaimAndReport(const StopAction& action);

    Place Where(std::string& sceneName) const;
    // The chase scene that belongs to a patrol road ("" when none).
    std::string ChaseSceneOf(const std::string& patrolScene) const;
    FineFacts Facts(int fineId) const;
    nlohmann::ordered_json Profile() const;
    void Progressed() { lastProgress_ = NowSeconds(); }
    static double NowSeconds();
    void Finish();
    bool Chance(double p) { return std::uniform_real_distribution<double>(0, 1)(rng_) < p; }

    Config config_;
    std::unique_ptr<BotReport> report_;
    std::mt19937_64 rng_;
    bool finished_ = false;
    bool playing_ = false;
    bool playAlive_ = false;  // the play sequence runs (false once it has ended, also on an error)
    int shiftsStarted_ = 0;
    int shiftsPlayed_ = 0;
    double lastProgress_ = 0;
    int lastLevel_ = 0;
    // The shift in progress.
    std::string shiftScene_;
    std::string shiftKind_;
    int unansweredTaps_ = 0;
    double lastViolatorSeen_ = 0;
    std::string lastTapped_;
    double profileSince_ = -1;
    bool crossroadReported_ = false;  // the crossroad shift's start was reported
    std::unique_ptr<CrossroadSight> crossroad_;  // the crossroad in play
    // The chase in progress.
    int chaseMoney_ = 0;              // the savings when the chase began (a shot at the wrong car costs money)
    bool chaseCostsOpen_ = false;     // a shot may still land after the chase's end was reported
    // Reports what the chase's shots cost after its end was reported (a shot still flying when
    // the fleeing car was caught), once the chase scene is left or the shift ends.
    // `paidMeanwhile`: what the end of the shift has paid into the savings since.
    void ReportLateChaseCosts(int paidMeanwhile = 0);
    bool chaseReported_ = false;      // its start was reported
    bool chaseGaveUp_ = false;        // the bot left it through the menu
    double chaseSince_ = 0;           // when it began
    double gaugeFrom_ = -1;           // the gauge's distance on the first look
    double chaseMinKmh_ = -1;         // the lowest speed the brake gives
    bool throttleChecked_ = false;    // the throttle was seen to move the speedometer (or reported)
    double throttleSince_ = -1;       // when the throttle key went down (-1: not held)
    double throttleFromKmh_ = 0;
    std::string nearestInWay_;        // what was nearest in the patrol car's lane on the last look
    std::string steering_;            // the steering key held ("" none)
    std::string speedKey_;            // the throttle or brake key held ("" none)
    // Holds `key` ("" for none) of the pair `held` and lets go of the other.
    static void HoldKey(std::string& held, const std::string& key);
    void ReleaseChaseKeys();
};

}  // namespace bot
