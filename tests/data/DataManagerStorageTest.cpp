// The database manager when the storage lets it down: a disk that fills up and a folder that turns
// read-only keep every change in memory, lose nothing already written, say so once, and write
// everything once the storage takes it again. Batches group writes into one transaction.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "data/MetricsTypes.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "tests/data/DataTestSupport.h"
#include "tests/data/StorageFaults.h"

using MetricsTypes::stats;

namespace {

datatest::Options StorageProgressOptions() {
    return {.nameSpace = "MetricsTypes",
            .caching = true,
            .variables = {{"money", 0, ""}, {"ammo", 2, ""}, {"username", 0, ""}}};
}

std::shared_ptr<stats> StorageStat(int money) {
    auto row = std::make_shared<stats>();
    row->money = money;
    row->timestamp = "1700000000";
    return row;
}

bool StorageLogHas(const std::string& text) {
    for (const std::string& line : engine::Log::Recent(2000))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

int StorageTroubleLines() {
    int n = 0;
    for (const std::string& line : engine::Log::Recent(2000))
        if (line.find("PROGRESS:") != std::string::npos &&
            line.find("cannot be written") != std::string::npos)
            ++n;
    return n;
}

// What is on disk, read behind the manager's back without writing anything.
struct StorageOnDisk {
    explicit StorageOnDisk(const std::string& path) : connection(path, true) {}
    long long Int(const std::string& sql) {
        data::Statement s(connection, sql);
        return s.Step() ? s.Int(0) : -1;
    }
    std::string Text(const std::string& sql) {
        data::Statement s(connection, sql);
        return s.Step() ? s.Text(0) : "<none>";
    }
    data::SqliteConnection connection;
};

// One way for the storage to fail: set up in a folder, then broken and mended.
struct StorageFault {
    const char* name;
    std::function<std::string(const std::string& folder)> prepare;  // empty, or why it cannot run here
    std::function<void()> breakIt;
    std::function<void()> mend;
};

class DataManagerStorage : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override {
        engine::Log::ClearRecent();
        engine::Log::SetEcho(false);
        folder = tmp.File("store");
        const std::string fault = GetParam();
        if (fault == std::string("disk full")) {
            tiny = std::make_unique<storagetest::TinyFilesystem>(folder, 512 * 1024);
            if (!tiny->unavailable().empty()) GTEST_SKIP() << tiny->unavailable();
            breakIt = [this] { ASSERT_TRUE(tiny->Fill()); };
            mend = [this] { tiny->Free(); };
        } else {
            user =
                std::make_unique<storagetest::OrdinaryUser>(std::initializer_list<std::string>{tmp.Path()});
            std::filesystem::create_directories(folder);
            breakIt = [this] { storagetest::SetReadOnly(folder, true); };
            mend = [this] { storagetest::SetReadOnly(folder, false); };
        }
        path = folder + "/metrics.bytes";
    }
    void TearDown() override {
        if (mend) mend();
        manager.reset();
        user.reset();
        tiny.reset();
        engine::Log::SetEcho(true);
    }

    datatest::TempDir tmp;
    std::unique_ptr<storagetest::TinyFilesystem> tiny;
    std::unique_ptr<storagetest::OrdinaryUser> user;
    std::function<void()> breakIt, mend;
    std::string folder, path;
    std::unique_ptr<DataManager> manager;
};

TEST_P(DataManagerStorage, KeepsPlayingLosesNothingAndWritesAgainWhenTheStorageIsBack) {
    manager = datatest::Open(path, StorageProgressOptions());
    DataManager& m = *manager;
    m.SetVariable("money", 100);
    m.AddRowData(StorageStat(10));  // id 1
    ASSERT_EQ(m.UnsavedWrites(), 0u);

    breakIt();
    // The game goes on: every change is seen at once, none throws.
    m.SetVariable("money", 150);
    m.SetVariable("username", "Ann");
    EXPECT_EQ(m.AddRowData(StorageStat(20)), 2);
    auto first = m.GetRowData<stats>(1);
    first->fines = 3;
    m.UpdateRowData(first);
    EXPECT_EQ(m.AddRowData(StorageStat(30)), 3);  // ids go on past the rows kept in memory
    m.DeleteRowData<stats>(2);
    m.SetVariable("username", "Bea");
    EXPECT_EQ(m.GetVariable("money").AsInt(), 150);
    EXPECT_EQ(m.GetVariable("username").text, "Bea");
    EXPECT_EQ(m.GetTableData<stats>().size(), 2u);
    EXPECT_GT(m.UnsavedWrites(), 0u);
    EXPECT_EQ(StorageTroubleLines(), 1);  // said once, not at every write

    {
        // Nothing that was written is lost or half-changed.
        StorageOnDisk disk(path);
        EXPECT_EQ(disk.Text("PRAGMA integrity_check"), "ok");
        EXPECT_EQ(disk.Int("SELECT number FROM Variables WHERE name = 'money'"), 100);
        EXPECT_EQ(disk.Int("SELECT count(*) FROM stats"), 1);
        EXPECT_EQ(disk.Int("SELECT fines FROM stats WHERE id = 1"), 0);
    }

    // A retry while the storage is still down changes nothing and says nothing more.
    EXPECT_FALSE(m.FlushUnsaved());
    EXPECT_EQ(StorageTroubleLines(), 1);

    mend();
    m.SetVariable("ammo", 5);  // the next write takes the kept ones with it, in their order
    EXPECT_EQ(m.UnsavedWrites(), 0u);
    EXPECT_TRUE(StorageLogHas("PROGRESS: saved again"));

    manager.reset();
    auto reopened = datatest::Open(path, StorageProgressOptions());
    EXPECT_EQ(reopened->GetVariable("money").AsInt(), 150);
    EXPECT_EQ(reopened->GetVariable("username").text, "Bea");
    EXPECT_EQ(reopened->GetVariable("ammo").AsInt(), 5);
    auto rows = reopened->GetTableData<stats>();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->id, 1);
    EXPECT_EQ(rows[0]->fines, 3);
    EXPECT_EQ(rows[1]->id, 3);
    EXPECT_EQ(rows[1]->money, 30);
    StorageOnDisk disk(path);
    EXPECT_EQ(disk.Int("SELECT count(*) FROM Variables WHERE name = 'username'"), 1);
}

