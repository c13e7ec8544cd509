// Typed row reads and writes of the database manager: id rules, the cache kept in step, the
// error texts and the read-only refusals.
#include <gtest/gtest.h>

#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/MetricsTypes.h"
#include "tests/data/DataTestSupport.h"

using datatest::MessageOf;
using datatest::Open;
using datatest::RawDb;
using MetricsTypes::stats;

namespace {

// An id of 0 means "none yet": the add methods then pick one, while the update and single-row
// delete methods refuse the row. The money value serves as a label that tells the rows of a test
// apart.
std::shared_ptr<stats> Stat(int money, int id = 0) {
    auto s = std::make_shared<stats>();
    s->id = id;
    s->money = money;
    return s;
}

// Keeps the order of the list it is given and does not sort, so a comparison with it also checks
// the position of each row in the cache.
std::vector<int> Ids(const DataManager::Rows<stats>& rows) {
    std::vector<int> out;
    for (auto& r : rows) out.push_back(r->id);
    return out;
}

// Every case runs on an uncached and on a cached manager.
class DataManagerRows : public ::testing::TestWithParam<bool> {
protected:
    // Members are destroyed in reverse order, so the manager in m goes first and the folder
    // holding its file last. Keep dir, path and m in this order, since each initializer also uses
    // the one before it.
    datatest::TempDir dir;
    std::string path = dir.File("metrics.bytes");
    std::unique_ptr<DataManager> m = Open(path, {.nameSpace = "MetricsTypes", .caching = GetParam()});

    // Reads the file over a separate connection, so a row that exists only in the manager's cache
    // does not show up here.
    std::vector<int> StoredIds() {
        std::vector<int> out;
        for (auto& id : RawDb(path).Column("SELECT id FROM stats ORDER BY id")) out.push_back(std::stoi(id));
        return out;
    }
    // The value comes back as text, which is why the tests compare it with strings such as "22".
    std::string StoredMoney(int id) {
        return RawDb(path).Text("SELECT money FROM stats WHERE id = " + std::to_string(id));
    }
};

}  // namespace

// Ids count up from the highest stored one and leave gaps alone: after 1, 2 and an explicit 10,
// the next row gets 11, not 3.
TEST_P(DataManagerRows, AddRowDataGivesIdsAfterTheHighest) {
    EXPECT_EQ(m->GetLastID<stats>(), 0);
    auto first = Stat(10);
    EXPECT_EQ(m->AddRowData(first), 1);
    // The new id is written into the caller's record as well as returned.
    EXPECT_EQ(first->id, 1);
    EXPECT_EQ(m->AddRowData(Stat(20)), 2);
    auto own = Stat(30, 10);
    EXPECT_EQ(m->AddRowData(own), 2);  // keeps its id; the result is the highest id before
    EXPECT_EQ(own->id, 10);
    EXPECT_EQ(m->AddRowData(Stat(40)), 11);
    EXPECT_EQ(m->GetLastID<stats>(), 11);
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 10, 11}));
    EXPECT_EQ(Ids(m->GetTableData<stats>()), (std::vector<int>{1, 2, 10, 11}));
    EXPECT_EQ(m->GetRowData<stats>(10)->money, 30);
}

TEST_P(DataManagerRows, AddTableDataAssignsConsecutiveIdsInOneBatch) {
    m->AddTableData<stats>({Stat(1), Stat(2)});
    // The rows without an id get 3 and 4, and the middle one keeps 50. The result is the last
    // assigned id, 4, not the highest one in the table.
    EXPECT_EQ(m->AddTableData<stats>({Stat(3), Stat(4, 50), Stat(5)}), 4);
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 3, 4, 50}));
    // The cache takes a batch as one range at (last assigned id - number of rows): here 1.
    if (GetParam()) {
        // The three rows went in together at index 1 of the list {1, 2}, which pushed row 2 to the
        // end. Cached order is therefore not id order after such a batch.
        EXPECT_EQ(Ids(m->GetTableData<stats>()), (std::vector<int>{1, 3, 50, 4, 2}));
    }
    // Past the end of the list (ids with gaps) the range is appended.
    EXPECT_EQ(m->AddTableData<stats>({Stat(6), Stat(7)}), 52);
    // The highest id was 50, so the two rows got 51 and 52. Their cache index would be 52 - 2 =
    // 50, beyond the five rows in the list, hence the append.
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 3, 4, 50, 51, 52}));
    auto rows = m->GetTableData<stats>();
    ASSERT_EQ(rows.size(), 7u);
    if (GetParam()) {
        EXPECT_EQ(Ids(rows), (std::vector<int>{1, 3, 50, 4, 2, 51, 52}));
    }
}

