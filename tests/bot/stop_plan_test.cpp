// The bot's inspection plan: which controls it taps in which order for a stopped car, how it
// keeps within the checks, when it searches and which verdict it gives.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "bot/StopPlan.h"

namespace {

using bot::FineFacts;
using bot::StopAction;
using bot::StopPlan;
using bot::StopStep;
using bot::StopView;

// Each id its own type, costing ten times the id; a few arrest-worthy or found by a search.
FineFacts PlanFacts(int id) {
    // The values are type, cost, whether it calls for an arrest and whether a search finds it. Id
    // 105 shares type 5 with id 5, which the cases for one claim per type rely on.
    static const std::map<int, FineFacts> special = {
        {105, {5, 50, false, false}},  // the same type as 5
        {43, {43, 430, true, false}},
        {21, {21, 210, false, true}},
    };
    if (auto s = special.find(id); s != special.end()) return s->second;
    // Id 12, for example, is type 12 and costs 120.
    return {id, id * 10, false, false};
}

// Unless a case says otherwise, 31 is already proven, so the stop has grounds for a search.
StopView PlanView(std::vector<int> hidden, int checks, bool foreign = false, std::vector<int> proven = {31},
                  std::vector<std::string> cards = {"driverLicense", "carDocs"}) {
    StopView v;
    v.open = true;
    v.foreign = foreign;
    v.checksLeft = checks;
    v.proven = std::move(proven);
    v.hidden = std::move(hidden);
    // Plans start from tab 1, where the registration claims need no Tab step before them.
    v.currentTab = 1;
    // A foreign driver gets the foreign licence only if the cards are still the default pair; a
    // case that passes another list keeps it.
    if (foreign && cards == std::vector<std::string>{"driverLicense", "carDocs"})
        cards = {"driverLicenseForeign", "carDocs"};
    v.cards = std::move(cards);
    return v;
}

// A plan written as "Claim:CONTROL" / "Tab:N" / "Switch:CONTROL" / "TurnOver" / "WaitRecord".
std::vector<std::string> PlanWords(const std::vector<StopAction>& plan) {
    // The words leave out deliberateSlip, so a test that cares about slips has to look at the
    // actions themselves.
    std::vector<std::string> words;
    for (const auto& a : plan) switch (a.step) {
            case StopStep::Claim:
                words.push_back("Claim:" + a.control);
                break;
            case StopStep::Tab:
                words.push_back("Tab:" + std::to_string(a.tab));
                break;
            case StopStep::Switch:
                words.push_back("Switch:" + a.control);
                break;
            case StopStep::TurnOver:
                words.push_back("TurnOver");
                break;
            case StopStep::WaitRecord:
                words.push_back("WaitRecord");
                break;
        }
    return words;
}

struct PlanCase {
    const char* name;
    StopView view;
    std::vector<std::string> expected;
};

// The whole list of words is compared, so a step too many or in another order fails as well as a
// missing one.
TEST(StopPlanTest, PlansTheControlsInAnOrderThatKeepsToTheChecks) {
    const std::string reg = "Pages/Documents/Blocks/Registration/Body/";
    // In the first case id 4 is on show and comes first; then the tabs follow by worth, as 21
    // costs 210 and 12 costs 120, so tab 2 is opened before tab 0. Id 12 needs a tab and then a
    // claim, which is why it is dropped when only one check is left, or when two checks already go
    // to ids 4 and 5.
    const PlanCase cases[] = {
        {"papers on show first, then the richer tab",
         PlanView({4, 12, 21}, 9),
         {"Claim:" + reg + "Plate", "Tab:2", "Tab:0", "Claim:Pages/Insurance/Insurance/Body/Owner"}},
        {"two checks: the two registration claims and no tab",
         PlanView({4, 5, 12}, 2),
         {"Claim:" + reg + "Plate", "Claim:" + reg + "Colour"}},
        {"one claim per type", PlanView({5, 105}, 9), {"Claim:" + reg + "Colour"}},
        {"a type proven already is not claimed again", PlanView({105}, 9, false, {5}), {}},
        {"a foreign licence, then the permit behind it",
         PlanView({16, 67}, 9, true),
         {"Claim:LicenceHolder/Cards/ForeignLicence/Number", "TurnOver",
          "Claim:LicenceHolder/Cards/Permit/Yes/Stamp"}},
        {"no permit at all: turning over claims it", PlanView({69}, 1, true), {"TurnOver"}},
        {"a missing taxi licence is claimed by switching to it",
         PlanView({56}, 3),
         {"Switch:Pages/Documents/DocSwitches/Taxi"}},
        {"a wrong taxi photo after switching",
         PlanView({58}, 3),
         {"Switch:Pages/Documents/DocSwitches/Taxi", "Claim:Pages/Documents/Blocks/TaxiLicence/Body/Photo"}},
        {"the database waits for its record",
         PlanView({43}, 5),
         {"Tab:3", "WaitRecord", "Claim:Pages/Database/Database/Record/Status"}},
        {"without a licence card its fields are not claimed",
         PlanView({44, 1}, 9, false, {31, 44}, {"noLicense", "carDocs"}),
         {}},
        {"the car picture and the helmet need no tab",
         PlanView({42, 55}, 3),
         {"Claim:CarPicture", "Claim:Helmet"}},
        {"one check is too few for a tab", PlanView({12}, 1), {}},
    };
    for (const auto& c : cases) {
        // Everything is noticed and no slip is asked for, so the plan depends on the view alone.
        auto plan = StopPlan::Make(
            c.view, PlanFacts, [](int) { return true; }, false);
        EXPECT_EQ(PlanWords(plan), c.expected) << c.name;
    }
}

TEST(StopPlanTest, LeavesOutWhatItDoesNotNoticeAndSlipsOnAFieldThatIsInOrder) {
    const std::string reg = "Pages/Documents/Blocks/Registration/Body/";
    // Id 6 is hidden but the predicate leaves it unnoticed, so the Plate claim for id 4 is the
    // only real find. The last argument asks for a slip, which adds the Owner claim.
    auto plan = StopPlan::Make(
        PlanView({4, 6}, 9), PlanFacts, [](int id) { return id != 6; }, true);
    // The size must be right before plan[0] and plan[1] are read, so a mismatch ends the test
    // here.
    ASSERT_EQ(PlanWords(plan),
              (std::vector<std::string>{"Claim:" + reg + "Plate", "Claim:" + reg + "Owner"}));
    EXPECT_FALSE(plan[0].deliberateSlip);
    EXPECT_TRUE(plan[1].deliberateSlip);
}

// Both decisions are taken from a view alone, without making a plan first.
TEST(StopPlanTest, SearchesOnlyWithGroundsAndChoosesTheVerdict) {
    struct VerdictCase {
        std::vector<int> proven;
        int fineTotal;
        bot::Verdict verdict;
    };
    // Id 43 is marked for arrest in PlanFacts, and that outweighs the fine that 31 alone would
    // bring.
    const VerdictCase verdicts[] = {{{31, 43}, 510, bot::Verdict::Arrest},
                                    {{31}, 80, bot::Verdict::Fine},
                                    {{}, 0, bot::Verdict::Release}};
    for (const auto& c : verdicts) {
        StopView v = PlanView({}, 5, false, c.proven);
        // PlanView does not set the total. The totals here are given by hand and are not sums of
        // the PlanFacts costs, where 31 alone is 310.
        v.fineTotal = c.fineTotal;
        EXPECT_EQ(StopPlan::Choose(v, PlanFacts), c.verdict) << v.fineTotal;
    }
    struct SearchCase {
        std::vector<int> proven, hidden;
        int checks;
        bool quest, search;
    };
    // Neighbouring rows mostly change one thing at a time. With id 4 hidden only the quest flag
    // turns the answer to yes, and in the last row 21 is already proven, so nothing is left to
    // find.
    const SearchCase searches[] = {
        {{31}, {21}, 3, false, true},   // something to find, grounds proven
        {{}, {21}, 3, false, false},    // nothing proven yet: a search would be penalised
        {{31}, {21}, 0, false, false},  // no check left for what it finds
        {{31}, {4}, 3, false, false},   // nothing a search finds
        {{31}, {4}, 3, true, true},     // the quest counts searches
        {{31, 21}, {21}, 3, false, false},
    };
    for (const auto& c : searches)
        EXPECT_EQ(StopPlan::ShouldSearch(PlanView(c.hidden, c.checks, false, c.proven), PlanFacts, c.quest),
                  c.search)
            << c.checks << " " << c.quest;
}

}  // namespace
