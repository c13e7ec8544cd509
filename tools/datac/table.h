// One CSV table turned into typed columns and typed rows, ready to be written to SQLite.
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "tools/datac/csv_reader.h"

namespace datac {

enum class ColumnType { Integer, Varchar, Float };

struct Column {
    std::string name;
    ColumnType type = ColumnType::Varchar;
};

using Value = std::variant<int64_t, double, std::string>;

struct Row {
    int line = 0;  // line of the CSV record, for messages
    std::vector<Value> values;
};

struct Table {
    std::string name;
    std::vector<Column> columns;  // the first column is always `id` of type integer
    std::vector<Row> rows;
};

// SQLite type name of a column type: "integer", "varchar" or "float".
const char* SqlTypeName(ColumnType type);

// True for names made of ASCII letters, digits and underscores that do not start with a digit.
bool IsIdentifier(const std::string& name);
// The text in lower case (ASCII letters only), for comparing names without regard to case.
std::string Lower(std::string text);

// Builds a table from the records of `fileName`. The first record is the header, "name:type" per
// column, with `id:integer` first. Every further record must have one field per column; integer
// fields hold a 32-bit whole number, float fields a finite number, and ids are unique.
// Throws DatacError naming file and line on the first fault.
Table BuildTable(const std::string& tableName, const std::vector<CsvRecord>& records,
                 const std::string& fileName);

}  // namespace datac
