// The bot at the stop window: it reads the stopped car, plans its checks, claims field by
// field through the window's controls, searches when that is safe, and gives a verdict.
#include <algorithm>

#include "bot/AutoplayBot.h"
#include "bot/BotConsole.h"

namespace bot {

namespace {

const std::string kBotStopPanel = "PopupGUI/Windows/CarStopPopup/Panel/";
// How often the bot spots a real violation, and makes a claim that does not hold.
constexpr double kBotNoticeChance = 0.85;
constexpr double kBotSlipChance = 0.1;

StopView BotReadStop() {
    auto answer = BotConsole::Try("stop");
    return answer ? StopView::FromJson(*answer) : StopView{};
}

std::vector<int> BotMissed(const StopView& v) {
    std::vector<int> missed;
    for (int id : v.hidden)
        if (!v.Proven(id)) missed.push_back(id);
    return missed;
}

// Whether the current quest of the level counts vehicle searches.
bool BotQuestCountsSearches(const nlohmann::ordered_json& profile) {
    for (const auto& q : profile.value("quests", nlohmann::ordered_json::array()))
        if (!q.value("locked", true) && !q.value("complete", true)) return q.value("type", 0) == 5;
    return false;
}

}  // namespace

engine::Coroutine AutoplayBot::ClaimAndReport(const StopAction& action) {
    StopView before = BotReadStop();
    if (action.step == StopStep::Claim) {
        // Proven meanwhile (by a search or an automatic claim, or another violation of its
        // type): nothing to claim.
        const int type = Facts(action.fineId).type;
        for (int id : before.proven)
            if (id == action.fineId || (type != 0 && Facts(id).type == type && !action.deliberateSlip))
                co_return;
    }
    const std::string control = kBotStopPanel + action.control;
    auto landed = BotConsole::ClickLandsOn(control);
    if (!landed) {
        report_->Problem("stop window", "cannot tap " + action.control + ": " + BotConsole::lastError());
        co_return;
    }
    // A control a player cannot tap (another element takes the tap) is the window's fault.
    if (!BotConsole::Reaches(*landed, control))
        report_->Problem("stop window", "a tap on " + action.control + " lands on " +
                                            (landed->empty() ? std::string("the world") : *landed));
    // Turning the licence over is a card animation; the permit takes taps once it is round.
    co_await Pause(action.step == StopStep::TurnOver ? 1.2f : 0.8f);
    StopView after = BotReadStop();
    if (action.fineId == 0) co_return;
    std::string answer;
    if (after.Proven(action.fineId))
        answer = "proven";
    else if (BotConsole::Active("PopupGUI/Windows/NoMoreChecksAds") ||
             BotConsole::Active("PopupGUI/Windows/NoMoreChecks"))
        answer = "no checks left";
    else
        answer = "does not hold";
    report_->Event("claim", {{"id", action.fineId},
                             {"control", action.control},
                             {"answer", answer},
                             {"expected", action.deliberateSlip ? "does not hold" : "proven"},
                             {"checksLeft", after.checksLeft},
                             {"driverSays", after.driverSays}});
    report_->Add("claims");
    if (answer == "proven") report_->Add("claimsProven");
    // A real violation the window refuses, or a wrong claim it accepts, is the game's fault.
    if (answer != "no checks left" && (answer == "proven") == action.deliberateSlip)
        report_->Problem("claim", "claim " + std::to_string(action.fineId) + " on " + action.control +
                                      " answered '" + answer + "' for a car with " +
                                      nlohmann::ordered_json(before.hidden).dump());
    Progressed();
}

engine::Coroutine AutoplayBot::InspectStop() {
    // The window claims the licence and opens the documents tab when it starts.
    co_await Pause(0.6f);
    StopView view = BotReadStop();
    if (!view.open) co_return;
    report_->Event("car_stopped", {{"car", view.carId},
                                   {"kind", view.kind},
                                   {"foreign", view.foreign},
                                   {"visible", view.visible},
                                   {"proven", view.proven},
                                   {"checks", view.checksLeft},
                                   {"driverSays", view.driverSays}});
    report_->Add("carsStopped");
    Progressed();

    const FineLookup facts = [this](int id) { return Facts(id); };
    const std::function<bool(int)> notices = [this](int) { return Chance(kBotNoticeChance); };
    const auto plan = StopPlan::Make(view, facts, notices, Chance(kBotSlipChance));
    for (const StopAction& action : plan) {
        if (!BotConsole::Active(kBotStopWindow)) co_return;
        // A hint or the no-checks window over the stop window is answered first.
        for (const char* over : {"Helper", "NoMoreChecksAds", "NoMoreChecks"})
            if (BotConsole::Active(std::string("PopupGUI/Windows/") + over)) co_await AnswerWindow(over);
        switch (action.step) {
            case StopStep::Claim:
            case StopStep::Switch:
            case StopStep::TurnOver:
                co_await ClaimAndReport(action);
                break;
            case StopStep::Tab:
                if (!BotConsole::Click(kBotStopPanel + action.control))
                    report_->Problem("stop window",
                                     "cannot select " + action.control + ": " + BotConsole::lastError());
                // The breath tester takes a moment to show its reading (and claim 21 with it).
                co_await Pause(action.tab == 2 ? 2.5f : 0.8f);
                break;
            case StopStep::WaitRecord:
                for (int i = 0; i < 48 && !BotConsole::Active(kBotStopPanel + action.control); ++i)
                    co_await Pause(0.25f);
                break;
        }
    }
    for (const char* over : {"Helper", "NoMoreChecksAds", "NoMoreChecks"})
        if (BotConsole::Active(std::string("PopupGUI/Windows/") + over)) co_await AnswerWindow(over);
    if (!BotConsole::Active(kBotStopWindow)) co_return;

    view = BotReadStop();
    if (StopPlan::ShouldSearch(view, facts, BotQuestCountsSearches(Profile())) &&
        BotConsole::Click(kBotStopPanel + "Search")) {
        const size_t provenBefore = view.proven.size();
        co_await Pause(9.8f);
        for (const char* over : {"NoMoreChecksAds", "NoMoreChecks"})
            if (BotConsole::Active(std::string("PopupGUI/Windows/") + over)) co_await AnswerWindow(over);
        view = BotReadStop();
        report_->Event("search", {{"found", static_cast<int>(view.proven.size() - provenBefore)},
                                  {"checksLeft", view.checksLeft}});
        report_->Add("searches");
        Progressed();
    }

    const Verdict verdict = StopPlan::Choose(view, facts);
    if (!BotConsole::Click(kBotStopPanel + VerdictControl(verdict))) {
        report_->Problem("stop window", std::string("cannot give the verdict ") + VerdictName(verdict) +
                                            ": " + BotConsole::lastError());
        co_await Pause(1);
        co_return;
    }
    report_->Event("verdict", {{"verdict", VerdictName(verdict)},
                               {"proven", view.proven},
                               {"missed", BotMissed(view)},
                               {"fineTotal", view.fineTotal},
                               {"checksLeft", view.checksLeft}});
    report_->Add(std::string("verdicts_") + VerdictName(verdict));
    Progressed();
    co_await Pause(1.5f);
}

}  // namespace bot
