// The verdicts and the stop summary: the result lines and their sums, the perfect check, the
// money booked into the shift, the shift totals and the scene that follows.
#include <gtest/gtest.h>

#include "data/DictTypes.h"
#include "foundation/SceneLoader.h"
#include "inspection/IssueBlock.h"
#include "platform/ui/text.h"
#include "tests/inspection/stop_fixture.h"

namespace stoptest {
namespace {

// One row of the verdict table. Prepare turns the lists and the search flag into an open window,
// the scoring test presses the button that `verdict` names, and the numbers are compared with the
// lines of the summary. The level bonus stays out of the rows because it is read from the player's
// current level when the test runs.
struct Verdict {
    const char* name;
    std::vector<int> visible;  // proven when stopped
    // These replace the generator's issues. The visible ones are not repeated here, as Prepare
    // puts them straight into the proven list.
    std::vector<int> hidden;
    std::vector<int> claims;  // proven by the player
    bool search;
    char verdict;  // 'r' release, 'f' fine, 'a' arrest
    // Expected result lines, the level bonus aside.
    int fines, arrest, inspection, stopping, wanted;
    // Expected value of isPerfectCheck. The badge on the screen can differ from it, since an
    // arrest with grounds shows another picture instead.
    bool perfect;
};

// Violation 31 costs 80, 4 costs 50, 21 costs 300, and 43 and 45 cost 500 each. A wanted driver
// earns 10 only by an arrest: fining him after proving 43 still costs 30, yet the check counts as
// perfect because nothing was missed. The row with no visible violation pays twice, 50 for the
// search and 10 for the stop.
const Verdict kVerdicts[] = {
    {"fine, everything found", {31}, {4}, {4}, false, 'f', 80 + 50, 0, 0, 0, 0, true},
    {"release, one missed", {31}, {4}, {}, false, 'r', 80, 0, 0, 0, 0, false},
    {"arrest without grounds", {31}, {}, {}, false, 'a', 80, -100, 0, 0, 0, true},
    {"arrest of a drunk driver", {31}, {21}, {21}, false, 'a', 80 + 300, 0, 0, 0, 0, true},
    {"a wanted driver arrested", {31}, {43}, {43}, false, 'a', 80 + 500, 0, 0, 0, 10, true},
    {"a wanted driver let go", {31}, {43}, {}, false, 'r', 80, 0, 0, 0, -30, false},
    {"a wanted driver fined", {31}, {43}, {43}, false, 'f', 80 + 500, 0, 0, 0, -30, true},
    {"a search without grounds", {}, {45}, {}, true, 'f', 500, 0, -50, -10, 0, true},
    {"a search with grounds", {31}, {45}, {}, true, 'f', 80 + 500, 0, 0, 0, 0, true},
};

class SummaryTest : public StopTest {
protected:
    // The window with exactly these issues and nothing proven but `visible`.
    CarStopPopup& Prepare(const Verdict& v) {
        CarStopPopup& w = Open(kSedan, v.visible);
        GiveIssues(w, v.hidden);
        // The opening has already made its automatic claims on the generated car, so the proven
        // list and its map from type to violation are both rebuilt from the row. A type left in
        // the map could make a later claim count as already proven.
        VehicleData& car = w.carFullData.vehicleData;
        car.knownIssues = v.visible;
        car.knownIssuesTypes.clear();
        for (int id : v.visible) car.knownIssuesTypes[G::O->Dictionary->GetRowData<DictTypes::fines>(id)->type] = id;
        // Enough for the claims and the search of each row, whatever the player's level allows.
        w.checksNumber = 10;
        profile->stopPenalty = v.visible.empty();
        // Claims go through the window's own check, so the fine list and its sum grow as they do
        // in play.
        for (int id : v.claims) w.dataCheck(id);
        if (v.search) {
            w.onSearchButton();
            // The scan advances with the frames, sixty to a second, and five spare frames let it
            // finish. A scan of nine seconds, for instance, takes 545 frames.
            coretest::RunFrames(static_cast<int>(CarStopPopup::kSearchSeconds * 60) + 5);
        }
        return w;
    }
};

// All rows share one profile, so money and counters are compared as differences from the values
// read before the button is pressed.
TEST_F(SummaryTest, EachVerdictIsScoredLineByLineAndBooked) {
    for (const Verdict& v : kVerdicts) {
        SCOPED_TRACE(v.name);
        CarStopPopup& w = Prepare(v);
        const int moneyBefore = profile->moneyPatrol;
        const int stopsBefore = profile->totalStops, earnedBefore = profile->totalMoneyEarned;
        const int finesBefore = profile->fines;
        // Both are read before the verdict, while the window still holds its lists.
        const int proven = static_cast<int>(w.carFullData.vehicleData.knownIssues.size());
        const int listed = w.finesSumValue;
        if (v.verdict == 'r') w.onFreeButton();
        if (v.verdict == 'f') w.onCheckoutButton();
        if (v.verdict == 'a') w.onArrestButton();
        // The fine verdicts book the fine list at once.
        EXPECT_EQ(profile->moneyPatrol - moneyBefore, v.verdict == 'r' ? 0 : listed);
        // This counter holds the number of fines, not their price: the first row adds 2 to it and
        // 130 to the money.
        EXPECT_EQ(profile->fines - finesBefore, v.verdict == 'r' ? 0 : proven);
        coretest::RunFrames(2);
        IssuesMissed* summary = Summary();
        ASSERT_NE(summary, nullptr);

        const int bonus = profile->newLevelData->bonus;
        EXPECT_EQ(summary->finesIssued->value->text, std::to_string(v.fines));
        EXPECT_EQ(summary->rankBonus->value->text, std::to_string(bonus));
        EXPECT_EQ(summary->fineForArrest->value->text, std::to_string(v.arrest));
        EXPECT_EQ(summary->fineForInspection->value->text, std::to_string(v.inspection));
        EXPECT_EQ(summary->fineForStopping->value->text, std::to_string(v.stopping));
        EXPECT_EQ(summary->violatorCatched->value->text, std::to_string(v.wanted));
        // All that is scored besides the fines. For an arrest without grounds it is the bonus less
        // 100, and the total is then that plus 80.
        const int rest = bonus + v.arrest + v.inspection + v.stopping + v.wanted;
        EXPECT_EQ(summary->totalFines, v.fines + rest);
        EXPECT_EQ(summary->totalSumWOFinesAndArrests, rest);
        EXPECT_EQ(summary->totalMoney->text, std::to_string(v.fines + rest));
        EXPECT_EQ(summary->isPerfectCheck, v.perfect);
        // The badge gives way to the green arrested picture when an arrest had grounds. An arrest
        // that costs 100 keeps the badge if nothing was missed.
        EXPECT_EQ(summary->perfectCheck->activeSelf(), v.perfect && !(v.verdict == 'a' && v.arrest == 0));
        const bool arrestedLook = v.verdict == 'a' && v.arrest == 0;
        EXPECT_EQ(summary->violatorArrestedGreen->activeSelf(), arrestedLook);
        // The career totals already contain the whole result while the summary is open, before
        // closing has booked the rest into the shift.
        EXPECT_EQ(profile->totalStops, stopsBefore + 1);
        EXPECT_EQ(profile->totalMoneyEarned, earnedBefore + v.fines + rest);

        // Closing books the rest and reloads the road (here the scene the stop was made in).
        const int moneyAtSummary = profile->moneyPatrol;
        // Closing must leave the fines out, or a fine or arrest verdict would have them booked
        // twice.
        summary->onCloseClick();
        EXPECT_EQ(profile->moneyPatrol - moneyAtSummary, rest);
        EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Profile");
        // Two seconds of frames let the scene load again, since the next row needs its popup host
        // to open a window.
        coretest::RunFrames(120);
        ASSERT_TRUE(G::O->popupGUI);
    }
}

TEST_F(SummaryTest, TheMissedListShowsOneViolationPerTypeNewestFirst) {
    // Violations 4 and 5 share a type, and so do 8 and 9. The later one of each type is kept and
    // the order is reversed, which gives 21, 9, 5.
    EXPECT_EQ(IssuesMissed::ListedMissed({4, 8, 5, 9, 21}), (std::vector<int>{21, 9, 5}));
    EXPECT_TRUE(IssuesMissed::ListedMissed({}).empty());

    CarStopPopup& w = Open(kSedan, {31});
    // The profile keeps the first of each type where the list above keeps the last: 5 falls away
    // behind 4, leaving 4, 8 and 21.
    GiveIssues(w, {4, 5, 8, 21});
    w.carFullData.vehicleData.knownIssues = {31};
    w.onFreeButton();
    // One missed violation per unproven type, in the order of the car's issues.
    EXPECT_EQ(profile->missedIssues, (std::vector<int>{4, 8, 21}));
    coretest::RunFrames(2);
    IssuesMissed* summary = Summary();
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->isPerfectCheck);
    EXPECT_TRUE(summary->issuesSlider->activeSelf());
    EXPECT_FALSE(summary->emptyBlock->activeSelf());
}

TEST_F(SummaryTest, TheLastStopAsksForTheEndOfTheShiftInsteadOfTheRoad) {
    CarStopPopup& w = Open(kSedan, {31});
    GiveIssues(w, {});
    // The fixture starts with five stops. The count has to be zero before the summary is closed,
    // because closing is where the next step is chosen.
    profile->stops = 0;
    w.onCheckoutButton();
    coretest::RunFrames(2);
    IssuesMissed* summary = Summary();
    ASSERT_NE(summary, nullptr);
    // Set just before the close, so that a scene requested by the close would show as a changed
    // name.
    G::O->SceneLoader->nextSceneName = "";
    summary->onCloseClick();
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, "");
    EXPECT_FALSE(G::O->SceneLoader->busy());
}

