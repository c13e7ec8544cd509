// The local notifications stand-in: what it keeps in the data folder, showing what falls due
// while the game runs, a damaged file, and the console listing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/notifications/local_notifications.h"
#include "platform/notifications/notification_banner.h"
#include "platform/object.h"
#include "tests/data/StorageFaults.h"

namespace fs = std::filesystem;
using engine::LocalNotification;
using engine::LocalNotifications;
using engine::NotificationBanner;
using namespace std::chrono_literals;

namespace {

// Drives the notification calls against a data folder of the test's own, with the device clock
// pinned so that delays come out exact. Schedule and CancelAll change what the file in that folder
// holds. Unload drops what is in memory, so the next call has to read the file again; the tests
// use it to stand for a restart. Time runs on two tracks: Advance moves the clock that decides
// what is due, while Frame runs the world, which shows what is due and ages the banner. Results
// are read from Pending, the log, the banner and the file itself.
class LocalNotificationsTest : public ::testing::Test {
protected:
    // The folder is emptied and set as the data path before Unload, so whatever is loaded next
    // comes from this test's folder. The process id and test name in the path keep parallel runs
    // apart.
    void SetUp() override {
        engine::World::Reset();
        engine::Log::ClearRecent();
        dir_ = fs::temp_directory_path() / ("rw-notifications-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        engine::Device::SetPersistentDataPath(dir_.string());
        LocalNotifications::Unload();
        engine::Device::PinNow(now_);
    }
    // Unload comes while the path still points at the test's folder; the folder is removed last.
    void TearDown() override {
        LocalNotifications::Unload();
        engine::Device::UnpinNow();
        engine::Device::SetPersistentDataPath("");
        engine::World::Reset();
        fs::remove_all(dir_);
    }

    fs::path File() const { return dir_ / LocalNotifications::kFileName; }
    // Moves the pinned clock alone. Nothing is shown until a Frame follows.
    void Advance(std::chrono::milliseconds by) {
        now_ += by;
        engine::Device::PinNow(now_);
    }
    static void Frame(float seconds = 1.0f / 60) { engine::World::Current().Frame(seconds); }
    // Counts whole-line matches among the latest 500 entries, so a line with anything before or
    // after the text does not count.
    static int Logged(const std::string& line) {
        int n = 0;
        for (auto& l : engine::Log::Recent(500)) n += l == line;
        return n;
    }
    // Binary mode keeps the bytes as written, for exact comparison. A file that cannot be opened
    // reads as an empty string.
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
    std::chrono::system_clock::time_point now_ = std::chrono::system_clock::time_point(1'800'000'000'000ms);
};

TEST_F(LocalNotificationsTest, ScheduledOnesAreKeptInTheDataFolderUntilCancelled) {
    LocalNotifications::Initialize();
    // The later one is scheduled first, so finding "Coins" at the front of Pending shows sorting
    // by due time, not by order of scheduling.
    LocalNotifications::Schedule("Later", "second", 7200, "icon_1", "icon_0", "");
    int soon = LocalNotifications::Schedule("Coins", "ready", 3600, "icon_1", "icon_0", R"({"k":"v"})");
    EXPECT_EQ(LocalNotifications::FilePath(), File().string());
    ASSERT_TRUE(fs::exists(File()));

    LocalNotifications::Unload();  // as if the game had ended
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 2u);
    const LocalNotification& first = pending[0];  // soonest first
    EXPECT_EQ(first.id, soon);
    EXPECT_EQ(first.title, "Coins");
    EXPECT_EQ(first.text, "ready");
    EXPECT_EQ(first.smallIcon, "icon_1");
    EXPECT_EQ(first.largeIcon, "icon_0");
    EXPECT_EQ(first.customData, R"({"k":"v"})");
    // The times are in milliseconds: 3600 s is 3'600'000.
    EXPECT_EQ(first.dueAt - first.scheduledAt, 3'600'000);
    EXPECT_EQ(pending[1].title, "Later");

    int next = LocalNotifications::Schedule("Third", "", 10, "", "", "");
    EXPECT_GT(next, soon) << "an id was given out twice after a restart";

