// Working copies of the databases: made from the shipped file, a damaged progress file moved
// aside and replaced, missing or damaged shipped files reported, read-only copies refreshed.
#include <gtest/gtest.h>

#include <filesystem>

#include "data/DictTypes.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "tests/data/DataTestSupport.h"
#include "tests/data/StorageFaults.h"

using datatest::MessageOf;
using datatest::RawDb;
namespace fs = std::filesystem;

namespace {

// Redirects the built content and the persistent data path into one temporary folder, so Awake
// runs its real copying logic on files that the test controls.
class WorkingCopies : public ::testing::Test {
protected:
    datatest::TempDir dir;
    std::string built = dir.File("built");
    std::string persistent = dir.File("persistent");
    // Member initializers run before SetUp, so this holds the path from before the override.
    // TearDown puts it back for later tests in the same process.
    std::string previousData = engine::Device::PersistentDataPath();

    void SetUp() override {
        fs::create_directories(built + "/data");
        engine::Paths::SetBuiltContent(built);
        engine::Device::SetPersistentDataPath(persistent);
    }
    void TearDown() override {
        engine::Paths::SetBuiltContent("");
        engine::Device::SetPersistentDataPath(previousData);
    }

    std::string Shipped(const std::string& name) { return built + "/data/" + name; }
    std::string Working(const std::string& name) { return persistent + "/" + name; }

    // The manager is configured but not opened, since Awake is what the tests exercise. The
    // default of 10 for money marks a freshly started database.
    static std::unique_ptr<DataManager> Metrics() {
        auto m = datatest::Configure({.nameSpace = "MetricsTypes", .variables = {{"money", 10, ""}}});
        m->shippedFileName = "metrics.bytes";
        return m;
    }
    static std::unique_ptr<DataManager> Dictionary() {
        auto m = datatest::Configure({.nameSpace = "DictTypes", .readOnly = true, .caching = true});
        m->shippedFileName = "dictionary.bytes";
        return m;
    }
    // VACUUM makes SQLite write out a valid database without tables, which merely opening a
    // connection would not do.
    void ShipTemplate() { RawDb(Shipped("metrics.bytes")).Exec("VACUUM"); }
    // Deleting the old file restarts the ids, so the car is row 1 each time, the id the tests
    // read. The writer closes on return, before a manager copies the file.
    void ShipDictionary(const std::string& prefab) {
        fs::remove(Shipped("dictionary.bytes"));
        auto writer = datatest::Open(Shipped("dictionary.bytes"), {.nameSpace = "DictTypes"});
        auto car = std::make_shared<DictTypes::cars>();
        car->prefab = prefab;
        writer->AddRowData(car);
    }
    // Lists the files in the persistent folder whose names start with the given name plus the
    // damaged suffix. rfind with position 0 can match only at the start, so it works as a prefix
    // test.
    std::vector<std::string> Aside(const std::string& name) {
        std::vector<std::string> out;
        for (auto& entry : fs::directory_iterator(persistent))
            if (entry.path().filename().string().rfind(name + ".damaged-", 0) == 0)
                out.push_back(entry.path().string());
        return out;
    }
};

}  // namespace

TEST_F(WorkingCopies, ProgressIsCopiedFromTheTemplateOnceAndKept) {
    ShipTemplate();
    auto first = Metrics();
    first->Awake();
    EXPECT_EQ(first->WorkingPath(), Working("metrics.bytes"));
    first->SetVariable("money", 250);
    // Closes the first manager before the second opens the same working file. Reading 250
    // afterwards shows that neither the template nor the default of 10 replaced the saved value.
    first.reset();
    auto second = Metrics();
    second->Awake();
    EXPECT_EQ(second->GetVariable("money").AsInt(), 250);
}