TEST_P(DataManagerRows, FailedBatchWritesNothing) {
    m->AddRowData(Stat(1));
    // The first row is fine on its own and would get id 2. The clash of the second one with the
    // primary key has to undo it too, so the batch is all or nothing.
    EXPECT_THROW(m->AddTableData<stats>({Stat(2), Stat(3, 1)}), data::SqliteError);  // id 1 is taken
    EXPECT_EQ(StoredIds(), (std::vector<int>{1}));
    EXPECT_EQ(m->GetTableData<stats>().size(), 1u);
}

// Updates find their row by id and never insert. A missing id is an error, but an id that matches
// no row passes silently.
TEST_P(DataManagerRows, UpdateRowDataNeedsAnIdAndKeepsCachePositions) {
    m->AddTableData<stats>({Stat(1), Stat(2), Stat(3)});
    EXPECT_EQ(MessageOf<DataManagerException>([&] { m->UpdateRowData(Stat(99)); }),
              "Row data must have ID for updating");
    EXPECT_EQ(m->GetTableData<stats>().size(), 3u);

    m->UpdateRowData(Stat(22, 2));
    EXPECT_EQ(StoredMoney(2), "22");
    EXPECT_EQ(m->GetRowData<stats>(2)->money, 22);
    // The changed row stays at its old place in the list instead of moving to the end.
    EXPECT_EQ(Ids(m->GetTableData<stats>()), (std::vector<int>{1, 2, 3}));

    m->UpdateRowData(Stat(7, 40));  // no such row: nothing stored, nothing cached
    bool exists = true;
    // This overload reports a missing row through the flag and a null result, where the one
    // without the flag throws.
    EXPECT_EQ(m->GetRowData<stats>(40, exists), nullptr);
    EXPECT_FALSE(exists);

    // The second row has no id. Unlike an add batch, this one is not undone: row 1 is already
    // written when the error comes, and row 3 is not reached and keeps its old value.
    EXPECT_EQ(MessageOf<DataManagerException>([&] {
                  m->UpdateTableData<stats>({Stat(11, 1), Stat(0), Stat(33, 3)});
              }),
              "Row data must have ID for updating");
    EXPECT_EQ(StoredMoney(1), "11");
    EXPECT_EQ(StoredMoney(3), "3");
}

TEST_P(DataManagerRows, DeletesByIdKeepTheCacheInStep) {
    m->AddTableData<stats>({Stat(1), Stat(2), Stat(3), Stat(4)});
    EXPECT_EQ(MessageOf<DataManagerException>([&] { m->DeleteRowData(*Stat(5)); }),
              "Row data must have ID for deleting");
    EXPECT_EQ(MessageOf<DataManagerException>([&] {
                  m->DeleteTableData<stats>({Stat(5, 1), Stat(0)});
              }),
              "Row data must have ID for deleting");
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 2, 3, 4}));  // checked before anything is deleted

    // Deletes through a record and, on the next line, through a bare id; both must remove the row
    // from the table and from the cached list.
    m->DeleteRowData(m->GetRowData<stats>(2));
    m->DeleteRowData<stats>(4);
    EXPECT_EQ(StoredIds(), (std::vector<int>{1, 3}));
    // In a list of ids a 0 is no error, unlike a record without an id: it matches nothing, and row
    // 3 is still deleted.
    m->DeleteTableData<stats>(std::vector<int>{0, 3});
    EXPECT_EQ(StoredIds(), (std::vector<int>{1}));
    EXPECT_EQ(Ids(m->GetTableData<stats>()), (std::vector<int>{1}));
}

TEST_P(DataManagerRows, MissingRowErrors) {
    m->AddRowData(Stat(1));
    // Caught by hand because the test needs the row id carried by the exception as well as its
    // text.
    try {
        m->GetRowData<stats>(7);
        FAIL() << "no error";
    } catch (const DataManagerException& e) {
        EXPECT_STREQ(e.what(), "No row with ID 7 in table stats");
        EXPECT_EQ(e.rowID, GetParam() ? 0 : 7);  // a cache miss carries no row id
    }
    // Starts as true so that the check below proves the call cleared it.
    bool exists = true;
    EXPECT_EQ(m->GetRowData<stats>(7, exists), nullptr);
    EXPECT_FALSE(exists);
    EXPECT_NE(m->GetRowData<stats>(1, exists), nullptr);
    EXPECT_TRUE(exists);
}

TEST_P(DataManagerRows, FindAndFindAllSearchTheTable) {
    m->AddTableData<stats>({Stat(5), Stat(50), Stat(500)});
    // Rows 2 and 3 both match; Find returns the first of them, and null when nothing matches.
    EXPECT_EQ(m->Find<stats>([](const stats& s) { return s.money > 10; })->id, 2);
    EXPECT_EQ(m->Find<stats>([](const stats& s) { return s.money > 1000; }), nullptr);
    EXPECT_EQ(Ids(m->FindAll<stats>([](const stats& s) { return s.money > 10; })), (std::vector<int>{2, 3}));
}

// Bool() supplies false and true, so each case above runs once without and once with the cache.
INSTANTIATE_TEST_SUITE_P(CachingOffAndOn, DataManagerRows, ::testing::Bool());

