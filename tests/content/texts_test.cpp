// The localized texts: both languages complete, and every interface key the game's code asks for.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

// Queries the localization database through L10n() and checks the rows it returns. The tables
// listed here are walked twice, once for text in both languages and once for Cyrillic letters in
// the Russian column. The Generic table is also checked by key: against the keys the code asks
// for, and against those whose text must hold a placeholder. The tests only read and share no
// state but these lists, so their order is free. A new table or key is covered only after it is
// added to its list.
const char* const kLocalizedTables[] = {
    "Generic",     "cars",           "car_colors",      "driver_name", "driver_phrase", "Fines",    "Ranks",
    "police_cars", "scene_matching", "crossroads_name", "crimes",      "cargo_name",    "Countries"};

// Keys that the game's code looks up itself (the scenes add their own on the display components).
// clang-format off
const char* const kCodeKeys[] = {
    "allowed", "denied", "cars_checking_number", "check_number", "failed", "fines_number",
    "help_1", "help_2", "help_3", "help_4", "help_5", "help_6", "help_7", "help_8",
    "km", "kmh", "level_req", "male", "female", "sex", "matching", "unmatching", "mis_complitish", "player",
    "push_title", "push_text", "push_reminder_text", "progress_not_saved",
    "quest_type_1", "quest_type_2", "quest_type_3", "quest_type_4", "quest_type_5",
    "quest_type_6", "quest_type_7", "quest_type_8", "quest_type_9", "quest_type_10",
    "rank", "sec", "until", "violator_released", "yes", "no", "legal_search_found", "legal_search_notfound",
    "you_managed_to_find_all_violations", "youre_wrecked_desc", "youre_wrecked_desc2"};
// clang-format on

// Texts into which the code puts a value at "@@1".
const char* const kKeysWithPlaceholder[] = {"cars_checking_number", "level_req", "quest_type_2",
                                            "youre_wrecked_desc", "youre_wrecked_desc2"};

// One lead byte in that range is enough, so mixed text such as "VIN номер" passes. Writing the
// bound as i + 1 < size() keeps an empty string out of the loop, where size() - 1 would wrap
// round.
bool HasCyrillic(const std::string& text) {
    // Cyrillic letters U+0400..U+04FF are encoded as 0xD0..0xD3 followed by a continuation byte.
    for (size_t i = 0; i + 1 < text.size(); ++i) {
        // Plain char may be signed, and 0xD0 would then be -48 and fail the range test.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xD0 && c <= 0xD3) return true;
    }
    return false;
}

// An empty string counts as blank too, because the search finds nothing in it and gives npos.
bool Blank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

TEST(ContentTexts, EveryRowHasEnglishAndRussian) {
    for (const char* table : kLocalizedTables) {
        auto rows = L10n().Rows(std::string("SELECT id, English, Russian FROM \"") + table + "\"");
        // Without this an empty table would pass, since the loop below would have no rows to
        // check.
        EXPECT_FALSE(rows.empty()) << table;
        for (const auto& row : rows) {
            EXPECT_FALSE(Blank(row[1])) << table << " " << row[0] << ": no English text";
            EXPECT_FALSE(Blank(row[2])) << table << " " << row[0] << ": no Russian text";
        }
    }
}

TEST(ContentTexts, RussianTextsAreWrittenInCyrillic) {
    const std::set<std::string> latinInRussianToo = {"doc_vin"};  // "VIN" is written the same in Russian
    for (const char* table : kLocalizedTables) {
        bool generic = std::string(table) == "Generic";
        // Tables other than Generic select an empty constant as the third column, so row[2] can be
        // read for each table.
        std::string sql =
            std::string("SELECT id, Russian, ") + (generic ? "key" : "''") + " FROM \"" + table + "\"";
        for (const auto& row : L10n().Rows(sql)) {
            if (generic && latinInRussianToo.count(row[2])) continue;
            EXPECT_TRUE(HasCyrillic(row[1]))
                << table << " " << row[0] << " " << row[2] << ": '" << row[1] << "'";
        }
    }
}

TEST(ContentTexts, GenericKeysAreUniqueAndCoverTheCode) {
    std::set<std::string> keys;
    for (const std::string& key : L10n().Texts("SELECT key FROM Generic")) {
        EXPECT_FALSE(Blank(key)) << "a Generic row without key";
        // insert() gives false in second when the key is already in the set, which is how a
        // duplicate shows.
        EXPECT_TRUE(keys.insert(key).second) << "key '" << key << "' is used twice";
    }
    // Checked one way only: Generic may hold keys that are not in the list.
    for (const char* key : kCodeKeys)
        EXPECT_TRUE(keys.count(key)) << "no Generic row with key '" << key << "'";
}

TEST(ContentTexts, PlaceholderTextsHaveTheirPlaceholder) {
    for (const char* key : kKeysWithPlaceholder) {
        auto rows =
            L10n().Rows(std::string("SELECT English, Russian FROM Generic WHERE key = '") + key + "'");
        // Stops the test here, because rows[0] is read next and must exist.
        ASSERT_EQ(rows.size(), 1u) << key;
        EXPECT_NE(rows[0][0].find("@@1"), std::string::npos) << key << " (English)";
        EXPECT_NE(rows[0][1].find("@@1"), std::string::npos) << key << " (Russian)";
    }
}

TEST(ContentTexts, DocumentsHaveCargoAndCountriesToChooseFrom) {
    EXPECT_GE(L10n().Int("SELECT count(*) FROM cargo_name"), 5);
    EXPECT_GE(L10n().Int("SELECT count(*) FROM Countries"), 5);
}

}  // namespace
}  // namespace content_test
