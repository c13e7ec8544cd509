// The values the papers print: dates inside their ranges, breath readings, the split plate and
// the wanted-list card.
#include <gtest/gtest.h>

#include <ctime>

#include "data/MetricsTypes.h"
#include "inspection/CarDocsController.h"
#include "inspection/DriverLicenseController.h"
#include "inspection/PaperText.h"
#include "inspection/SuspectItem.h"
#include "platform/device.h"
#include "platform/scene_file.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "foundation/SceneLoader.h"
#include "tests/inspection/stop_fixture.h"

namespace stoptest {
namespace {

// Days from the pinned today to a printed "dd.mm.yyyy" found in `text` (after any colour tag).
int DaysTo(const std::string& text) {
    // The scan starts at the first digit, which may belong to a colour tag, and slides forward
    // until a whole date parses.
    const size_t at = text.find_first_of("0123456789");
    int d = 0, m = 0, y = 0;
    // The dot at i + 2 pins the window to a two-digit day: %2d skips leading blanks, so the space
    // before a date would parse as well. The first date that matches ends the scan.
    for (size_t i = at; i + 10 <= text.size(); ++i)
        if (std::sscanf(text.c_str() + i, "%2d.%2d.%4d", &d, &m, &y) == 3 && text[i + 2] == '.') break;
    std::tm day{};
    // std::tm counts months from 0 and years from 1900, so "05.03.2024" becomes tm_mon 2 and
    // tm_year 124.
    day.tm_mday = d;
    day.tm_mon = m - 1;
    day.tm_year = y - 1900;
    // Noon, with mktime left to work out daylight saving, keeps the date clear of midnight. A
    // clock change shifts the difference by an hour at most, and lround absorbs it: 29 days 23
    // hours is 29.96 and counts as 30.
    day.tm_hour = 12;
    day.tm_isdst = -1;
    const auto then = std::chrono::system_clock::from_time_t(std::mktime(&day));
    return static_cast<int>(std::lround(std::chrono::duration<double>(then - engine::Device::Now()).count() / 86400.0));
}

class PaperTest : public StopTest {
protected:
    void SetUp() override {
        StopTest::SetUp();
        // DaysTo measures from this pinned moment, so a run that crosses midnight can't move a
        // result by a day.
        engine::Device::PinNow(careertest::LocalToday(12));
    }
};

TEST_F(PaperTest, PermitTaxiAndCargoDatesFallInTheirRanges) {
    CarStopPopup& w = Open(kSedan);
    struct Case {
        int issue;
        // A callable, not a string, because the paper is printed anew by each GiveIssues and has
        // to be read afterwards.
        std::function<std::string()> text;
        int low, high;
    };
    // Both bounds are inclusive, and issue 0 stands for a clean paper. The ranges of a good and a
    // faulty paper don't overlap: a permit 30 days old passes as good, one 61 days old only with
    // issue 68.
    const Case cases[] = {
        {0, [&] { return w.driverPermissionForeign->permitDate->text; }, -30, -2},
        {68, [&] { return w.driverPermissionForeign->permitDate->text; }, -300, -61},
        {0, [&] { return w.carTaxiDocs->validDates->text; }, 20, 499},
        {57, [&] { return w.carTaxiDocs->validDates->text; }, -500, -21},
        {0, [&] { return w.carCargoDocs->validDates->text; }, 20, 499},
        {61, [&] { return w.carCargoDocs->validDates->text; }, -500, -21},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.issue);
        for (int i = 0; i < 30; ++i) {
            GiveIssues(w, c.issue ? std::vector<int>{c.issue} : std::vector<int>{});
            const int days = DaysTo(c.text());
            EXPECT_GE(days, c.low) << c.text();
            EXPECT_LE(days, c.high) << c.text();
        }
    }
}

TEST_F(PaperTest, ASoberDriverBlowsUnderTheLimitAndADrunkOneFromTheRoadWellOverIt) {
    for (int i = 0; i < 10; ++i) {
        CarStopPopup& sober = Open(kSedan, {31}, {});
        const auto& issues = sober.carFullData.vehicleData.allIssues;
        // A car opened without 21 can still roll it by itself, so the sober limit is checked only
        // when the list lacks it.
        if (std::count(issues.begin(), issues.end(), 21) == 0) {
            EXPECT_LT(std::stof(sober.alcoTester->alcoValueToSet), 0.05f);
        }
        sober.Hide();
        coretest::RunFrames(70);
        CarStopPopup& drunk = Open(kSedan, {31}, {21});
        const float reading = std::stof(drunk.alcoTester->alcoValueToSet);
        EXPECT_GE(reading, 0.2f);
        EXPECT_LE(reading, 1.51f);
        // std::stof stops at a comma in the C locale and would read "0,85" as 0, so the reading
        // must use a point.
        EXPECT_EQ(drunk.alcoTester->alcoValueToSet.find(','), std::string::npos);
        drunk.Hide();
        coretest::RunFrames(70);
    }
}

TEST(PaperText, APlateIsSplitIntoItsLetterDigitsPairAndRegion) {
    const auto split = inspection::Split("А123ВС77");
    EXPECT_EQ(split.main, "А<size=100><color=#000000>123</color></size>ВС");
    EXPECT_EQ(split.region, "77");
    // Each plate gives one piece: the first letter, the digits of the second (222), the letter
    // pair of the third and the region of the fourth (78).
    const auto mixed = inspection::SplitFromParts("А111АА05", "В222ВВ77", "С333СС99", "Е444ЕЕ78");
    EXPECT_EQ(mixed.main, "А<size=100><color=#000000>222</color></size>СС");
    EXPECT_EQ(mixed.region, "78");
    // Outer blanks are trimmed before joining, and an empty part leaves no trailing separator.
    EXPECT_EQ(inspection::TwoLineName(" Ivan", "Petrov "), "Ivan\nPetrov");
    EXPECT_EQ(inspection::OneLineName("Ivan", ""), "Ivan");
}

TEST_F(PaperTest, AWantedCardShowsItsSuspectAndFadesACaughtOne) {
    auto parsed = engine::Resources::LoadTemplate("ui/SuspectCard");
    ASSERT_TRUE(parsed);
    engine::GameObject* card = engine::Instantiate(*parsed, G::O->popupGUI->getContainer());
    auto* item = card->GetComponent<SuspectItem>();
    ASSERT_NE(item, nullptr);
    MetricsTypes::suspects row;
    row.name = "Petrov Ivan";
    row.crime = 1;
    row.reward = 250;
    row.is_dangerous = 1;
    row.pic = "man_slav_regular_1";
    row.status = 0;
    item->Init(row);
    EXPECT_EQ(item->suspectName->text, "Petrov Ivan");
    EXPECT_EQ(item->suspectReward->text, "+250");
    EXPECT_FALSE(item->suspectCrime->text.empty());
    EXPECT_TRUE(item->dangerousRibbon->activeSelf());
    EXPECT_EQ(item->suspectPhoto->texture, G::O->Hephaestus->GetDriverPhotoSprite("man_slav_regular_1"));
    // Two failed lookups would also compare equal above, so the texture must be non-empty too.
    EXPECT_FALSE(item->suspectPhoto->texture.empty());
    EXPECT_FLOAT_EQ(item->suspectCard->alpha, 1.0f);
    EXPECT_FALSE(item->bustedBlock->activeSelf());
    row.status = 1;
    row.is_dangerous = 0;
    // The same item is filled a second time, so Init has to switch off the ribbon the first row
    // turned on, not just switch things on.
    item->Init(row);
    EXPECT_FLOAT_EQ(item->suspectCard->alpha, 0.3f);
    EXPECT_TRUE(item->bustedBlock->activeSelf());
    EXPECT_FALSE(item->dangerousRibbon->activeSelf());
}

TEST_F(PaperTest, LeavingWithoutAVerdictReloadsTheRoad) {
    CarStopPopup& w = Open(kSedan);
    // No verdict has been given, so no summary opens and the next scene is Profile.
    w.onCloseClick();
    EXPECT_EQ(G::O->SceneLoader->nextSceneName, "Profile");
    EXPECT_EQ(Summary(), nullptr);
}

}  // namespace
}  // namespace stoptest

namespace stoptest {
namespace {

// A falsified field never happens to read right: the model name, the model year and the
// database's name are drawn again until they differ from the truth.
TEST_F(PaperTest, AFalsifiedFieldNeverHappensToShowTheTruth) {
    CarStopPopup& w = Open(kSedan);
    // An empty issue list comes first because Open may roll faults of its own, and the texts
    // copied below must be the true ones. The comparison relies on later GiveIssues calls keeping
    // the same car and driver.
    GiveIssues(w, {});
    const std::string model = w.carInsurance->modelName->text;
    const std::string year = w.carInsurance->year->text;
    const std::string name = w.pda->driverName->text;
    // A chance match is rare in a single draw, hence the many repeats; ASSERT stops at the first
    // one and names its draw.
    for (int i = 0; i < 300; ++i) {
        GiveIssues(w, {8, 10, 15});
        ASSERT_NE(w.carInsurance->modelName->text, model) << "draw " << i;
        ASSERT_NE(w.carInsurance->year->text, year) << "draw " << i;
        ASSERT_NE(w.pda->driverName->text, name) << "draw " << i;
    }
}

}  // namespace
}  // namespace stoptest
