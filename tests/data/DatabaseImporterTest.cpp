// The one-shot importer of an older installation's progress file.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DatabaseImporter.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "tests/data/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Points the built content and the persistent data path at separate temporary folders, which lets
// a test place a candidate in either one. Clearing the log in SetUp allows exact comparison of the
// importer's lines.
class Importer : public ::testing::Test {
protected:
    datatest::TempDir dir;
    std::string app = dir.File("app");
    std::string persistent = dir.File("persistent");
    std::string previousData = engine::Device::PersistentDataPath();
    DatabaseImporter importer;

    void SetUp() override {
        fs::create_directories(app);
        engine::Paths::SetBuiltContent(app);
        engine::Device::SetPersistentDataPath(persistent);
        engine::Log::ClearRecent();
    }
    void TearDown() override {
        engine::Paths::SetBuiltContent("");
        engine::Device::SetPersistentDataPath(previousData);
    }
    std::vector<std::string> Lines() { return engine::Log::Recent(10); }
    // The marker text identifies a database after copying, so a test can tell which candidate
    // became metrics.bytes.
    static void MakeDatabase(const std::string& path, const std::string& marker) {
        datatest::RawDb db(path);
        db.Exec("CREATE TABLE marker (v text)");
        db.Exec("INSERT INTO marker VALUES ('" + marker + "')");
    }
};

}  // namespace

TEST_F(Importer, CopiesTheFirstFoundCandidateAndLogsEachOne) {
    MakeDatabase(persistent + "/data.db", "base");
    MakeDatabase(app + "/data.db", "app");
    importer.Import();
    const auto other = importer.OtherCandidates();
    ASSERT_EQ(other.size(), 2u);
    EXPECT_EQ(other[1], "/data/data/ru.kestrane.tamlin/app_data/data.db");
    // Every candidate is logged even after one has been chosen. The second data.db is reported as
    // found too, but the marker below shows that the one in the persistent folder was copied.
    std::vector<std::string> expected = {"PATH: " + persistent + "/; OTHER:" + app, "metrics.bytes NOT FOUND",
                                         "data.db FOUND", other[0] + " FOUND", other[1] + " NOT FOUND"};
    EXPECT_EQ(Lines(), expected);
    EXPECT_EQ(datatest::RawDb(persistent + "/metrics.bytes").Text("SELECT v FROM marker"), "base");
}

TEST_F(Importer, LeavesAnExistingProgressFileAlone) {
    MakeDatabase(persistent + "/metrics.bytes", "current");
    MakeDatabase(app + "/data.db", "app");
    importer.Import();
    EXPECT_EQ(Lines()[1], "metrics.bytes FOUND");
    EXPECT_EQ(Lines()[2], "data.db NOT FOUND");
    EXPECT_EQ(datatest::RawDb(persistent + "/metrics.bytes").Text("SELECT v FROM marker"), "current");
}

TEST_F(Importer, SkipsACandidateThatIsNotADatabase) {
    // This file comes first in the search order and does exist, so the importer has to look at its
    // content to move on to the app folder's database.
    datatest::WriteFile(persistent + "/data.db", std::string(4096, 'z'));
    MakeDatabase(app + "/data.db", "app");
    importer.Import();
    EXPECT_EQ(datatest::RawDb(persistent + "/metrics.bytes").Text("SELECT v FROM marker"), "app");
    // The rejected file stays where it was, byte for byte.
    EXPECT_EQ(datatest::ReadFile(persistent + "/data.db"), std::string(4096, 'z'));
}
