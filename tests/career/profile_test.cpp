// The profile: a new profile's start, the reload with its level migration and patrol-car rows,
// the bounds of money, karma and ammunition, and the wanted list.
#include <gtest/gtest.h>

#include <set>

#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/Hephaestus.h"
#include "platform/random.h"
#include "platform/ui/text.h"
#include "tests/career/career_fixture.h"
#include "ui/BarController.h"
#include "ui/MainGUI.h"

namespace {

using careertest::CareerTest;
using MetricsTypes::police_cars;
using MetricsTypes::suspects;

using ProfileStart = CareerTest;

TEST_F(ProfileStart, ANewProfileGetsCarTenThreeSuspectsLevelOneAndTheLocalizedName) {
    PlayerData& profile = StartGame();

    auto cars = Metrics().GetTableData<police_cars>();
    ASSERT_EQ(cars.size(), 1u);
    EXPECT_EQ(cars[0]->car_dict_id, 10);
    EXPECT_EQ(cars[0]->speed_level, 1);
    EXPECT_EQ(cars[0]->overtake_level, 1);
    EXPECT_EQ(cars[0]->camera_level, 79);
    EXPECT_EQ(cars[0]->radar_level, 59);
    // This compares pointers, not contents: the profile must hold the very row that the table
    // hands out, so that a change made through one is seen through the other.
    EXPECT_EQ(profile.policeCarData, cars[0]);
    EXPECT_EQ(profile.current_car, 10);

    auto wanted = Metrics().GetTableData<suspects>();
    ASSERT_EQ(wanted.size(), 3u);
    for (auto& s : wanted) {
        EXPECT_EQ(s->status, 0);
        EXPECT_GE(s->crime, 1);
        EXPECT_LE(s->crime, 7);
        // Rewards are whole tens from 100 to 1000.
        EXPECT_EQ(s->reward % 10, 0);
        EXPECT_GE(s->reward, 100);
        EXPECT_LE(s->reward, 1000);
        EXPECT_FALSE(s->pic.empty());
        // A name is a surname and a first name joined by a space, so a missing space means that
        // one half was lost.
        EXPECT_NE(s->name.find(' '), std::string::npos) << s->name;
    }

    EXPECT_EQ(profile.level, 1);
    EXPECT_EQ(Stored("new_level"), 1);
    EXPECT_EQ(profile.username, "Officer");
    EXPECT_EQ(Metrics().GetVariable("username").text, "Officer");
    EXPECT_EQ(Metrics().GetVariable("free_energy_time").text, "0");
    EXPECT_EQ(profile.finesLimit, 999);
    // The stops of a shift come from the level's row, not from a stored variable.
    EXPECT_EQ(profile.stops, profile.newLevelData->car_stops);
    EXPECT_EQ(profile.money, Stored("money"));
    EXPECT_EQ(profile.carRadarDictionary.size(),
              Dictionary().GetTableData<DictTypes::following_radar_upgrade>().size());
    EXPECT_FALSE(profile.carCameraDictionary.empty());
    EXPECT_FALSE(profile.policeCarsDictionary.empty());
}

// A stored new level wins. Only when it is 0 is the old level translated through its row in the
// levels table, and with both at 0 the profile starts at level 1. The result is written back as
// the new level, so the next reload finds it set and does not translate again.
TEST_F(ProfileStart, TheLevelOfAnOlderProfileIsMigratedOnce) {
    PlayerData& profile = StartGame();
    // The expected level is read from the shipped table, so the test holds when the mapping is
    // changed there.
    const int mapped = Dictionary().GetRowData<DictTypes::levels>(7)->newLevels;
    struct Case {
        int newLevel, oldLevel, expected;
    };
    // The last case has both values: 4 is kept although the old level 7 has a mapping of its own.
    for (Case c : {Case{0, 0, 1}, Case{0, 7, mapped}, Case{4, 7, 4}}) {
        Store("new_level", c.newLevel);
        Store("level", c.oldLevel);
        profile.UpdateVariables();
        EXPECT_EQ(profile.level, c.expected) << c.newLevel << "/" << c.oldLevel;
        EXPECT_EQ(Stored("new_level"), c.expected);
        EXPECT_EQ(profile.newLevelData->id, c.expected);
    }
}

TEST_F(ProfileStart, AnEmptyNameBecomesTheLocalizedPlayerTextAndAGivenNameStays) {
    PlayerData& profile = StartGame();
    Metrics().SetVariable("username", "Dasha");
    profile.UpdateVariables();
    EXPECT_EQ(profile.username, "Dasha");
    // An empty name is replaced in the profile and in the stored variable alike, so both are
    // checked.
    Metrics().SetVariable("username", "");
    profile.UpdateVariables();
    EXPECT_EQ(profile.username, G::O->L10n->GetText("player"));
    EXPECT_EQ(Metrics().GetVariable("username").text, "Officer");
}

TEST_F(ProfileStart, TheReloadKeepsThePatrolCarRowsInStep) {
    PlayerData& profile = StartGame();
    // The car that the start gave out is removed, so the two rows added below are the whole table.
    for (auto& row : Metrics().GetTableData<police_cars>()) Metrics().DeleteRowData(row);
    // The lambda captures nothing and so reaches the database through the global hub. It returns
    // the id the row carries after being added, by which the test finds the row again.
    auto add = [](int car, int camera, int radar) {
        auto row = std::make_shared<police_cars>();
        row->car_dict_id = car;
        row->speed_level = 3;
        row->overtake_level = 2;
        row->camera_level = camera;
        row->radar_level = radar;
        G::O->Metrics->AddRowData(row);
        return row->id;
    };
    const int plain = add(2, 0, 0);   // takes the gadget levels
    const int low = add(10, 79, 12);  // one level below the special values
    // These two gadget levels are what the ordinary car must take over, while car 10 must ignore
    // them.
    Store("following_camera", 4);
    Store("following_radar", 6);
    profile.UpdateVariables();

    auto plainRow = Metrics().GetRowData<police_cars>(plain);
    EXPECT_EQ(plainRow->camera_level, 4);
    EXPECT_EQ(plainRow->radar_level, 6);
    // Car 10 is brought back to its own values: the camera already stands at 79, the radar goes
    // from 12 to 59. The speed level of 3 is not part of this and must survive the reload.
    auto special = Metrics().GetRowData<police_cars>(low);
    EXPECT_EQ(special->camera_level, 79);
    EXPECT_EQ(special->radar_level, 59);
    EXPECT_EQ(special->speed_level, 3);
    EXPECT_EQ(profile.policeCarData->id, low);
    EXPECT_EQ(Metrics().GetTableData<police_cars>().size(), 2u) << "car 10 had a row, none is added";

    // The change reached the database file, not only the cache.
    DataManager fresh;
    fresh.dataTypesNamespace = "MetricsTypes";
    fresh.isReadOnly = true;
    fresh.Setup(Metrics().WorkingPath());
    EXPECT_EQ(fresh.GetRowData<police_cars>(low)->radar_level, 59);
    EXPECT_EQ(fresh.GetRowData<police_cars>(plain)->camera_level, 4);
}

using ProfileValues = CareerTest;

TEST_F(ProfileValues, MoneyAndExperienceNeverGoBelowZeroAndAreStoredAtOnce) {
    PlayerData& profile = StartGame();
    struct Case {
        int start, delta, expected;
    };
    // No reload stands between storing the start value and the change, so the sum must begin from
    // the stored value. 300 - 500 would be -200 and is stored as 0; 300 + 200 gives 500.
    for (Case c : {Case{300, -500, 0}, Case{300, -300, 0}, Case{300, 200, 500}, Case{0, -1, 0}}) {
        Store("money", c.start);
        profile.changeMoney(c.delta);
        EXPECT_EQ(profile.money, c.expected) << c.start << c.delta;
        EXPECT_EQ(Stored("money"), c.expected);
        Store("exp", c.start);
        profile.changeExp(c.delta);
        EXPECT_EQ(profile.exp, c.expected);
        EXPECT_EQ(Stored("exp"), c.expected);
    }
    // Ammunition and energy have no floor: 1 - 3 is stored as -2, and 0 - 4 as -4. Code that must
    // not overspend them has to check the amount before it calls.
    Store("ammo", 1);
    profile.changeAmmo(-3);
    EXPECT_EQ(Stored("ammo"), -2) << "ammunition has no bound";
    Store("energy", 0);
    profile.changeEnergy(-4);
    EXPECT_EQ(Stored("energy"), -4);
}

TEST_F(ProfileValues, KarmaStaysWithinTenEitherWay) {
    PlayerData& profile = StartGame();
    struct Case {
        int start, delta, expected;
    };
    for (Case c : {Case{0, 15, 10}, Case{-9, -3, -10}, Case{5, -3, 2}, Case{10, 1, 10}}) {
        // Karma is set in the profile's own field, not through a stored variable, and the change
        // starts from there. From -9, a change of -3 would reach -12 and stops at -10.
        profile.karma = c.start;
        profile.changeKarma(c.delta);
        EXPECT_EQ(profile.karma, c.expected) << c.start << c.delta;
    }
}

TEST_F(ProfileValues, RefillTopsUpOnlyZeroOrOneShot) {
    PlayerData& profile = StartGame();
    struct Case {
        int start, expected;
    };
    // The refill raises the count to two instead of adding two: 1 becomes 2, not 3, and 2 or more
    // is left alone.
    for (Case c : {Case{0, 2}, Case{1, 2}, Case{2, 2}, Case{7, 7}}) {
        Store("ammo", c.start);
        // The reload brings the stored count into the profile before the refill looks at it.
        profile.UpdateVariables();
        profile.refillAmmo();
        EXPECT_EQ(profile.ammo, c.expected) << c.start;
        EXPECT_EQ(Stored("ammo"), c.expected);
    }
}

TEST_F(ProfileValues, AResetShiftStartsFromTheLevelsStops) {
    PlayerData& profile = StartGame();
    // Each value is first moved away from its starting point, otherwise a reset that forgot one of
    // them would still pass.
    profile.changeKarma(4);
    profile.changeStops(-3);
    profile.changeFines(2);
    profile.changeMoneyPatrol(-300);
    // The money of a shift may go below zero, unlike the profile's money, which stops at 0.
    EXPECT_EQ(profile.moneyPatrol, -300);
    profile.successfulStops = profile.carStopShows = 1;
    profile.resetPatrol();
    EXPECT_EQ(profile.karma, 0);
    EXPECT_EQ(profile.fines, 0);
    EXPECT_EQ(profile.moneyPatrol, 0);
    EXPECT_EQ(profile.successfulStops + profile.carStopShows, 0);
    // The stops do not go back to zero like the other counters but to the number given by the
    // level.
    EXPECT_EQ(profile.stops, profile.newLevelData->car_stops);
}

TEST_F(ProfileValues, ShiftChangesRedrawTheSceneTopBar) {
    PlayerData& profile = StartGame();
    auto& world = engine::World::Current();
    // The bar is built by hand with just the money text, the stops text and the arrow that the
    // three changes below redraw.
    auto* bar = world.CreateObject("TopBar")->AddComponent<BarController>();
    bar->moneyValue = world.CreateObject("Money")->AddComponent<engine::Text>();
    bar->stopsValue = world.CreateObject("Stops")->AddComponent<engine::Text>();
    bar->statusArrow = world.CreateObject("Arrow")->transform();
    // The profile's changes reach the bar through the main interface, so the bar is attached to it
    // before the frame in which it registers.
    world.CreateObject("MainGUI")->AddComponent<MainGUI>()->barController = bar;
    coretest::RunFrames(1);  // the main interface registers on the hub

    profile.changeMoneyPatrol(250);
    EXPECT_EQ(bar->moneyValue->text, "250");
    profile.changeStops(-1);
    EXPECT_EQ(bar->stopsValue->text, std::to_string(profile.stops));
    profile.changeKarma(3);
    // Karma 3 puts the arrow at 30, which is ten units for a point.
    EXPECT_FLOAT_EQ(bar->statusArrow->localPosition.x, 30);
}

// The wanted list: rows with a status and a crime; the ids that survive a check.
class WantedList : public CareerTest {
protected:
    // Replaces the whole list. The shared name marks these rows, so that a test can tell them from
    // the ones the check generates.
    void Fill(const std::vector<std::pair<int, int>>& statusAndCrime) {
        Metrics().DeleteTableData(Metrics().GetTableData<suspects>());
        for (auto [status, crime] : statusAndCrime) {
            auto row = std::make_shared<suspects>();
            row->name = "Old Suspect";
            row->status = status;
            row->crime = crime;
            Metrics().AddRowData(row);
        }
    }
};

TEST_F(WantedList, KeepsThreeSuspectsAndRebuildsWhenMostAreCaught) {
    PlayerData& profile = StartGame();
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> rows;  // status, crime
        bool rebuilt;
        size_t count;
    };
    // The list is thrown away when three are caught or when any row, even a caught one, has a
    // crime above 7. Two caught out of three is not enough. A shorter list is topped up to three,
    // and a longer one is not cut down.
    const Case cases[] = {
        {"three rows, two caught", {{1, 3}, {1, 4}, {0, 5}}, false, 3},
        {"three caught", {{1, 3}, {1, 4}, {1, 5}}, true, 3},
        {"two rows", {{0, 3}, {1, 4}}, false, 3},
        {"four at large", {{0, 1}, {0, 2}, {0, 3}, {0, 4}}, false, 4},
        {"a crime beyond the list", {{0, 8}, {0, 2}, {0, 3}}, true, 3},
        {"a caught suspect with a heavy crime", {{1, 9}, {0, 2}}, true, 3},
        {"empty", {}, true, 3},
    };
    for (const Case& c : cases) {
        Fill(c.rows);
        profile.checkSuspects();
        auto rows = Metrics().GetTableData<suspects>();
        ASSERT_EQ(rows.size(), c.count) << c.what;
        size_t old = 0;
        for (auto& row : rows) {
            if (row->name == "Old Suspect") {
                ++old;
                // Only generated rows are held to the valid ranges; the filled ones may carry a
                // caught status on purpose.
                continue;
            }
            EXPECT_EQ(row->status, 0) << c.what;
            EXPECT_GE(row->crime, 1) << c.what;
            EXPECT_LE(row->crime, 7) << c.what;
        }
        // A rebuilt list keeps none of the old rows and any other keeps all of them: the case with
        // two rows ends with 2 old and 1 new.
        EXPECT_EQ(old, c.rebuilt ? 0u : c.rows.size()) << c.what;
    }
}