TEST_F(SummaryTest, AResultLineShowsItsSignByThumbAndColour) {
    CarStopPopup& w = Open(kSedan, {31});
    w.onFreeButton();
    coretest::RunFrames(2);
    IssueBlock& line = *Summary()->rankBonus;
    // One value for each sign. Zero is a case of its own: neither thumb shows and the colour is
    // the neutral one.
    for (int value : {25, 0, -40}) {
        line.UpdateBlock(value);
        EXPECT_EQ(line.value->text, std::to_string(value));
        EXPECT_EQ(line.thumbUp->activeSelf(), value > 0);
        EXPECT_EQ(line.thumbDown->activeSelf(), value < 0);
        EXPECT_EQ(line.value->color, value > 0 ? line.positiveColor : value < 0 ? line.negativeColor : line.neutralColor);
    }
}

}  // namespace
}  // namespace stoptest

namespace stoptest {
namespace {

TEST_F(SummaryTest, ArrestingAWantedDriverMarksTheSuspectCaught) {
    CarStopPopup& w = Open(kSedan, {31});
    const Driver& person = w.carFullData.driverData.driverDictData;
    auto suspect = std::make_shared<MetricsTypes::suspects>();
    // The suspect is written surname first, while the papers show the given name first. The row is
    // built from the generated driver so that the arrest can find a match.
    suspect->name = person.surname + " " + person.name;
    suspect->pic = person.pic;
    suspect->status = 0;
    G::O->Metrics->AddRowData(suspect);
    GiveIssues(w, {43});
    w.dataCheck(43);
    w.onArrestButton();
    bool caught = false;
    for (const auto& row : G::O->Metrics->GetTableData<MetricsTypes::suspects>())
        if (row->name == suspect->name) caught = row->status == 1;
    EXPECT_TRUE(caught);
    // Violation 43 was proven before the arrest, so the arrest is recorded and carries no penalty.
    EXPECT_TRUE(profile->isArrest);
    EXPECT_FALSE(profile->arrestPenalty);
}

}  // namespace
}  // namespace stoptest