TEST_P(DataManagerStorage, KeptChangesAreWrittenWithoutAnotherWrite) {
    manager = datatest::Open(path, StorageProgressOptions());
    breakIt();
    manager->SetVariable("money", 70);
    ASSERT_EQ(manager->UnsavedWrites(), 1u);
    mend();
    manager->Update();  // too soon: waits for the retry interval
    EXPECT_EQ(manager->UnsavedWrites(), 1u);
    engine::Time::unscaledTime += DataManager::kUnsavedRetrySeconds + 0.1;
    manager->Update();
    EXPECT_EQ(manager->UnsavedWrites(), 0u);
    EXPECT_EQ(StorageOnDisk(path).Int("SELECT number FROM Variables WHERE name = 'money'"), 70);
}

TEST_P(DataManagerStorage, ABatchCutOffByTheStorageKeepsAllItsChanges) {
    manager = datatest::Open(path, StorageProgressOptions());
    {
        DataManager::WriteBatch batch(*manager);
        manager->SetVariable("money", 40);
        manager->AddRowData(StorageStat(1));
        breakIt();
        manager->SetVariable("ammo", 9);
    }
    // The storage refused the batch at the latest when it was committed; the game still sees it.
    EXPECT_GT(manager->UnsavedWrites(), 0u);
    EXPECT_EQ(manager->GetVariable("money").AsInt(), 40);
    EXPECT_EQ(manager->GetVariable("ammo").AsInt(), 9);
    manager->SetVariable("money", 41);  // the file may hold a transaction to undo: this reads it
    mend();
    EXPECT_TRUE(manager->FlushUnsaved());
    StorageOnDisk disk(path);
    EXPECT_EQ(disk.Int("SELECT number FROM Variables WHERE name = 'money'"), 41);
    EXPECT_EQ(disk.Int("SELECT number FROM Variables WHERE name = 'ammo'"), 9);
    EXPECT_EQ(disk.Int("SELECT count(*) FROM stats"), 1);
}

TEST_P(DataManagerStorage, ChangesStillRefusedWhenTheGameEndsAreNamedAndTheFileStaysWhole) {
    manager = datatest::Open(path, StorageProgressOptions());
    manager->SetVariable("money", 12);
    breakIt();
    manager->SetVariable("money", 13);
    manager.reset();
    EXPECT_TRUE(StorageLogHas("1 changes to " + path + " could not be saved before the game ended"));
    mend();
    EXPECT_EQ(datatest::Open(path, StorageProgressOptions())->GetVariable("money").AsInt(), 12);
}

INSTANTIATE_TEST_SUITE_P(Faults, DataManagerStorage, ::testing::Values("disk full", "read-only folder"),
                         [](const auto& info) {
                             return std::string(info.param) == "disk full" ? "DiskFull" : "ReadOnlyFolder";
                         });

// ---- Batches on sound storage ----------------------------------------------------------------

class DataManagerBatch : public ::testing::Test {
protected:
    datatest::TempDir tmp;
    std::string path = tmp.File("metrics.bytes");
};

TEST_F(DataManagerBatch, WritesOfABatchShareOneCommit) {
    auto m = datatest::Open(path, StorageProgressOptions());
    int commits = 0;
    m->SetStatementObserver([&](const std::string& sql) { commits += sql == "COMMIT"; });
    {
        DataManager::WriteBatch outer(*m);
        m->SetVariable("money", 1);
        {
            DataManager::WriteBatch inner(*m);
            m->AddRowData(StorageStat(5));
            m->SetVariable("ammo", 3);
        }
        EXPECT_EQ(commits, 0);
    }
    EXPECT_EQ(commits, 1);
    m->SetVariable("money", 2);  // outside a batch: a commit of its own
    EXPECT_EQ(commits, 2);
}

TEST_F(DataManagerBatch, ChangesBeforeAnErrorInTheBatchAreKept) {
    auto m = datatest::Open(path, StorageProgressOptions());
    EXPECT_THROW(
        {
            DataManager::WriteBatch batch(*m);
            m->SetVariable("money", 11);
            auto taken = StorageStat(1);
            m->AddRowData(taken);
            auto clash = StorageStat(2);
            clash->id = taken->id;
            m->AddRowData(clash);  // the id is taken: the database refuses this one row
        },
        data::SqliteError);
    StorageOnDisk disk(path);
    EXPECT_EQ(disk.Int("SELECT number FROM Variables WHERE name = 'money'"), 11);
    EXPECT_EQ(disk.Int("SELECT count(*) FROM stats"), 1);
    EXPECT_EQ(m->UnsavedWrites(), 0u);
}

TEST_F(DataManagerBatch, SetUpOfANewDatabaseIsOneTransaction) {
    int commits = 0, begins = 0;
    auto m = datatest::Configure(StorageProgressOptions());
    m->SetStatementObserver([&](const std::string& sql) {
        commits += sql == "COMMIT";
        begins += sql == "BEGIN";
    });
    m->Setup(path);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(commits, 1);
    EXPECT_TRUE(datatest::RawDb(path).HasTable("stats"));
}

}  // namespace