    LocalNotifications::CancelAll();
    // Unloaded again so that the empty list comes from the file, not from memory.
    LocalNotifications::Unload();
    EXPECT_TRUE(LocalNotifications::Pending().empty());
}

TEST_F(LocalNotificationsTest, DueOnesAreShownOnceWhileTheGameRuns) {
    LocalNotifications::Initialize();
    std::vector<std::string> shown;
    // The listener holds a reference to the local vector, so it must not stay registered once this
    // test has ended.
    int listener =
        LocalNotifications::AddShownListener([&](const LocalNotification& n) { shown.push_back(n.title); });
    // Scheduled out of due order: after 121 s the ones at 60 and 120 are due, the one at 86400 is
    // not, and "Coins" must come first.
    LocalNotifications::Schedule("Reminder", "Your shift awaits", 120, "icon_1", "icon_0", "");
    LocalNotifications::Schedule("Coins", "Free coins are ready", 60, "icon_1", "icon_0", "");
    LocalNotifications::Schedule("Tomorrow", "Come back", 86400, "icon_1", "icon_0", "");
    Frame();
    EXPECT_TRUE(shown.empty());

    Advance(121s);  // both fall due in the same frame: the banner shows them one after another
    Frame();
    EXPECT_EQ(shown, (std::vector<std::string>{"Coins", "Reminder"}));
    EXPECT_EQ(Logged("NOTIFICATION: Coins \u2014 Free coins are ready"), 1);
    NotificationBanner* banner = NotificationBanner::Current();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->showing().title, "Coins");
    EXPECT_EQ(banner->waiting(), 1u);
    // The clock still stands past both due times, so one that stayed pending would be shown again
    // in these frames.
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(shown.size(), 2u) << "a notification was shown twice";

    // Half-second frames add up to at least kShowSeconds, which ends the first banner's turn. The
    // pinned clock does not move here.
    for (float t = 0; t < NotificationBanner::kShowSeconds; t += 0.5f) Frame(0.5f);
    ASSERT_NE(NotificationBanner::Current(), nullptr);
    EXPECT_EQ(NotificationBanner::Current()->showing().text, "Your shift awaits");
    NotificationBanner::Current()->Dismiss();  // a tap
    // With nothing left waiting, the frame after the dismissal must remove the banner and its
    // object.
    Frame();
    EXPECT_EQ(NotificationBanner::Current(), nullptr);
    EXPECT_EQ(engine::World::Current().Find(NotificationBanner::kName), nullptr);

    // What was shown is gone from the file too; the one for tomorrow stays.
    LocalNotifications::Unload();
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(pending[0].title, "Tomorrow");
    LocalNotifications::RemoveShownListener(listener);
}

TEST_F(LocalNotificationsTest, OneDueWhileTheGameWasClosedIsShownAtTheNextStartUnlessCancelled) {
    // The second round runs on the same folder and a later clock. It relies on the first having
    // left nothing pending, and its 60 s count from the new time.
    for (bool cancel : {false, true}) {
        LocalNotifications::Schedule("Coins", "ready", 60, "icon_1", "icon_0", "");
        LocalNotifications::Unload();  // the game ends
        Advance(3600s);
        engine::World::Reset();  // and starts again
        engine::Log::ClearRecent();
        LocalNotifications::Initialize();
        // Cancelling between Initialize and the first frame must be early enough: Initialize loads
        // what is overdue, but showing waits for the frame.
        if (cancel) LocalNotifications::CancelAll();
        Frame();
        EXPECT_EQ(Logged("NOTIFICATION: Coins \u2014 ready"), cancel ? 0 : 1) << cancel;
        EXPECT_TRUE(LocalNotifications::Pending().empty()) << cancel;
    }
}