TEST_F(WantedList, DrawsDangerAndRewardsFromTheirWholeRanges) {
    PlayerData& profile = StartGame();
    std::set<int> rewards, crimes, dangerous;
    // Emptying the list makes each round generate three suspects, so 40 rounds give 120 draws.
    // That is enough to expect all seven crimes, both danger values and more than 40 of the 91
    // possible rewards.
    for (int round = 0; round < 40; ++round) {
        Fill({});
        profile.checkSuspects();
        for (auto& row : Metrics().GetTableData<suspects>()) {
            rewards.insert(row->reward);
            crimes.insert(row->crime);
            dangerous.insert(row->is_dangerous);
        }
    }
    EXPECT_EQ(crimes, (std::set<int>{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(dangerous, (std::set<int>{0, 1}));
    EXPECT_GE(*rewards.begin(), 100);
    EXPECT_LE(*rewards.rbegin(), 1000);
    EXPECT_GT(rewards.size(), 40u);
    for (int r : rewards) EXPECT_EQ(r % 10, 0);
}

TEST_F(WantedList, NoTwoSuspectsOfTheListShareAName) {
    // An arrest catches every suspect at large with the driver's name, so a name twice on the list
    // would mark a second, different suspect caught. The list is topped up right after the
    // generator's next driver was put on it under the same name.
    PlayerData& profile = StartGame();
    ASSERT_TRUE(G::O->Hephaestus);
    for (uint64_t seed : {1u, 2u, 3u}) {
        engine::Random::InitState(seed);
        // Seeding and drawing once reveals the driver that the generator will produce first for
        // this seed.
        const Driver next = G::O->Hephaestus->GenRandomDriver(0);
        Fill({{0, 2}, {0, 3}});
        auto rows = Metrics().GetTableData<suspects>();
        // The second row takes that driver's name, in the same surname-first form that generated
        // suspects have.
        rows[1]->name = next.surname + " " + next.name;
        Metrics().UpdateRowData(rows[1]);
        // The same seed again makes the check draw the driver whose name is already listed, so the
        // clash is certain and not left to chance.
        engine::Random::InitState(seed);
        profile.checkSuspects();
        std::set<std::string> names;
        for (auto& row : Metrics().GetTableData<suspects>()) {
            if (row->name == "Old Suspect") continue;
            EXPECT_TRUE(names.insert(row->name).second) << "seed " << seed << ": " << row->name << " twice";
        }
        // The clash must not cost a place: another suspect is found and the list still reaches
        // three.
        EXPECT_EQ(Metrics().GetTableData<suspects>().size(), 3u);
    }
}

}  // namespace
