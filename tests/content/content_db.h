// Read-only access to the built content databases, for the data checks.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace content_test {

// Path of a file the content build step writes, e.g. "dictionary.bytes".
std::string BuiltDataFile(const std::string& name);

class ContentDb {
public:
    explicit ContentDb(const std::string& path);
    ~ContentDb();
    ContentDb(const ContentDb&) = delete;
    ContentDb& operator=(const ContentDb&) = delete;

    // All rows of a query, every value as text (NULL as an empty text). Fails the test on an SQL error.
    std::vector<std::vector<std::string>> Rows(const std::string& sql) const;
    std::vector<int64_t> Ints(const std::string& sql) const;  // first column of every row
    std::set<int64_t> IntSet(const std::string& sql) const;   // the same, as a set
    std::vector<std::string> Texts(const std::string& sql) const;
    int64_t Int(const std::string& sql) const;  // first column of the first row
    // "name:type" of every column, in table order; empty when there is no such table.
    std::vector<std::string> Columns(const std::string& table) const;
    std::vector<std::string> TableNames() const;

private:
    sqlite3* db_ = nullptr;
};

// The shipped databases, opened once per test program.
const ContentDb& Dictionary();
const ContentDb& L10n();

}  // namespace content_test
