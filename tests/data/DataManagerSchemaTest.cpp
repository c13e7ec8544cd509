// Set-up, table creation from record types and the schema migration of the database manager.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/MetricsTypes.h"
#include "tests/data/DataTestSupport.h"

using datatest::Open;
using datatest::Options;
using datatest::RawDb;

// Two versions of one small schema: `alpha` loses `gone` and gains `fresh`; `beta` goes away.
namespace MigrationV1 {
// The id column comes from the base type and is not declared here.
struct alpha : DataType {
    int keep = 0;
    std::string gone;
};
// Has no counterpart in the second version, so migrating must remove its table along with its row.
struct beta : DataType {
    int x = 0;
};
}  // namespace MigrationV1
namespace MigrationV2 {
// The table is named after the struct alone, so both versions of alpha refer to the same table,
// and the namespace given in the options decides which one applies.
struct alpha : DataType {
    int keep = 0;
    std::string fresh;
};
}  // namespace MigrationV2

// The order of the Column calls is the order of the columns in the table, after id, which is not
// listed.
RW_RECORD(MigrationV1, alpha) {
    r.Column("keep", &MigrationV1::alpha::keep).Column("gone", &MigrationV1::alpha::gone);
}
RW_RECORD(MigrationV1, beta) {
    r.Column("x", &MigrationV1::beta::x);
}
RW_RECORD(MigrationV2, alpha) {
    r.Column("keep", &MigrationV2::alpha::keep).Column("fresh", &MigrationV2::alpha::fresh);
}

// Deliberately has no RW_RECORD, so the manager knows nothing about it.
struct UnregisteredRecord : DataType {};

namespace {

std::vector<std::string> Names(const std::vector<const data::RecordTypeInfo*>& types) {
    std::vector<std::string> out;
    for (auto* t : types) out.push_back(t->name);
    return out;
}

std::vector<std::string> ColumnNames(RawDb& db, const std::string& table) {
    return db.Column("SELECT name FROM pragma_table_info('" + table + "')");
}

// Matches whole statements, so the SQL expected by the tests must agree to the last space and
// backtick.
bool Contains(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

class DataManagerSchema : public ::testing::Test {
protected:
    datatest::TempDir dir;
    std::string path = dir.File("test.bytes");
    std::vector<std::string> statements;

    // The observer has to be attached before Setup runs, because the migration statements are
    // issued during set-up. It writes into this fixture, so the manager must not outlive the test.
    std::unique_ptr<DataManager> OpenObserved(const Options& o) {
        auto m = datatest::Configure(o);
        m->SetStatementObserver([this](const std::string& sql) { statements.push_back(sql); });
        m->Setup(path);
        return m;
    }
};

}  // namespace

// The lists are exact: a type that is added, removed or moved in one of these groups has to be
// changed here too.
TEST(RecordTypes, GroupsListTheirTypesInOrderOfDefinition) {
    EXPECT_EQ(Names(data::GetTypesInNamespace("DictTypes")),
              (std::vector<std::string>{"cars",
                                        "car_type",
                                        "car_colors",
                                        "car_driver",
                                        "driver_name",
                                        "fines",
                                        "driver_phrase",
                                        "scene_matching",
                                        "levels",
                                        "newLevels",
                                        "ranks",
                                        "police_cars",
                                        "max_speed_upgrade",
                                        "car_overtake_upgrade",
                                        "following_radar_upgrade",
                                        "opposite_dir_radar_upgrade",
                                        "following_camera_upgrade",
                                        "opposite_dir_camera_upgrade",
                                        "ammo_price",
                                        "quests",
                                        "crossroad_scenes"}));
    EXPECT_EQ(Names(data::GetTypesInNamespace("MetricsTypes")),
              (std::vector<std::string>{"stats", "police_cars", "suspects"}));
    // Names are unique only within a group: police_cars occurs in all three, so a lookup needs the
    // group as well.
    EXPECT_EQ(Names(data::GetTypesInNamespace("L10nTypes")),
              (std::vector<std::string>{"Generic", "cars", "car_colors", "driver_name", "driver_phrase",
                                        "Fines", "Ranks", "police_cars", "scene_matching", "crossroads_name",
                                        "crimes", "cargo_name", "Countries"}));
    EXPECT_TRUE(data::GetTypesInNamespace("Dict").empty());  // exact group names only
}

TEST(RecordTypes, LocalizedTablesHaveALanguageColumnPerValueThenKey) {
    const auto& generic = data::RecordTypes::Of<L10nTypes::Generic>();
    // Stops the test here on a wrong size, before the fixed indexes below could run past the end.
    // With id at 0, languages at 1 to 43 and key at 44, the size is 1 + 43 + 1 = 45.
    ASSERT_EQ(generic.columns.size(), 1u + kSystemLanguageCount + 1u);
    EXPECT_EQ(generic.columns[0].name, "id");
    EXPECT_EQ(generic.columns[1].name, "Afrikaans");
    EXPECT_EQ(generic.columns[11].name, "English");
    EXPECT_EQ(generic.columns[31].name, "Russian");
    EXPECT_EQ(generic.columns[43].name, "Unknown");
    EXPECT_EQ(generic.columns[44].name, "key");
    // This table has no key column, so it is one shorter than Generic.
    EXPECT_EQ(data::RecordTypes::Of<L10nTypes::Countries>().columns.size(), 1u + kSystemLanguageCount);
}

TEST_F(DataManagerSchema, TablesCreatedFromRecordTypesFollowTheirColumns) {
    // The manager is a temporary, so it has created the tables and closed again before the file is
    // inspected.
    Open(path, {.nameSpace = "MetricsTypes"});
    RawDb db(path);
    struct Case {
        std::string table;
        std::vector<std::string> columns;
    };
    for (const Case& c : std::vector<Case>{
             {"stats", {"id", "stops", "fines", "money", "timestamp"}},
             {"police_cars",
              {"id", "car_dict_id", "speed_level", "overtake_level", "camera_level", "radar_level"}},
             {"suspects", {"id", "name", "status", "pic", "crime", "is_dangerous", "reward"}}}) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(ColumnNames(db, c.table), c.columns);
        // pk is 0 for columns outside the primary key. This count ties the key to id, and the next
        // one shows that no other column claims the same place.
        EXPECT_EQ(
            db.Int("SELECT count(*) FROM pragma_table_info('" + c.table + "') WHERE pk = 1 AND name = 'id'"),
            1);
        EXPECT_EQ(db.Int("SELECT count(*) FROM pragma_table_info('" + c.table + "') WHERE pk = 1"), 1);
    }
    EXPECT_EQ(db.Text("SELECT type FROM pragma_table_info('stats') WHERE name = 'stops'"), "INTEGER");
    // Lowercased first, so the check does not depend on how the type name is spelled in the CREATE
    // statement.
    EXPECT_EQ(db.Text("SELECT lower(type) FROM pragma_table_info('stats') WHERE name = 'timestamp'"),
              "varchar");
    // The options name no version, and 1 is what gets stored.
    EXPECT_EQ(db.Int("SELECT number FROM _db_info WHERE name = 'db_version'"), 1);
}

