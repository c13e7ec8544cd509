// The game on a data folder that lets it down mid-shift: a disk that fills up and a folder that
// turns read-only. The game says so once, plays on with every change in memory, loses nothing it
// had written, and writes everything once the disk takes it again.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/LocalizationManager.h"
#include "platform/log.h"
#include "platform/notifications/notification_banner.h"
#include "tests/career/career_fixture.h"
#include "tests/data/StorageFaults.h"

namespace {

int ProgressTroubleLines() {
    int n = 0;
    for (const std::string& line : engine::Log::Recent(5000))
        n += line.find("PROGRESS:") != std::string::npos &&
             line.find("cannot be written") != std::string::npos;
    return n;
}

bool ProgressLogHas(const std::string& text) {
    for (const std::string& line : engine::Log::Recent(5000))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

// The progress database as it is on disk, read without writing.
long long OnDisk(const std::string& sql) {
    data::SqliteConnection connection(engine::Device::PersistentDataPath() + "/metrics.bytes", true);
    data::Statement statement(connection, sql);
    return statement.Step() ? statement.Int(0) : -1;
}

class StorageTrouble : public careertest::CareerTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        folder = engine::Device::PersistentDataPath();
        if (GetParam() == std::string("disk full")) {
            disk = std::make_unique<storagetest::TinyFilesystem>(folder, 4 * 1024 * 1024);
            if (!disk->unavailable().empty()) GTEST_SKIP() << disk->unavailable();
        } else {
            std::filesystem::create_directories(folder);
            user = std::make_unique<storagetest::OrdinaryUser>(
                std::initializer_list<std::string>{dir_.string(), folder});
        }
    }
    void TearDown() override {
        Mend();
        user.reset();
        CareerTest::TearDown();
        disk.reset();
    }
    void Break() {
        if (disk)
            ASSERT_TRUE(disk->Fill());
        else
            storagetest::SetReadOnly(folder, true);
    }
    void Mend() {
        if (disk)
            disk->Free();
        else if (user)
            storagetest::SetReadOnly(folder, false);
    }

    std::string folder;
    std::unique_ptr<storagetest::TinyFilesystem> disk;
    std::unique_ptr<storagetest::OrdinaryUser> user;
};

TEST_P(StorageTrouble, TheGameSaysSoOncePlaysOnAndSavesWhenTheDiskIsBack) {
    PlayerData& profile = StartGame();
    coretest::RunFrames(70);  // the start-up's delayed writes (notifications) are done
    profile.changeMoney(100 - profile.money);
    ASSERT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'money'"), 100);
    const long long ammoBefore = OnDisk("SELECT number FROM Variables WHERE name = 'ammo'");
    engine::Log::ClearRecent();

    Break();
    // A shift's end: the money paid, a shot bought, the result recorded.
    profile.changeMoney(250);
    coretest::RunFrames(2);
    ASSERT_TRUE(G::O->L10n);
    ASSERT_NE(engine::NotificationBanner::Current(), nullptr);
    EXPECT_EQ(engine::NotificationBanner::Current()->showing().text,
              G::O->L10n->GetText("progress_not_saved"));
    profile.changeAmmo(1);
    profile.UpdateStats(4, 2, 250);
    profile.changeMoney(-30);
    coretest::RunFrames(300);  // five seconds of play, retries included

    EXPECT_EQ(profile.money, 320);
    EXPECT_EQ(Stored("money"), 320);
    EXPECT_EQ(profile.statsMoney, 250);
    EXPECT_TRUE(profile.isActiveAndEnabled()) << "the profile must keep working";
    EXPECT_EQ(ProgressTroubleLines(), 1) << "said once, not at every write or retry";
    // What was written before is all there.
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'money'"), 100);
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'ammo'"), ammoBefore);

    Mend();
    coretest::RunFrames(static_cast<int>((DataManager::kUnsavedRetrySeconds + 0.5) * 60));
    EXPECT_EQ(Metrics().UnsavedWrites(), 0u);
    EXPECT_TRUE(ProgressLogHas("PROGRESS: saved again"));
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'money'"), 320);
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'ammo'"), ammoBefore + 1);
    EXPECT_EQ(OnDisk("SELECT count(*) FROM stats WHERE stops = 4 AND fines = 2 AND money = 250"), 1);
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'best_money'"), 250);

    // Writes go straight to the disk again.
    profile.changeMoney(5);
    EXPECT_EQ(OnDisk("SELECT number FROM Variables WHERE name = 'money'"), 325);
}

INSTANTIATE_TEST_SUITE_P(DataFolder, StorageTrouble, ::testing::Values("disk full", "read-only folder"),
                         [](const auto& info) {
                             return std::string(info.param) == "disk full" ? "DiskFull" : "ReadOnly";
                         });

}  // namespace
