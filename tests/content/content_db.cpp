// Read-only SQLite helper of the data checks.
#include "tests/content/content_db.h"

#include <gtest/gtest.h>

#include <cctype>
#include <stdexcept>

namespace content_test {

// Opens SQLite files read-only and turns query results into plain C++ values. Rows does the
// preparing, stepping and finalizing; the other query methods go through it and reshape its text
// rows, so an SQL error shows up as a test failure while the caller gets whatever rows were read
// so far. A database that cannot be opened throws from the constructor instead. The two accessors
// at the end keep one connection each, opened on first use.
std::string BuiltDataFile(const std::string& name) {
    return std::string(ROADWATCH_BUILT_CONTENT_DIR) + "/data/" + name;
}

ContentDb::ContentDb(const std::string& path) {
    if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        // SQLite usually hands back a handle even when opening fails, and it still has to be
        // closed. The message is copied first because it belongs to the handle, and the destructor
        // does not run after a throwing constructor.
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + message);
    }
}

ContentDb::~ContentDb() {
    sqlite3_close(db_);
}

std::vector<std::vector<std::string>> ContentDb::Rows(const std::string& sql) const {
    std::vector<std::vector<std::string>> rows;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
        return rows;
    }
    int result;
    while ((result = sqlite3_step(statement)) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(statement); ++c) {
            const unsigned char* text = sqlite3_column_text(statement, c);
            // The text pointer is only good until the next step, so it is copied here.
            row.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
        }
        rows.push_back(std::move(row));
    }
    if (result != SQLITE_DONE) ADD_FAILURE() << sqlite3_errmsg(db_) << " in: " << sql;
    sqlite3_finalize(statement);
    return rows;
}

std::vector<int64_t> ContentDb::Ints(const std::string& sql) const {
    std::vector<int64_t> values;
    // NULL and empty text become 0; text that does not start with a number makes std::stoll throw.
    for (const auto& row : Rows(sql))
        values.push_back(row.empty() || row[0].empty() ? 0 : std::stoll(row[0]));
    return values;
}

std::set<int64_t> ContentDb::IntSet(const std::string& sql) const {
    std::vector<int64_t> values = Ints(sql);
    return {values.begin(), values.end()};
}

std::vector<std::string> ContentDb::Texts(const std::string& sql) const {
    std::vector<std::string> values;
    for (const auto& row : Rows(sql)) values.push_back(row.empty() ? "" : row[0]);
    return values;
}

int64_t ContentDb::Int(const std::string& sql) const {
    std::vector<int64_t> values = Ints(sql);
    return values.empty() ? 0 : values.front();
}

std::vector<std::string> ContentDb::Columns(const std::string& table) const {
    std::vector<std::string> columns;
    // In table_info, index 1 is the column name and index 2 its declared type, so id INTEGER
    // becomes "id:integer".
    for (const auto& row : Rows("PRAGMA table_info(\"" + table + "\")")) {
        std::string type = row[2];  // SQLite reports the standard names in capitals ("INTEGER")
        for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        columns.push_back(row[1] + ":" + type);
    }
    return columns;
}

std::vector<std::string> ContentDb::TableNames() const {
    return Texts("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name");
}

const ContentDb& Dictionary() {
    static const ContentDb db(BuiltDataFile("dictionary.bytes"));
    return db;
}

const ContentDb& L10n() {
    static const ContentDb db(BuiltDataFile("l10n.bytes"));
    return db;
}

}  // namespace content_test
