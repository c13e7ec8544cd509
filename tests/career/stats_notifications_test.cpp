// The one-hour statistics with their best values, and the notifications the profile schedules.
#include <gtest/gtest.h>

#include "tests/career/career_fixture.h"

namespace {

using careertest::CareerTest;
using careertest::LocalToday;
using careertest::UnixSeconds;
using MetricsTypes::stats;

// Checks how the profile totals the shifts of the past hour, and which notifications it schedules
// at a given moment. The statistics tests feed rows and shift results in, then read back the
// totals, the stored bests and the rows that remain. The notification tests compare the pending
// list by delay and text. Apart from the damaged-timestamp test they pin the device clock, because
// the expected ages and delays are exact to the second.
class Statistics : public CareerTest {
protected:
    // Writes the row straight into the table, past UpdateStats, so that a test can give a result
    // any age. The timestamp is Unix seconds kept as text.
    void AddResult(int stops, int fines, int money, long long stamp) {
        auto row = std::make_shared<stats>();
        row->stops = stops;
        row->fines = fines;
        row->money = money;
        row->timestamp = std::to_string(stamp);
        Metrics().AddRowData(row);
    }
    std::vector<std::string> Stamps() {
        std::vector<std::string> out;
        for (auto& row : Metrics().GetTableData<stats>()) out.push_back(row->timestamp);
        return out;
    }
};

TEST_F(Statistics, TheHourKeepsARowOf3600SecondsAndDropsOneOf3601) {
    PlayerData& profile = StartGame();
    const auto now = std::chrono::system_clock::now();
    engine::Device::PinNow(now);
    const long long t = UnixSeconds(now);
    AddResult(1, 1, 10, t - 3601);
    AddResult(2, 1, 20, t - 3600);
    // The empty result contributes nothing, so this call only drops old rows and sums the rest.
    // The totals 2, 1 and 20 are those of the row aged 3600 alone.
    profile.UpdateStats(0, 0, 0);
    EXPECT_EQ(Stamps(), (std::vector<std::string>{std::to_string(t - 3600)}));
    EXPECT_EQ(profile.statsStops, 2);
    EXPECT_EQ(profile.statsMoney, 20);
    EXPECT_EQ(profile.statsFines, 1);
    EXPECT_EQ(Metrics().GetTableData<stats>().size(), 1u) << "an empty result adds no row";
}

TEST_F(Statistics, TwoShiftsAddUpAndRaiseOnlyLowerBests) {
    PlayerData& profile = StartGame();
    engine::Device::PinNow(std::chrono::system_clock::now());
    // The bests are compared with the hour's totals, not with single shifts: 9 stops stay under
    // 20, money rises to 200 and then 300, fines to 3 and then 5.
    Store("best_stops", 20);
    Store("best_money", 100);
    Store("best_fines", 0);
    profile.UpdateStats(5, 3, 200);
    profile.UpdateStats(4, 2, 100);
    EXPECT_EQ(profile.statsStops, 9);
    EXPECT_EQ(profile.statsFines, 5);
    EXPECT_EQ(profile.statsMoney, 300);
    EXPECT_EQ(Stored("best_stops"), 20);
    EXPECT_EQ(Stored("best_money"), 300);
    EXPECT_EQ(Stored("best_fines"), 5);
    ASSERT_EQ(Stamps().size(), 2u);
    EXPECT_EQ(Stamps()[0], std::to_string(UnixSeconds(engine::Device::Now())));

    // The sevens leave no trace: the reset ignores them and clears rows, totals and bests.
    profile.ResetStats(7, 7, 7);
    EXPECT_TRUE(Stamps().empty());
    EXPECT_EQ(profile.statsStops + profile.statsFines + profile.statsMoney, 0);
    EXPECT_EQ(Stored("best_stops") + Stored("best_money") + Stored("best_fines"), 0);
}

TEST_F(Statistics, ADamagedTimestampIsReportedWithItsRow) {
    PlayerData& profile = StartGame();
    auto row = std::make_shared<stats>();
    row->stops = 1;
    // The text starts with digits, so std::stoll would accept it as 12. A row that old would then
    // be dropped silently instead of being reported.
    row->timestamp = "12x";
    Metrics().AddRowData(row);
    try {
        profile.UpdateStats(0, 0, 0);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  "stats row " + std::to_string(row->id) + " has a timestamp that is not a number: '12x'");
    }
    EXPECT_EQ(Metrics().GetTableData<stats>().size(), 1u) << "nothing is deleted";
}

