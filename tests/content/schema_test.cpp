// The shipped databases hold exactly the tables and columns (names, order, types) the game's records read.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

using Columns = std::vector<std::string>;

// Holds the expected shape of both databases and compares it with the built files. Columns are
// written as "name:type", the form ContentDb::Columns returns, so a renamed, moved or retyped
// column shows up as a plain list difference. The dictionary tables are listed one by one, while
// the text tables share a layout built by LocalizedColumns. Each schema test also compares the
// full list of table names, so an extra table fails like a missing one. Primary keys and the empty
// metrics database are checked separately.
const std::map<std::string, Columns>& DictionaryTables() {
    // Built on the first call and then shared by reference. The map sorts the tables by name, so
    // their order in this list is free, but the order inside each column list is part of the
    // check.
    static const std::map<std::string, Columns> tables = {
        {"cars",
         {"id:integer", "model:varchar", "color:integer", "min_year:integer", "max_year:integer",
          "car_type:integer", "prefab:varchar", "speed:integer", "crush_price:integer"}},
        {"car_type",
         {"id:integer", "form:varchar", "name:varchar", "cam_fine:integer", "escape_rate:integer",
          "speed_fine_min:integer", "speed_fine_max:integer", "speed_fine_rate:integer", "type:integer"}},
        {"car_colors", {"id:integer", "name:varchar", "code:varchar"}},
        {"car_driver",
         {"id:integer", "car_type:integer", "pic:varchar", "sex:integer", "nationality:integer"}},
        {"driver_name", {"id:integer", "name_type:integer", "sex:integer", "nationality:integer"}},
        {"fines",
         {"id:integer", "type:integer", "cost:integer", "pic:varchar", "comment:varchar",
          "phrase_type:integer", "is_camera:integer", "chance:integer", "arrest:integer", "is_search:integer",
          "is_docs:integer", "is_car:integer", "is_moto:integer", "is_taxi:integer", "is_truck:integer"}},
        {"driver_phrase", {"id:integer", "type:integer", "sex:integer"}},
        {"scene_matching",
         {"id:integer", "patrol_scene:varchar", "chase_scene:varchar", "base_speed:integer"}},
        {"levels",
         {"id:integer", "car_stops:integer", "fines_number:integer", "pic:varchar", "rank:integer",
          "xp:integer", "threestars_xp:integer", "driver_check_number:integer", "road_signs_numb:integer",
          "traffic_light:integer", "newLevels:integer"}},
        {"newLevels",
         {"id:integer", "car_stops:integer", "pic:varchar", "driver_check_number:integer", "rank:integer",
          "bonus:integer", "police_car:integer"}},
        {"ranks", {"id:integer", "straps:varchar", "name:varchar"}},
        {"police_cars",
         {"id:integer", "player_level:integer", "prefab:varchar", "max_speed:integer", "overtake:integer",
          "country:varchar", "name:varchar", "moving_speed:integer", "ammo:integer",
          "acceleration_speed:integer"}},
        {"max_speed_upgrade", {"id:integer", "speed:integer", "price:integer"}},
        {"car_overtake_upgrade", {"id:integer", "overtake:integer", "price:integer"}},
        {"following_radar_upgrade", {"id:integer", "car_per_min:integer", "price:integer"}},
        {"opposite_dir_radar_upgrade", {"id:integer", "car_per_min:integer", "price:integer"}},
        {"following_camera_upgrade", {"id:integer", "car_per_min:integer", "price:integer"}},
        {"opposite_dir_camera_upgrade", {"id:integer", "car_per_min:integer", "price:integer"}},
        {"ammo_price", {"id:integer", "price:integer"}},
        {"quests",
         {"id:integer", "type:integer", "number:integer", "fine_id:integer", "color_id:integer",
          "car_type:integer", "new_level:integer"}},
        {"crossroad_scenes", {"id:integer", "prefab:varchar", "car_number:integer"}},
    };
    return tables;
}

