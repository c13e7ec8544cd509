// The bot's run: launching it, the loop of looks and answers, the windows, the profile screen.
#include "bot/AutoplayBot.h"

#include <algorithm>
#include <chrono>
#include <iostream>

#include "bot/BotConsole.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"

namespace bot {

namespace {

// Both prefixes end in a slash, so a window or control name can be appended directly: "Shop"
// becomes "PopupGUI/Windows/Shop".
const std::string kBotWindows = "PopupGUI/Windows/";
const std::string kBotProfileTab = "ProfileScreen/Scroll/Content/TabProfile/";

// The windows the bot answers, topmost concern first.
const char* const kBotAnsweredWindows[] = {
    "RewardedVideo",   "Helper",         "LevelUpPopup",         "RankUpPopup",         "RankDownPopup",
    "NoMoreChecksAds", "NoMoreChecks",   "IssuesMissed",         "DayIsOver",           "TrafficModeOver",
    "CarStopPopup",    "ChaseWreakage",  "ChaseViolatorEscaped", "EndPatrol",           "Shop",
    "SettingsWindow",  "SpeedZoneLimit", "RoadSelection",        "RoadSelectionTraffic"};

// Reads a number out of a label by keeping its digits and a minus that comes before the first
// digit, so "1 250 $" gives 1250 and "-35" gives -35. Every digit in the text is joined into one
// number ("3/10" would give 310), so pass labels that show a single figure. Text without digits
// gives 0.
int BotNumber(const std::string& shown) {
    std::string digits;
    for (char c : shown)
        if ((c >= '0' && c <= '9') || (c == '-' && digits.empty())) digits += c;
    if (digits.empty() || digits == "-") return 0;
    try {
        // stoi throws when the digits exceed an int; the label then counts as 0 instead of ending
        // the bot's coroutine.
        return std::stoi(digits);
    } catch (const std::exception&) {
        return 0;
    }
}

// The text of the first element below `root` whose path ends with `/suffix`.
std::string BotShownBelow(const std::string& root, const std::string& suffix) {
    auto answer = BotConsole::Try("ui " + BotConsole::Word(root));
    if (!answer) return "";
    for (const auto& e : (*answer)["elements"]) {
        std::string path = e.value("path", std::string());
        // The extra character leaves room for the slash tested below. With suffix "Total",
        // "Panel/Total" matches but "Panel/SubTotal" does not, and a path that is just "Total" is
        // too short.
        if (path.size() >= suffix.size() + 1 &&
            path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0 &&
            path[path.size() - suffix.size() - 1] == '/')
            return e.value("shown", e.value("text", std::string()));
    }
    return "";
}

}  // namespace

// The holder object has to survive scene loads, because each shift loads another scene while the
// same bot, report and counters carry on.
AutoplayBot* AutoplayBot::Launch(const Config& config, std::ostream& out) {
    engine::GameObject* holder = engine::World::Current().CreateObject("Autoplay");
    engine::DontDestroyOnLoad(holder);
    auto* bot = holder->AddComponent<AutoplayBot>();
    bot->config_ = config;
    bot->report_ = std::make_unique<BotReport>(out);
    // The product wraps in unsigned 64-bit arithmetic, which sets neighbouring seeds far apart;
    // the same config seed gives the same generator state on every run, and seed 0 gives 1.
    bot->rng_.seed(config.seed * 0x9E3779B97F4A7C15ULL + 1);
    return bot;
}

// Zero needs a report without failures, a completed one, and at least the requested number of
// shifts played to their end window. A run that stops early, for instance on a refused start,
// therefore returns 1.
int AutoplayBot::exitCode() const {
    if (!report_ || !report_->ok() || !report_->complete()) return 1;
    return shiftsPlayed_ >= config_.shifts ? 0 : 1;
}

// Engine time, not the system clock: the hang limit and the profile screen's delay are measured in
// the same time the game runs on.
double AutoplayBot::NowSeconds() {
    return engine::Time::time;
}

// The flag keeps a second call from starting a second Play coroutine, which would share all the
// counters and tap the same windows.
void AutoplayBot::Start() {
    if (playing_) return;
    playing_ = true;
    StartCoroutine(Play());
}

// A failed command gives an empty object rather than null, because value(key, default) throws on
// null JSON. Callers then see their own defaults, such as money 0.
nlohmann::ordered_json AutoplayBot::Profile() const {
    auto answer = BotConsole::Try("profile");
    return answer ? *answer : nlohmann::ordered_json::object();
}

// Without a dictionary or a row for the id, the result is a default FineFacts, so the caller gets
// no separate sign of a missing fine.
FineFacts AutoplayBot::Facts(int fineId) const {
    FineFacts f;
    if (!G::O || !G::O->Dictionary) return f;
    bool exists = false;
    auto row = G::O->Dictionary->GetRowData<DictTypes::fines>(fineId, exists);
    if (!exists || !row) return f;
    f.type = row->type;
    f.cost = row->cost;
    f.arrest = row->arrest == 1;
    f.search = row->is_search == 1;
    return f;
}

// Classifies the active scene by name, first as the profile screen, then through the dictionary's
// tables. Until the dictionary is there, only Profile can be recognised and the rest is Other. The
// scene name is filled in whatever the result, so callers can report it.
AutoplayBot::Place AutoplayBot::Where(std::string& sceneName) const {
    auto* active = engine::SceneManager::GetActiveScene();
    sceneName = active ? active->name : "";
    if (sceneName == "Profile") return Place::Profile;
    if (G::O && G::O->Dictionary) {
        for (auto& row : G::O->Dictionary->GetTableData<DictTypes::scene_matching>()) {
            if (row->patrol_scene == sceneName) return Place::Patrol;
            if (row->chase_scene == sceneName) return Place::Chase;
        }
        for (auto& row : G::O->Dictionary->GetTableData<DictTypes::crossroad_scenes>())
            if (row->prefab == sceneName) return Place::Crossroad;
    }
    return Place::Other;
}

engine::Coroutine AutoplayBot::Pause(float seconds) {
    co_await engine::Seconds(seconds);
}

// Can be reached from the loop, the hub turn and Update; the flag makes sure the totals and
// summary are written once. Setting it also ends Play's loop.
void AutoplayBot::Finish() {
    if (finished_) return;
    auto profile = Profile();
    report_->totals()["money"] = profile.value("money", 0);
    report_->totals()["level"] = profile.value("level", 0);
    report_->Summary(shiftsPlayed_, config_.shifts);
    finished_ = true;
}

void AutoplayBot::Update() {
    // A fault inside the bot's sequence ends it (the engine logs the error): the run ends too.
    if (playing_ && !playAlive_ && !finished_) {
        report_->Problem("bot", "the bot stopped on an error (see the log)");
        Finish();
    }
}

// The main loop: one Turn per pass, then the hang check, until Finish sets the flag. Turns keep
// little between them and look at the game afresh, so an unexpected window or scene is picked up
// on the next pass.
engine::Coroutine AutoplayBot::Play() {
    // Lives in the coroutine's frame, so its destructor runs on a normal return and when an
    // exception unwinds Play. Update reads the flag to notice a bot that died without finishing.
    AliveWhilePlaying aliveWhilePlaying(playAlive_);
    co_await engine::NextFrame();
    auto profile = Profile();
    lastLevel_ = profile.value("level", 1);
    std::string scene;
    Where(scene);
    report_->Event("start", {{"shifts", config_.shifts},
                             {"seed", config_.seed},
                             {"scene", scene},
                             {"money", profile.value("money", 0)},
                             {"ammo", profile.value("ammo", 0)},
                             {"level", lastLevel_}});
    Progressed();
    while (!finished_) {
        co_await Turn();
        if (finished_) break;
        // Checked only between turns, so a long turn delays the verdict. Answers that don't call
        // Progressed, such as closing a no-checks notice, leave the clock running, so a loop of
        // them still ends as a hang.
        if (NowSeconds() - lastProgress_ > config_.hangSeconds) {
            std::string where;
            Where(where);
            std::string windows;
            for (const char* w : kBotAnsweredWindows)
                if (BotConsole::Active(kBotWindows + w))
                    windows += std::string(windows.empty() ? "" : ",") + w;
            report_->Problem("hang",
                             "nothing happened for " + std::to_string(static_cast<int>(config_.hangSeconds)) +
                                 " s in scene " + where + (windows.empty() ? "" : ", windows " + windows));
            Finish();
        }
    }
}

// Picks by the order of kBotAnsweredWindows, not by the order in the scene: with Shop and Helper
// both open, Helper is chosen. Open windows absent from that table are ignored. On false, the
// output string is left as it was.
bool AutoplayBot::WindowOpen(std::string& which) const {
    // The windows that are open now, by name, then the one that needs an answer first.
    engine::GameObject* host = engine::World::Current().Find("PopupGUI/Windows");
    if (!host) return false;
    std::vector<std::string> open;
    engine::Transform* windows = host->transform();
    for (int i = 0; i < windows->childCount(); ++i) {
        engine::GameObject* w = windows->GetChild(i)->gameObject();
        if (w->activeInHierarchy()) open.push_back(w->name);
    }
    for (const char* w : kBotAnsweredWindows)
        if (std::find(open.begin(), open.end(), w) != open.end()) {
            which = w;
            return true;
        }
    return false;
}

// Takes one step and returns. An open window goes before anything in the scene, since it needs an
// answer before play can go on.
engine::Coroutine AutoplayBot::Turn() {
    std::string window;
    if (WindowOpen(window)) {
        co_await AnswerWindow(window);
        co_return;
    }
    std::string scene;
    const Place place = Where(scene);
    // A negative value means not on the profile screen, so each return to it starts the waiting
    // time anew.
    if (place != Place::Profile) profileSince_ = -1;
    // Outside a chase the balance can be compared with the one noted when the last chase ended;
    // the call does nothing if no chase is waiting to be settled.
    if (place != Place::Chase) {
        chaseReported_ = false;
        ReportLateChaseCosts();
    }
    switch (place) {
        case Place::Profile:
            // The screen opens its hint or level-up notice a second after it starts.
            if (profileSince_ < 0) profileSince_ = NowSeconds();
            // Waits in quarter-second turns instead of one long sleep, so a window that opens
            // meanwhile is seen by the next Turn before the hub is touched.
            if (NowSeconds() - profileSince_ < 1.6) {
                co_await Pause(0.25f);
                break;
            }
            co_await HubTurn();
            break;
        case Place::Patrol:
            co_await PatrolTurn();
            break;
        case Place::Chase:
            co_await ChaseTurn();
            break;
        case Place::Crossroad:
            co_await CrossroadTurn();
            break;
        case Place::Other:
            co_await Pause(0.25f);
            break;
    }
}

// Handles one window by name, each branch ending the turn. Labels and balances are read before
// Dismiss, while the window is still there to show them. Branches that move the game on call
// Progressed; the others leave the hang clock alone.
engine::Coroutine AutoplayBot::AnswerWindow(const std::string& which) {
    const std::string window = kBotWindows + which;
    if (which == "RewardedVideo" || which == "RoadSelection" || which == "RoadSelectionTraffic") {
        // The video plays to its end; the roulette spins and loads the road by itself.
        co_await Pause(0.5f);
        co_return;
    }
    if (which == "Helper") {
        report_->Event("tutorial_hint", {{"text", BotShownBelow(window, "Description")}});
        co_await Dismiss(window, "/Panel/OK");
        Progressed();
        co_return;
    }
    if (which == "LevelUpPopup" || which == "RankUpPopup" || which == "RankDownPopup") {
        auto profile = Profile();
        if (which == "LevelUpPopup") {
            // The event goes out before lastLevel_ is updated, so a rise from 4 to 5 is logged as
            // from 4, level 5.
            report_->Event("level_up", {{"from", lastLevel_},
                                        {"level", profile.value("level", 0)},
                                        {"rank", profile.value("rank", std::string())}});
            report_->Add("levelUps");
            lastLevel_ = profile.value("level", 0);
        } else {
            report_->Event(which == "RankUpPopup" ? "rank_up" : "rank_down",
                           {{"rank", profile.value("rank", std::string())}});
        }
        co_await Dismiss(window, "/Panel/OK");
        Progressed();
        co_return;
    }
    if (which == "NoMoreChecksAds" || which == "NoMoreChecks") {
        report_->Event("no_checks_left");
        co_await Dismiss(window, "/Panel/Close");
        co_return;
    }
    if (which == "IssuesMissed" || which == "DayIsOver" || which == "TrafficModeOver") {
        // The window fills its labels when it starts, a frame after it appears.
        co_await Pause(0.5f);
    }
    if (which == "IssuesMissed") {
        const int total = BotNumber(BotShownBelow(window, "Total"));
        report_->Event("stop_summary",
                       {{"total", total}, {"stopsLeft", BotConsole::Get("G.O.PlayerData.stops")}});
        report_->Add("stopSummaries");
        co_await Dismiss(window, "/Panel/Continue");
        Progressed();
        co_return;
    }
    if (which == "DayIsOver" || which == "TrafficModeOver") {
        const bool crossroad = which == "TrafficModeOver";
        // The window paid the shift when it opened: the patrol shift's money, or the crossroad's
        // earnings with the level bonus as its money label shows them.
        const int shown = BotNumber(BotShownBelow(window, "MoneyValue"));
        // The two shift kinds take their pay from different places, yet the label's figure is
        // logged as well, so the report can show where the two differ.
        const int paid = crossroad ? shown : BotConsole::GetInt("G.O.PlayerData.moneyPatrol");
        // The balance already contains the shift's pay, so the pay is passed along to keep it out
        // of the chase's cost.
        ReportLateChaseCosts(paid);
        nlohmann::ordered_json fields = {{"kind", crossroad ? "crossroad" : "patrol"},
                                         {"scene", shiftScene_},
                                         {"paid", paid},
                                         {"shown", shown}};
        if (!crossroad) {
            fields["stops"] = BotConsole::Get("G.O.PlayerData.carStopShows");
            fields["fines"] = BotConsole::Get("G.O.PlayerData.fines");
        } else {
            fields["won"] = BotConsole::Get("G.O.PlayerData.trafficModeWin");
            fields["carsPassed"] = BotConsole::Get("G.O.PlayerData.totalMissed");
        }
        fields["money"] = Profile().value("money", 0);
        report_->Event("shift_end", fields);
        report_->Add("moneyPaid", paid);
        ++shiftsPlayed_;
        co_await Dismiss(window, "/Panel/Continue");
        Progressed();
        co_return;
    }
    if (which == "CarStopPopup") {
        co_await InspectStop();
        co_return;
    }
    if (which == "ChaseWreakage" || which == "ChaseViolatorEscaped") {
        const int money = Profile().value("money", 0);
        nlohmann::ordered_json fields = {{"outcome", which == "ChaseWreakage" ? "wrecked" : "escaped"},
                                         {"money", money},
                                         {"moneyChange", money - chaseMoney_}};
        // What was nearest in the patrol car's lane on the bot's last look (what it ran into).
        if (which == "ChaseWreakage") fields["inTheWay"] = nearestInWay_;
        report_->Event("chase_end", fields);
        // The balance seen in this window becomes the new baseline, and the open flag asks for any
        // later change to be reported separately as a chase cost.
        chaseReported_ = false;
        chaseMoney_ = money;
        chaseCostsOpen_ = true;
        report_->Add(which == "ChaseWreakage" ? "chasesWrecked" : "chasesEscaped");
        co_await Dismiss(window, BotConsole::Active(window + "/Panel/Close") ? "/Panel/Close" : "/Panel/OK");
        Progressed();
        co_return;
    }
    if (which == "Shop" || which == "SettingsWindow" || which == "SpeedZoneLimit" ||
        which == "ExitPatrolMode") {
        // Not opened by the bot's plan (the shop is handled where it is opened): close it.
        co_await Dismiss(
            window, BotConsole::Active(window + "/Panel/Close") ? "/Panel/Close" : "/Panel/Header/Close");
        co_return;
    }
    // A window without a branch of its own is left alone for half a second, which keeps the loop
    // from spinning on it.
    co_await Pause(0.5f);
}

// Reports money that moved after the chase's end window, once per chase. With 1000 noted then, 300
// paid since and 1250 now, the cost is 1250 - 300 - 1000 = -50, and the logged balance is 950, the
// one before the pay. No change means no event.
void AutoplayBot::ReportLateChaseCosts(int paidMeanwhile) {
    if (!chaseCostsOpen_) return;
    chaseCostsOpen_ = false;
    const int money = Profile().value("money", 0);
    const int cost = money - paidMeanwhile - chaseMoney_;
    if (cost != 0) report_->Event("chase_cost", {{"moneyChange", cost}, {"money", money - paidMeanwhile}});
}

engine::Coroutine AutoplayBot::Dismiss(const std::string& window, const std::string& control) {
    // A window takes taps once it has come in; it stays a second after it hides.
    co_await Pause(0.4f);
    // Two taps at most, each given up to 16 × 0.25 = 4 s to take effect. A window that closed by
    // itself during the first pause is not tapped and raises no problem.
    for (int attempt = 0; attempt < 2 && BotConsole::Active(window); ++attempt) {
        if (!BotConsole::Click(window + control)) {
            report_->Problem("window", "cannot tap " + window + control + ": " + BotConsole::lastError());
            // Without this second of waiting, a control that can't be tapped would be tried and
            // reported again almost at once by the next turn.
            co_await Pause(1);
            co_return;
        }
        for (int i = 0; i < 16 && BotConsole::Active(window); ++i) co_await Pause(0.25f);
    }
    if (BotConsole::Active(window))
        report_->Problem("window", window + " stays open after a tap on " + control);
}

// Tries its actions in order: end the run, take free coins, buy ammunition, start a shift. Each
// purchase or visit ends the turn, so the next decision is made on a freshly read profile.
engine::Coroutine AutoplayBot::HubTurn() {
    co_await Pause(0.5f);
    std::string window;
    if (WindowOpen(window)) co_return;  // a hint or the level-up notice opens a second after the screen
    auto profile = Profile();
    // Tested only here, so after the last shift the bot first gets back to the profile screen and
    // the final totals include that shift's pay.
    if (shiftsPlayed_ >= config_.shifts) {
        Finish();
        co_return;
    }
    // The hourly free coins, from the shop.
    if (profile.value("freeCoinsReady", false) && BotConsole::Click("ProfileScreen/TopBar/ShopButton")) {
        co_await Pause(1);
        const int before = profile.value("money", 0);
        if (BotConsole::Click(kBotWindows + "Shop/Panel/FreeCoins/Take")) {
            co_await Pause(1);
            const int after = Profile().value("money", 0);
            // A tap can succeed without paying anything; only a real change of balance is reported
            // and counted as progress.
            if (after != before) {
                report_->Event("free_coins", {{"amount", after - before}, {"money", after}});
                report_->Add("freeCoins", after - before);
                Progressed();
            }
        }
        // Closed whether or not the coins were taken. If this tap fails, the next Turn finds the
        // shop open and closes it through AnswerWindow.
        BotConsole::Click(kBotWindows + "Shop/Panel/Close");
        co_await Pause(1.5f);
        co_return;
    }
    // Ammunition for the chase: a shot when few are left and the savings allow it.
    const int ammo = profile.value("ammo", 0);
    // A missing or unreadable price label gives 0, which the price > 0 test below turns into no
    // purchase.
    const int price = BotNumber(BotConsole::Shown(kBotProfileTab + "Ammo/AmmoPrice"));
    // Keeps at least 100 in hand: at a price of 50, a balance of 149 buys nothing and 150 buys.
    if (ammo < 6 && price > 0 && profile.value("money", 0) >= price + 100 &&
        BotConsole::Click(kBotProfileTab + "Ammo/AmmoBuy")) {
        co_await Pause(0.8f);
        auto after = Profile();
        report_->Event(
            "ammo_bought",
            {{"price", price}, {"ammo", after.value("ammo", 0)}, {"money", after.value("money", 0)}});
        report_->Add("ammoBought");
        // Taken from the balance before and after, not from the price label, so the total reflects
        // what the game really charged.
        report_->Add("ammoSpent", profile.value("money", 0) - after.value("money", 0));
        Progressed();
        co_return;
    }
    // The next shift.
    if (!BotConsole::Click("ProfileScreen/StartGameProfile")) co_return;
    // Comes from the profile read before the tap, so it names the shift that the start button was
    // about to launch.
    const std::string kind = profile.value("nextShift", std::string("patrol"));
    std::string scene;
    // The roulette spins for a few seconds, then the road loads.
    for (int i = 0; i < 80 && Where(scene) == Place::Profile; ++i) co_await Pause(0.25f);
    if (Where(scene) == Place::Profile) {
        report_->Event("start_refused", {{"kind", kind}});
        report_->Unavailable(kind == "crossroad" ? "crossroad" : "patrol road",
                             "the start button's roulette leaves the player on the profile screen");
        // A refused start ends the run instead of being retried. Fewer shifts than requested have
        // been played at this point, so exitCode returns 1.
        Finish();
        co_return;
    }
    // Started shifts are counted once the road has loaded and number the report's entries; played
    // ones are counted only at their end window.
    ++shiftsStarted_;
    report_->set_shift(shiftsStarted_);
    shiftKind_ = kind;
    unansweredTaps_ = 0;
    // Starts from now, so the time without a violator is measured from this shift's start and not
    // from the previous one's.
    lastViolatorSeen_ = NowSeconds();
    crossroadReported_ = false;
    shiftScene_ = scene;
    report_->Event("shift_started", {{"kind", shiftKind_},
                                     {"scene", scene},
                                     {"money", profile.value("money", 0)},
                                     {"level", profile.value("level", 0)}});
    report_->Add(shiftKind_ == "crossroad" ? "crossroadShifts" : "patrolShifts");
    Progressed();
}

}  // namespace bot

// Registers the component under a name without its namespace. No fields are bound for reflection,
// hence the unused parameter.
RW_COMPONENT_NAMED(bot::AutoplayBot, "AutoplayBot") {
    (void)r;
}
