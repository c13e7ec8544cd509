// Every id column of the dictionary refers to an existing row, and every dictionary row has its texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

// Checks the links between tables that SQLite is not asked to enforce here. Two lists drive most
// of the work: kReferences describes id columns and the tables they point to, and kTextTables
// pairs dictionary tables with their text tables. Tests turn each entry into SQL and report what
// does not match, so covering a new column or table means adding an entry. The quest options and
// the crime texts have rules of their own.
struct Reference {
    const char* table;
    const char* column;
    const char* target;
    const char* targetColumn;
    const char* where;  // rows the column applies to
};

// The reference columns of the dictionary, listed one by one.
const Reference kReferences[] = {
    {"cars", "color", "car_colors", "id", "1"},
    {"cars", "car_type", "car_type", "id", "1"},
    {"car_driver", "car_type", "car_type", "id", "1"},
    {"levels", "newLevels", "newLevels", "id", "1"},
    {"levels", "rank", "ranks", "id", "1"},
    {"newLevels", "rank", "ranks", "id", "1"},
    {"newLevels", "police_car", "police_cars", "id", "1"},
    {"quests", "new_level", "newLevels", "id", "1"},
    {"quests", "fine_id", "fines", "id", "type = 1"},
    {"quests", "color_id", "car_colors", "id", "type = 2"},
    {"fines", "phrase_type", "driver_phrase", "type", "phrase_type > 0"},
};

TEST(ContentReferences, EveryReferenceColumnNamesAnExistingRow) {
    for (const Reference& r : kReferences) {
        // Selects the rows whose value has no match in the target. For quests.fine_id the
        // condition becomes (type = 1) AND fine_id NOT IN (SELECT id FROM "fines"). The
        // parentheses keep the entry's own condition whole when the second one is added.
        std::string sql = std::string("SELECT id, ") + r.column + " FROM \"" + r.table + "\" WHERE (" +
                          r.where + ") AND " + r.column + " NOT IN (SELECT " + r.targetColumn + " FROM \"" +
                          r.target + "\")";
        // A sound table returns no rows, and each row returned becomes its own failure naming the
        // id and the value.
        for (const auto& row : Dictionary().Rows(sql)) {
            ADD_FAILURE() << r.table << " row " << row[0] << ": " << r.column << " = " << row[1]
                          << " is not a " << r.target << "." << r.targetColumn;
        }
    }
}

TEST(ContentReferences, QuestOptionsAreSetOnlyForTheirKind) {
    // Kind 8 names a licence category (1 A, 2 B, 3 C, 4 D), the other options stay 0 where unused.
    EXPECT_TRUE(
        Dictionary().Ints("SELECT id FROM quests WHERE type = 8 AND car_type NOT BETWEEN 1 AND 4").empty());
    // Complements kReferences, which looks up fine_id only for type 1 and color_id only for type
    // 2; for the other types the value has to be 0.
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM quests WHERE type <> 1 AND fine_id <> 0").empty());
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM quests WHERE type <> 2 AND color_id <> 0").empty());
    // In quests, car_type is a licence category from 1 to 4 and not an id of the car_type table,
    // which is why kReferences does not list it.
    EXPECT_TRUE(Dictionary().Ints("SELECT id FROM quests WHERE type <> 8 AND car_type <> 0").empty());
}

struct TextTable {
    const char* dictionaryTable;
    const char* localizedTable;
};

// The names on the two sides can differ, as with fines and Fines or crossroad_scenes and
// crossroads_name, so each pair is spelled out.
const TextTable kTextTables[] = {
    {"cars", "cars"},
    {"car_colors", "car_colors"},
    {"driver_name", "driver_name"},
    {"driver_phrase", "driver_phrase"},
    {"fines", "Fines"},
    {"ranks", "Ranks"},
    {"police_cars", "police_cars"},
    {"scene_matching", "scene_matching"},
    {"crossroad_scenes", "crossroads_name"},
};

TEST(ContentReferences, LocalizedTablesHaveARowForEveryDictionaryRow) {
    for (const TextTable& t : kTextTables) {
        std::string dictionarySql = std::string("SELECT id FROM \"") + t.dictionaryTable + "\"";
        std::string l10nSql = std::string("SELECT id FROM \"") + t.localizedTable + "\"";
        // Comparing whole sets catches a text without a dictionary row as well as a dictionary row
        // without a text.
        EXPECT_EQ(Dictionary().IntSet(dictionarySql), L10n().IntSet(l10nSql))
            << t.dictionaryTable << " and its texts in " << t.localizedTable << " differ in their ids";
    }
}

TEST(ContentReferences, EveryCrimeNumberHasItsText) {
    // The dictionary has no crimes table to compare with, so the expected ids are written here.
    EXPECT_EQ(L10n().IntSet("SELECT id FROM crimes"), (std::set<int64_t>{1, 2, 3, 4, 5, 6, 7}));
}

}  // namespace
}  // namespace content_test