// Builds the layout of a text table: id, one varchar column per language and, if asked, a closing
// key column. With the 43 names below that makes 44 columns, or 45 with the key.
Columns LocalizedColumns(bool withKey) {
    Columns columns = {"id:integer"};
    // The order is that of the database columns and is not fully alphabetical: the two later
    // Chinese entries and Unknown follow Vietnamese. Sorting the list would break the comparison.
    for (const char* language : {"Afrikaans",
                                 "Arabic",
                                 "Basque",
                                 "Belarusian",
                                 "Bulgarian",
                                 "Catalan",
                                 "Chinese",
                                 "Czech",
                                 "Danish",
                                 "Dutch",
                                 "English",
                                 "Estonian",
                                 "Faroese",
                                 "Finnish",
                                 "French",
                                 "German",
                                 "Greek",
                                 "Hebrew",
                                 "Hungarian",
                                 "Icelandic",
                                 "Indonesian",
                                 "Italian",
                                 "Japanese",
                                 "Korean",
                                 "Latvian",
                                 "Lithuanian",
                                 "Norwegian",
                                 "Polish",
                                 "Portuguese",
                                 "Romanian",
                                 "Russian",
                                 "SerboCroatian",
                                 "Slovak",
                                 "Slovenian",
                                 "Spanish",
                                 "Swedish",
                                 "Thai",
                                 "Turkish",
                                 "Ukrainian",
                                 "Vietnamese",
                                 "ChineseSimplified",
                                 "ChineseTraditional",
                                 "Unknown"}) {
        columns.push_back(std::string(language) + ":varchar");
    }
    // The key column comes after all languages, since the comparison depends on position.
    if (withKey) columns.push_back("key:varchar");
    return columns;
}

// Every table the text database may hold. Adding one to the database means adding it here too, or
// the comparison of names fails.
const std::vector<std::string> kLocalizedTables = {
    "Generic",     "cars",           "car_colors",      "driver_name", "driver_phrase", "Fines",    "Ranks",
    "police_cars", "scene_matching", "crossroads_name", "crimes",      "cargo_name",    "Countries"};

TEST(ContentSchema, DictionaryHasEveryTableWithItsColumnsInOrder) {
    std::vector<std::string> expectedNames;
    for (const auto& [name, columns] : DictionaryTables()) {
        expectedNames.push_back(name);
        // A table that does not exist gives an empty column list, so it fails here with its name
        // as well as in the comparison of names below.
        EXPECT_EQ(Dictionary().Columns(name), columns) << "table " << name;
    }
    // This list comes from the database itself, so it also reveals tables that the loop above did
    // not ask about. Sorting both sides the same way makes the comparison independent of the order
    // in which either was produced.
    std::vector<std::string> names = Dictionary().TableNames();
    std::sort(names.begin(), names.end());
    std::sort(expectedNames.begin(), expectedNames.end());
    EXPECT_EQ(names, expectedNames);
}

TEST(ContentSchema, LocalizedTablesHaveOneTextColumnPerLanguage) {
    for (const std::string& table : kLocalizedTables) {
        // Generic is the one table expected to have the key column; in any other table an extra
        // key column is a failure.
        EXPECT_EQ(L10n().Columns(table), LocalizedColumns(table == "Generic")) << "table " << table;
    }
    std::vector<std::string> names = L10n().TableNames();
    // A copy is sorted because the constant is in no particular order. The sort goes by character
    // code, so capitals come first: Countries, Fines, Generic and Ranks stand before car_colors.
    std::vector<std::string> expected = kLocalizedTables;
    std::sort(names.begin(), names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

// The column lists above say "id:integer" whether or not id is a key, so the key needs this check
// of its own.
TEST(ContentSchema, IdIsThePrimaryKeyOfEveryTable) {
    // The list holds pointers because ContentDb cannot be copied. Both objects are static in their
    // accessors, so the pointers stay valid through the loop.
    for (const ContentDb* db : {&Dictionary(), &L10n()}) {
        for (const std::string& table : db->TableNames()) {
            auto info = db->Rows("PRAGMA table_info(\"" + table + "\")");
            // Guards the indexing below: a failed query returns no rows, and info[0] would then
            // read past the end.
            ASSERT_FALSE(info.empty()) << table;
            // Index 1 is the name and index 5 the position in the primary key, so together the two
            // checks require the first column to be id and to be the first column of the key.
            EXPECT_EQ(info[0][1], "id") << table;
            EXPECT_EQ(info[0][5], "1") << table << ": id is not the primary key";
        }
    }
}

TEST(ContentSchema, ProgressTemplateIsAnEmptyDatabase) {
    // Opened for this test alone and closed at its end, unlike the two shared databases. If the
    // file is absent, the constructor throws and GoogleTest reports the test as failed.
    ContentDb metrics(BuiltDataFile("metrics.bytes"));
    // This query is also the first real read of the file, because SQLite does not look at the
    // content on opening. A file that is not a database therefore fails here, through the error
    // report in Rows, even though the list comes back empty.
    EXPECT_TRUE(metrics.TableNames().empty());
}

}  // namespace
}  // namespace content_test