TEST_F(DataManagerSchema, NamespaceIsRequired) {
    auto m = datatest::Configure({});
    EXPECT_EQ(datatest::MessageOf<DataManagerException>([&] { m->Setup(path); }),
              "Namespace of data types required");
    // A refused set-up must leave the manager closed.
    EXPECT_FALSE(m->IsOpen());
}

// A read-only manager reads a database without the version table as version 0 and leaves the
// file exactly as it was: no version table, no schema update, not one byte written.
TEST_F(DataManagerSchema, ReadOnlyManagerNeverWritesItsFile) {
    // Builds a file that has one known table but no version table, and closes it before its bytes
    // are read for the comparison.
    RawDb(path).Exec("CREATE TABLE cars (id integer primary key, prefab varchar)");
    const std::string before = datatest::ReadFile(path);
    // The requested version 5 differs from the 0 read from the file, which would start a migration
    // in a writable manager.
    auto m = Open(path, {.nameSpace = "DictTypes", .version = 5, .readOnly = true, .caching = true});
    EXPECT_EQ(m->DatabaseVersion(), 0);
    EXPECT_EQ(m->tables().count("cars"), 1u);
    // Compared while the manager is still open and before another connection touches the file, so
    // the result speaks for the set-up alone.
    EXPECT_EQ(datatest::ReadFile(path), before);
    RawDb db(path);
    EXPECT_FALSE(db.HasTable("_db_info"));
    EXPECT_FALSE(db.HasTable("fines"));  // read-only: no schema update
}

