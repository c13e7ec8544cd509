// Folder of CSV files -> list of typed tables.
#include "tools/datac/folder_loader.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/datac/csv_reader.h"
#include "tools/datac/datac_error.h"

namespace datac {

namespace {

// Turns a folder into tables in one pass: the .csv paths are gathered and sorted, then each file
// name is checked as a table name, the whole text is read as raw bytes and handed through ParseCsv
// to BuildTable. The first fault throws, so the caller gets every table or none.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw DatacError(path.string() + ": cannot open file");
    std::ostringstream content;
    // For an empty file this sets the fail bit on `content`, not on `in`, so the result is an
    // empty string.
    content << in.rdbuf();
    if (in.bad()) throw DatacError(path.string() + ": cannot read file");
    return content.str();
}

}  // namespace

std::vector<Table> LoadFolder(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (!fs::is_directory(folder, error)) throw DatacError(folder + ": not a folder");
    std::vector<fs::path> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (entry.is_regular_file() && entry.path().extension() == ".csv") files.push_back(entry.path());
    }
    if (error) throw DatacError(folder + ": " + error.message());
    // Directory iteration has no defined order, so the sort makes the order of the tables
    // repeatable.
    std::sort(files.begin(), files.end());

    std::vector<Table> tables;
    std::map<std::string, std::string> namesSeen;  // lower-case table name -> file
    for (const fs::path& file : files) {
        const std::string fileName = file.string();
        const std::string tableName = file.stem().string();
        if (!IsIdentifier(tableName)) {
            throw DatacError(fileName + ": table name '" + tableName + "' is not a plain identifier");
        }
        // SQLite ignores case in table names, so Signs.csv and signs.csv would collide there. On a
        // clash emplace keeps the earlier entry, which the message then names.
        auto [it, inserted] = namesSeen.emplace(Lower(tableName), fileName);
        if (!inserted) throw DatacError(fileName + ": table name clashes with " + it->second);
        const std::string text = ReadFile(file);
        tables.push_back(BuildTable(tableName, ParseCsv(text, fileName), fileName));
    }
    return tables;
}

}  // namespace datac