TEST_F(WorkingCopies, DamagedProgressIsMovedAsideAndStartedAfresh) {
    ShipTemplate();
    fs::create_directories(persistent);
    // A block of x characters lacks the header that SQLite expects, so the file cannot be opened
    // as a database.
    const std::string garbage(4096, 'x');
    datatest::WriteFile(Working("metrics.bytes"), garbage);
    // SQLite pairs a journal with its database by file name, so one left behind by the damaged
    // file would be taken for the new copy's.
    datatest::WriteFile(Working("metrics.bytes-journal"), "stale");
    engine::Log::ClearRecent();

    auto m = Metrics();
    m->Awake();
    EXPECT_EQ(m->GetVariable("money").AsInt(), 10);
    // The template has no tables, so finding stats shows that the schema was built after the copy
    // was made.
    EXPECT_TRUE(m->tables().count("stats"));

    auto aside = Aside("metrics.bytes");
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(datatest::ReadFile(aside[0]), garbage);  // nothing lost
    // ReadFile returns an empty string for a file that does not exist, so this holds whether the
    // journal was removed or replaced.
    EXPECT_NE(datatest::ReadFile(Working("metrics.bytes-journal")),
              "stale");  // never applied to the fresh copy
    bool logged = false;
    // A single line has to contain both the word and the full path of the moved file, so that the
    // log tells where the old progress went.
    for (const std::string& line : engine::Log::Recent(50))
        logged =
            logged || (line.find("damaged") != std::string::npos && line.find(aside[0]) != std::string::npos);
    EXPECT_TRUE(logged);
}

TEST_F(WorkingCopies, MissingOrDamagedShippedFileIsReportedByName) {
    auto missing = Metrics();
    EXPECT_EQ(MessageOf<DataManagerException>([&] { missing->Awake(); }),
              "Shipped database '" + Shipped("metrics.bytes") + "' is missing");

    datatest::WriteFile(Shipped("dictionary.bytes"), std::string(2048, 'y'));
    auto damaged = Dictionary();
    std::string message = MessageOf<DataManagerException>([&] { damaged->Awake(); });
    // Only the start of the message is compared, because the text after the colon carries the
    // detail of the damage.
    EXPECT_EQ(message.rfind("Shipped database '" + Shipped("dictionary.bytes") + "' is damaged: ", 0), 0u)
        << message;
    // The damaged file must not leave a working copy behind.
    EXPECT_FALSE(fs::exists(Working("dictionary.bytes")));
}

TEST_F(WorkingCopies, ReadOnlyCopyIsRefreshedFromANewerShippedFile) {
    ShipDictionary("old");
    auto first = Dictionary();
    first->Awake();
    EXPECT_EQ(first->GetRowData<DictTypes::cars>(1)->prefab, "old");
    first.reset();

    ShipDictionary("new");
    // Both files are written within moments of each other, so their times might not differ.
    // Setting the shipped file 5 seconds ahead of the working copy makes it clearly newer.
    fs::last_write_time(Shipped("dictionary.bytes"),
                        fs::last_write_time(Working("dictionary.bytes")) + std::chrono::seconds(5));
    auto second = Dictionary();
    second->Awake();
    EXPECT_EQ(second->GetRowData<DictTypes::cars>(1)->prefab, "new");
    second.reset();

    // A good working copy from the second run still exists, but it does not stand in for the
    // missing shipped file.
    fs::remove(Shipped("dictionary.bytes"));
    auto third = Dictionary();
    EXPECT_EQ(MessageOf<DataManagerException>([&] { third->Awake(); }),
              "Shipped database '" + Shipped("dictionary.bytes") + "' is missing");
}

// A read-only database is never written: when its copy cannot be made (here a read-only data
// folder) the game reads the shipped file itself and says so, instead of not starting. The
// progress database, which must be written, still reports that it cannot be copied.
TEST_F(WorkingCopies, AReadOnlyDatabaseWhoseCopyCannotBeMadeIsReadFromTheShippedFile) {
    ShipDictionary("shipped");
    ShipTemplate();
    fs::create_directories(persistent);
    // Permission bits do not hold back root, so a read-only folder blocks writing only for an
    // ordinary user.
    storagetest::OrdinaryUser user({dir.Path(), persistent});
    storagetest::SetReadOnly(persistent, true);
    engine::Log::ClearRecent();

    auto dictionary = Dictionary();
    dictionary->Awake();
    EXPECT_EQ(dictionary->GetRowData<DictTypes::cars>(1)->prefab, "shipped");
    EXPECT_FALSE(fs::exists(Working("dictionary.bytes")));
    bool said = false;
    for (auto& line : engine::Log::Recent(20))
        said = said || line.find("reading '" + Shipped("dictionary.bytes") + "' itself") != std::string::npos;
    EXPECT_TRUE(said);

    auto metrics = Metrics();
    // The marker for no exception does not contain the searched words either, so this also fails
    // if Awake succeeds.
    EXPECT_NE(MessageOf<DataManagerException>([&] { metrics->Awake(); }).find("Cannot copy"),
              std::string::npos);
    // Write access has to come back before the TempDir destructor runs, or the files in this
    // folder could not be deleted.
    storagetest::SetReadOnly(persistent, false);
}