TEST_F(LocalNotificationsTest, ADamagedFileIsMovedAsideAndReported) {
    // Four kinds of damage: text that does not parse, a list that is a number, an entry whose id
    // is a string, and an array where an object belongs.
    const char* damaged[] = {
        "{not json",
        R"({"notifications": 5})",
        R"({"notifications": [{"id": "one", "title": "x"}]})",
        R"([1, 2, 3])",
    };
    for (const char* content : damaged) {
        // Memory is dropped before the file is swapped; otherwise Pending could answer without
        // reading the new content.
        LocalNotifications::Unload();
        for (auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
        engine::Log::ClearRecent();
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before Pending reads it.
        std::ofstream(File(), std::ios::binary) << content;

        EXPECT_TRUE(LocalNotifications::Pending().empty()) << content;
        std::vector<fs::path> aside;
        for (auto& e : fs::directory_iterator(dir_))
            if (e.path().filename().string().rfind("notifications.json.damaged-", 0) == 0)
                aside.push_back(e.path());
        ASSERT_EQ(aside.size(), 1u) << content;
        EXPECT_EQ(Read(aside[0]), content) << "the damaged file was not kept as it was";
        bool reported = false;
        // The warning must begin with the damaged file's path and also name the file it was moved
        // to, so that a player's data can be found again.
        for (auto& line : engine::Log::Recent(50))
            reported |= line.rfind("WARNING: NOTIFICATIONS: " + File().string() + " is damaged", 0) == 0 &&
                        line.find(aside[0].string()) != std::string::npos;
        EXPECT_TRUE(reported) << content;

        // A fresh file is written on the next change.
        LocalNotifications::Schedule("New", "one", 30, "", "", "");
        // Unloading makes the count come from the newly written file.
        LocalNotifications::Unload();
        ASSERT_EQ(LocalNotifications::Pending().size(), 1u) << content;
    }
}

TEST_F(LocalNotificationsTest, TheConsoleListsWhatIsWaiting) {
    LocalNotifications::Schedule("Coins", "ready", 90.5, "icon_1", "icon_0", "data");
    auto answer = engine::Console::Execute("notifications");
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["file"], File().string());
    ASSERT_EQ(answer["pending"].size(), 1u);
    auto& n = answer["pending"][0];
    EXPECT_EQ(n["title"], "Coins");
    EXPECT_EQ(n["text"], "ready");
    // The clock is pinned, so no time passes between scheduling and asking, and the half second of
    // the delay must survive.
    EXPECT_NEAR(n["dueIn"].get<double>(), 90.5, 1e-6);
    EXPECT_EQ(n["smallIcon"], "icon_1");
    EXPECT_EQ(n["largeIcon"], "icon_0");
    EXPECT_EQ(n["customData"], "data");
    EXPECT_EQ(engine::Console::Execute("notifications extra")["ok"], false);
}

TEST_F(LocalNotificationsTest, ADelayThatIsNotANumberIsRefused) {
    EXPECT_THROW(LocalNotifications::Schedule("x", "y", std::nan(""), "", "", ""), std::invalid_argument);
    EXPECT_THROW(LocalNotifications::Schedule("x", "y", INFINITY, "", "", ""), std::invalid_argument);
    EXPECT_TRUE(LocalNotifications::Pending().empty());
    // A negative delay is accepted, unlike NaN and infinity, and is due at the next frame.
    // Initialize is not called here: scheduling is enough to have it shown.
    LocalNotifications::Schedule("now", "", -5, "", "", "");
    Frame();
    // An empty text still leaves the dash and the space after it in the line.
    EXPECT_EQ(Logged("NOTIFICATION: now \u2014 "), 1);
}

// The file is replaced whole or not at all: a disk that fills up leaves the last written file as
// it was and no half-written one beside it; the game says so once, keeps the notifications, and
// writes the file again when there is space.
TEST_F(LocalNotificationsTest, AFullDiskKeepsTheLastFileAndWritesAgainWhenThereIsSpace) {
    storagetest::TinyFilesystem disk(dir_.string(), 64 * 1024);
    // Where the small filesystem cannot be set up, the test is skipped with the reason instead of
    // failing.
    if (!disk.unavailable().empty()) GTEST_SKIP() << disk.unavailable();
    LocalNotifications::Unload();
    LocalNotifications::Schedule("First", "kept", 3600, "icon_1", "icon_0", "");
    // Kept to compare byte for byte after the writes that fail.
    const std::string written = Read(File());
    ASSERT_NE(written.find("First"), std::string::npos);

    ASSERT_TRUE(disk.Fill());
    LocalNotifications::Schedule("Second", "waits", 7200, "icon_1", "icon_0", "");
    LocalNotifications::Schedule("Third", "waits", 9000, "icon_1", "icon_0", "");
    EXPECT_EQ(Read(File()), written);
    EXPECT_FALSE(fs::exists(File().string() + ".tmp"));
    EXPECT_EQ(LocalNotifications::Pending().size(), 3u);
    int said = 0;
    for (auto& line : engine::Log::Recent(500))
        said += line.find("NOTIFICATIONS: cannot") != std::string::npos;
    // Two schedules met the full disk, yet one message is expected.
    EXPECT_EQ(said, 1);

    disk.Free();
    // One frame longer than the retry interval lets the wait run out at once.
    Frame(LocalNotifications::kRetrySeconds + 0.5f);  // the retry needs no other change
    Frame();
    LocalNotifications::Unload();  // as if the game had ended
    auto pending = LocalNotifications::Pending();
    ASSERT_EQ(pending.size(), 3u);
    // "Third" was scheduled while the disk was full, so finding it after Unload proves that the
    // retry wrote the whole list.
    EXPECT_EQ(pending[2].title, "Third");
}

}  // namespace