// Notifications scheduled from now: the delay in whole seconds and the texts.
struct Scheduled {
    long long delay;
    std::string title, text;
    bool operator==(const Scheduled&) const = default;
};
// Icons and custom data are the same for each notification, so they are checked here and left out
// of the result. The two times are in milliseconds; the division gives whole seconds.
std::vector<Scheduled> PendingNotifications() {
    std::vector<Scheduled> out;
    for (auto& n : engine::LocalNotifications::Pending()) {
        EXPECT_EQ(n.smallIcon, "icon_1");
        EXPECT_EQ(n.largeIcon, "icon_0");
        EXPECT_EQ(n.customData, "");
        out.push_back({(n.dueAt - n.scheduledAt) / 1000, n.title, n.text});
    }
    return out;
}

using Notifications = CareerTest;

TEST_F(Notifications, DailyRemindersFallOnTheNextNoons) {
    PlayerData& profile = StartGame();
    const std::string title = "Road Patrol";
    const std::string reminder = "The roads need you, officer! Start a new shift.";
    struct Case {
        int hour, minute;
        long long first;
    };
    // Noon itself counts as past: 12:00 waits a full 86400 seconds, and 12:01 waits 86400 - 60 =
    // 86340.
    for (Case c : {Case{11, 0, 3600}, Case{12, 0, 86400}, Case{12, 1, 86340}, Case{0, 0, 43200}}) {
        engine::LocalNotifications::CancelAll();
        engine::Device::PinNow(LocalToday(c.hour, c.minute));
        Store("rewarded_os_time", 0);
        profile.createNotifications(false);
        EXPECT_EQ(PendingNotifications(), (std::vector<Scheduled>{{c.first, title, reminder},
                                                                  {c.first + 86400, title, reminder},
                                                                  {c.first + 172800, title, reminder}}))
            << c.hour << ":" << c.minute;
    }
}

TEST_F(Notifications, TheFreeCoinsNoticeComesWhenTheHourSinceTheRewardIsOver) {
    PlayerData& profile = StartGame();
    // Stored numbers are 32-bit reals, exact for today's Unix times in steps of 128 seconds.
    const long long now = UnixSeconds(std::chrono::system_clock::now()) / 128 * 128;
    engine::Device::PinNow(std::chrono::system_clock::time_point(std::chrono::seconds(now)));
    struct Case {
        long long takenAgo;
        int secLeft;
        bool notice;
    };
    // secLeft is 3600 minus the age of the reward: 2960, 16 and -112. The ages are 5, 28 and 29
    // steps of 128, so the stored time stays exact, and the last two lie on either side of the
    // hour.
    for (Case c : {Case{640, 2960, true}, Case{3584, 16, true}, Case{3712, -112, false}}) {
        engine::LocalNotifications::CancelAll();
        Store("rewarded_os_time", static_cast<int>(now - c.takenAgo));
        ASSERT_EQ(Stored("rewarded_os_time"), now - c.takenAgo);
        profile.createNotifications(true);
        EXPECT_EQ(profile.secLeft, c.secLeft);
        std::vector<Scheduled> expected;
        if (c.notice) expected.push_back({c.secLeft, "Road Patrol", "Your free coins are ready!"});
        EXPECT_EQ(PendingNotifications(), expected) << c.takenAgo;
    }
}

TEST_F(Notifications, TheStartCancelsOldOnesAndSchedulesTheRemindersASecondLater) {
    // Pinned before the start, so that noon is still exactly 3600 seconds away after the 70
    // frames, which are a little over a second of play.
    engine::Device::PinNow(LocalToday(11));
    engine::LocalNotifications::Schedule("old", "old", 500, "", "", "");
    StartGame();
    EXPECT_TRUE(PendingNotifications().empty());
    coretest::RunFrames(70);
    auto pending = PendingNotifications();
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending[0].delay, 3600);
}

}  // namespace
