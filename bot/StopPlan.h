// How the bot inspects a stopped car: which papers to open and which fields to claim, in an
// order that spends the stop's checks where the fines are, and which verdict to give. Pure
// decisions on the stop window's state (the console's `stop` answer); the bot carries them out
// by clicking the window's controls.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/json.h"

namespace bot {

// What the stop window shows now (the console's `stop` answer).
struct StopView {
    bool open = false;
    int carId = 0;
    int kind = 0;
    bool foreign = false;
    bool taxi = false;
    bool cargo = false;
    int checksLeft = 0;
    std::vector<int> proven, visible, hidden;
    int fineTotal = 0;
    int currentTab = -1;
    std::vector<std::string> cards;
    std::string driverSays;

    static StopView FromJson(const nlohmann::ordered_json& stop);
    bool Proven(int id) const;
    bool ShowsCard(const std::string& card) const;
};

// The columns of a violation the plan weighs.
struct FineFacts {
    int type = 0;
    int cost = 0;
    bool arrest = false;
    bool search = false;
};
using FineLookup = std::function<FineFacts(int fineId)>;

enum class StopStep {
    Claim,       // tap `control` to claim `fineId`
    Tab,         // select tab `tab`
    Switch,      // bring a document block to the front (`control`); may claim `fineId` itself
    TurnOver,    // turn the foreign licence over (free; claims 69 itself)
    WaitRecord,  // wait until the police database record is on show
};

struct StopAction {
    StopStep step = StopStep::Claim;
    int fineId = 0;
    std::string control;  // below the window's Panel
    int tab = -1;
    bool deliberateSlip = false;  // a claim the bot expects to be wrong
};

enum class Verdict { Release, Fine, Arrest };
const char* VerdictName(Verdict v);
// The verdict control below the window's Panel.
const char* VerdictControl(Verdict v);

class StopPlan {
public:
    // `notices(id)`: whether the bot spots this real violation (a player misses some);
    // `slip`: also make one claim that does not hold, as players do.
    static std::vector<StopAction> Make(const StopView& start, const FineLookup& facts,
                                        const std::function<bool(int)>& notices, bool slip);
    // Search when something is proven already (no penalty), a check is left, and it may find
    // something or the current quest counts searches.
    static bool ShouldSearch(const StopView& now, const FineLookup& facts, bool questCountsSearches);
    static Verdict Choose(const StopView& now, const FineLookup& facts);
    // The control below Panel whose tap claims `fineId`, "" when no single field claims it.
    static std::string ClaimControl(int fineId, bool foreign);
};

}  // namespace bot