TEST(DataManagerCache, ReturnedRecordsAreTheCachedOnes) {
    datatest::TempDir dir;
    const std::string path = dir.File("metrics.bytes");
    auto m = Open(path, {.nameSpace = "MetricsTypes", .caching = true});
    m->AddTableData<stats>({Stat(1), Stat(2)});
    auto row = m->GetTableData<stats>()[1];
    // Compares pointers, not contents: both calls hand out the same shared object.
    EXPECT_EQ(m->GetRowData<stats>(2), row);
    row->money = 999;  // changes the cache, not the database
    EXPECT_EQ(m->GetRowData<stats>(2)->money, 999);
    EXPECT_EQ(RawDb(path).Text("SELECT money FROM stats WHERE id = 2"), "2");
    // On a hit the index is the position in the cached list, so row 2 is at 1. On a miss it is set
    // to 0, which is also a valid position, so callers must test the returned pointer and not the
    // index.
    int index = -1;
    EXPECT_EQ(m->GetRowFromCache<stats>(2, index), row);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(m->GetRowFromCache<stats>(9, index), nullptr);
    EXPECT_EQ(index, 0);

    // Rows changed behind the manager's back are not seen through the cache, even after a reset.
    RawDb(path).Exec("INSERT INTO stats (id, money) VALUES (3, 3)");
    m->ResetDataTableCache<stats>();
    EXPECT_EQ(m->GetTableData<stats>().size(), 2u);
}

TEST(DataManagerCache, DictionaryIsCachedAtSetUp) {
    datatest::TempDir dir;
    const std::string path = dir.File("dictionary.bytes");
    {
        // The block closes the writing manager before the read-only one opens the file.
        auto writer = Open(path, {.nameSpace = "DictTypes"});
        auto car = std::make_shared<DictTypes::cars>();
        car->prefab = "sedan";
        writer->AddRowData(car);
    }
    auto dictionary = Open(path, {.nameSpace = "DictTypes", .readOnly = true, .caching = true});
    EXPECT_TRUE(dictionary->HasCacheList("cars"));
    // Empties the table after set-up, so a row that is still found can only come from the cache.
    // It also makes the last check telling: the file has no rows left, while the cached list still
    // has one.
    RawDb(path).Exec("DELETE FROM cars");
    EXPECT_EQ(dictionary->GetRowData<DictTypes::cars>(1)->prefab, "sedan");
    // A record of another group that shares the table name is read from the file, never from
    // this manager's cache.
    EXPECT_TRUE(dictionary->GetTableData<L10nTypes::cars>().empty());
}

TEST(DataManagerReadOnly, EveryWriteIsRefusedBeforeTouchingAnything) {
    datatest::TempDir dir;
    const std::string path = dir.File("metrics.bytes");
    // The temporary manager creates the file with one row and one variable, and is closed at the
    // end of this statement.
    Open(path, {.nameSpace = "MetricsTypes", .variables = {{"money", 1, ""}}})->AddRowData(Stat(5));
    auto m = Open(path, {.nameSpace = "MetricsTypes", .readOnly = true, .caching = true});
    auto row = m->GetRowData<stats>(1);
    // Some entries would fail for another reason too, such as an update or delete with id 0.
    // Getting the read-only text for them shows that this check comes before the id check.
    const std::vector<std::pair<const char*, std::function<void()>>> writes = {
        {"AddRowData", [&] { m->AddRowData(Stat(1)); }},
        {"AddTableData", [&] { m->AddTableData<stats>({Stat(1)}); }},
        {"UpdateRowData", [&] { m->UpdateRowData(Stat(0)); }},
        {"UpdateTableData", [&] { m->UpdateTableData<stats>({Stat(2, 1)}); }},
        {"DeleteRowData(row)", [&] { m->DeleteRowData(*row); }},
        {"DeleteRowData(id)", [&] { m->DeleteRowData<stats>(0); }},
        {"DeleteTableData(rows)", [&] { m->DeleteTableData<stats>({row}); }},
        {"DeleteTableData(ids)", [&] { m->DeleteTableData<stats>(std::vector<int>{1}); }},
        {"SetVariable", [&] { m->SetVariable("money", 2); }},
        {"SetVariable(record)", [&] { m->SetVariable(m->GetVariable("money")); }},
    };
    for (const auto& [label, write] : writes) {
        SCOPED_TRACE(label);
        EXPECT_EQ(MessageOf<DataManagerException>(write), "Database is readable only");
    }
    // Neither the file nor the cache may have changed: the one row is still id 1 with money 5, and
    // the variable is still 1.
    RawDb db(path);
    EXPECT_EQ(db.Text("SELECT id || ':' || money FROM stats"), "1:5");
    EXPECT_EQ(db.Int("SELECT count(*) FROM stats"), 1);
    EXPECT_EQ(m->GetTableData<stats>().size(), 1u);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'money'"), 1);
}