TEST_F(DataManagerSchema, ReadOnlyManagerNeedsAnExistingFile) {
    auto m = datatest::Configure({.nameSpace = "DictTypes", .readOnly = true});
    // A writable manager would create the file; a read-only one must fail without leaving an empty
    // file behind.
    EXPECT_THROW(m->Setup(path), data::SqliteError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(DataManagerSchema, CurrentVersionOpensWithoutRenameCreateOrDrop) {
    Open(path, {.nameSpace = "MigrationV1", .version = 3});
    statements.clear();
    auto m = OpenObserved({.nameSpace = "MigrationV1", .version = 3});
    // Without this check the loop below would pass even if the observer had recorded nothing.
    ASSERT_FALSE(statements.empty());
    for (const std::string& sql : statements) {
        SCOPED_TRACE(sql);
        EXPECT_EQ(sql.find("ALTER"), std::string::npos);
        EXPECT_EQ(sql.find("DROP"), std::string::npos);
        // rfind with position 0 is a "starts with" test. The only CREATE allowed is the one for
        // the version table, which does nothing when that table exists.
        if (sql.rfind("CREATE", 0) == 0) {
            EXPECT_EQ(sql.rfind("CREATE TABLE IF NOT EXISTS _db_info", 0), 0u);
        }
    }
    EXPECT_EQ(m->tables().count("alpha"), 1u);
}

TEST_F(DataManagerSchema, MigrationKeepsSurvivingColumnsAndDropsRemovedOnes) {
    {
        // This manager stores version 1 and is closed at the end of the block, before the second
        // one opens the file.
        auto v1 = Open(path, {.nameSpace = "MigrationV1", .variables = {{"score", 3, ""}}});
        auto a = std::make_shared<MigrationV1::alpha>();
        a->keep = 7;
        a->gone = "lost";
        v1->AddRowData(a);
        auto b = std::make_shared<MigrationV1::alpha>();
        // An explicit id leaves a gap after 1, so the test can tell whether migrating keeps ids or
        // numbers the rows afresh.
        b->id = 5;
        b->keep = 9;
        v1->AddRowData(b);
        v1->AddRowData(std::make_shared<MigrationV1::beta>());
    }
    RawDb db(path);
    // SQLite keeps this table itself for AUTOINCREMENT and does not allow it to be dropped, so the
    // migration has to pass over it although no record type matches it.
    ASSERT_TRUE(db.HasTable("sqlite_sequence"));
    ASSERT_TRUE(db.HasTable("beta"));

    // The stored version 1 differs from 2, which starts the migration. Each surviving table is
    // renamed, created anew from its record type, filled from the old copy and then dropped in its
    // old form.
    auto v2 = OpenObserved({.nameSpace = "MigrationV2", .version = 2, .variables = {{"score", 3, ""}}});
    EXPECT_TRUE(Contains(statements, "ALTER TABLE alpha RENAME TO Old_alpha"));
    // Only columns known to both versions are copied: `gone` is left behind, and `fresh` is not
    // mentioned, so it stays NULL in the copied rows.
    EXPECT_TRUE(
        Contains(statements, "INSERT OR REPLACE INTO alpha (id, `keep`) SELECT id, `keep` FROM Old_alpha"));
    EXPECT_TRUE(Contains(statements, "DROP TABLE Old_alpha"));
    EXPECT_TRUE(Contains(statements, "UPDATE _db_info SET number = ? WHERE name = ?"));

    EXPECT_EQ(ColumnNames(db, "alpha"), (std::vector<std::string>{"id", "keep", "fresh"}));
    // Joining text with NULL gives NULL in SQL, so ifnull is needed to make the empty column
    // visible.
    EXPECT_EQ(db.Column("SELECT id || ':' || keep || ':' || ifnull(fresh, 'NULL') FROM alpha ORDER BY id"),
              (std::vector<std::string>{"1:7:NULL", "5:9:NULL"}));
    EXPECT_FALSE(db.HasTable("beta"));
    EXPECT_FALSE(db.HasTable("Old_alpha"));
    // Variables has no record type in the new group either, yet it must survive together with its
    // contents, unlike beta.
    EXPECT_TRUE(db.HasTable("Variables"));
    EXPECT_TRUE(db.HasTable("sqlite_sequence"));
    EXPECT_EQ(db.Int("SELECT number FROM _db_info WHERE name = 'db_version'"), 2);
    // The manager's own table list must follow the file, or it would still offer the dropped
    // table.
    EXPECT_EQ(v2->tables().count("beta"), 0u);
    EXPECT_EQ(v2->GetVariable("score").AsInt(), 3);
    EXPECT_EQ(v2->GetRowData<MigrationV2::alpha>(5)->keep, 9);
}

// A migration starts when the versions differ, not only when the new one is higher: 4 in the file
// against 2 in the options rebuilds alpha although its columns are the same.
TEST_F(DataManagerSchema, MigrationRunsWhenTheVersionGoesDown) {
    Open(path, {.nameSpace = "MigrationV1", .version = 4});
    auto m = OpenObserved({.nameSpace = "MigrationV1", .version = 2});
    EXPECT_TRUE(Contains(statements, "ALTER TABLE alpha RENAME TO Old_alpha"));
    EXPECT_EQ(RawDb(path).Int("SELECT number FROM _db_info WHERE name = 'db_version'"), 2);
}

TEST_F(DataManagerSchema, TableNamesFromTheFileAreQuoted) {
    // The table name contains a double quote, written twice inside the quoted SQL name.
    RawDb(path).Exec("CREATE TABLE \"odd\"\"name\" (a integer)");
    // No record type matches this table, so the migration drops it. That works only if the quote
    // inside the name is doubled again in the DROP statement.
    auto m = Open(path, {.nameSpace = "MigrationV2", .version = 2});
    EXPECT_FALSE(RawDb(path).HasTable("odd\"name"));
    EXPECT_TRUE(RawDb(path).HasTable("alpha"));
}

TEST_F(DataManagerSchema, UnregisteredRecordTypeIsAnUnknownDataType) {
    auto m = Open(path, {.nameSpace = "MigrationV2"});
    // The lookup fails on the type itself, and the message gives the bare struct name.
    EXPECT_EQ(datatest::MessageOf<DataManagerException>([&] { m->GetTableData<UnregisteredRecord>(); }),
              "Unknown data type 'UnregisteredRecord'");
}
