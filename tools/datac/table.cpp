// Typed tables from CSV records: header parsing and value checks.
#include "tools/datac/table.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>

#include "tools/datac/datac_error.h"

namespace datac {

namespace {

// Checks CSV records against their typed header and turns them into a Table. BuildTable drives the
// work: ParseHeader settles the columns, then ParseValue sends each field to the parser for its
// column's type, so header faults surface before any data row is looked at. Each fault throws
// DatacError with file and line, so a half-filled table never gets out. Lower and IsIdentifier
// also serve the folder loader's checks of table names.
Column ParseColumn(const std::string& field, const std::string& file, int line) {
    size_t colon = field.find(':');
    if (colon == std::string::npos) {
        throw DatacError::At(file, line, "header field '" + field + "' has no type (write name:type)");
    }
    Column column;
    column.name = field.substr(0, colon);
    // The first colon splits the field, so "a:b:integer" gives the type "b:integer", which is
    // refused below as unknown.
    std::string type = field.substr(colon + 1);
    if (!IsIdentifier(column.name)) {
        throw DatacError::At(file, line, "column name '" + column.name + "' is not a plain identifier");
    }
    if (type == "integer") {
        column.type = ColumnType::Integer;
    } else if (type == "varchar") {
        column.type = ColumnType::Varchar;
    } else if (type == "float") {
        column.type = ColumnType::Float;
    } else {
        throw DatacError::At(
            file, line,
            "column '" + column.name + "' has unknown type '" + type + "' (use integer, varchar or float)");
    }
    return column;
}

std::vector<Column> ParseHeader(const CsvRecord& header, const std::string& file) {
    std::vector<Column> columns;
    std::map<std::string, bool> seen;
    for (const std::string& field : header.fields) {
        Column column = ParseColumn(field, file, header.line);
        // Compared in lower case because SQLite takes Speed and speed for the same column.
        if (!seen.emplace(Lower(column.name), true).second) {
            throw DatacError::At(file, header.line, "column '" + column.name + "' appears twice");
        }
        columns.push_back(column);
    }
    // Needs a header with at least one field, as front() has no meaning on an empty list. The
    // comparison is exact, so "ID:integer" is refused.
    if (columns.front().name != "id" || columns.front().type != ColumnType::Integer) {
        throw DatacError::At(file, header.line, "the first column must be id:integer");
    }
    return columns;
}

// Checks sign and digits by hand, because strtoll alone would skip leading blanks and stop quietly
// at the "x" of "12x". "+7" gives 7, while an empty field or a lone "-" has no digit after `start`
// and fails.
Value ParseInteger(const std::string& text, const Column& column, const std::string& file, int line) {
    size_t start = (!text.empty() && (text[0] == '-' || text[0] == '+')) ? 1 : 0;
    bool digits = text.size() > start;
    for (size_t i = start; i < text.size(); ++i)
        digits = digits && std::isdigit(static_cast<unsigned char>(text[i]));
    if (!digits) {
        throw DatacError::At(file, line, "column '" + column.name + "' needs an integer, got '" + text + "'");
    }
    // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
    // otherwise refuse a good number.
    errno = 0;
    long long value = std::strtoll(text.c_str(), nullptr, 10);
    // 2147483647 passes and 2147483648 does not; text too long even for a long long is caught by
    // ERANGE.
    if (errno == ERANGE || value < std::numeric_limits<int32_t>::min() ||
        value > std::numeric_limits<int32_t>::max()) {
        throw DatacError::At(file, line,
                             "column '" + column.name + "' value " + text + " does not fit a 32-bit integer");
    }
    return static_cast<int64_t>(value);
}

Value ParseFloat(const std::string& text, const Column& column, const std::string& file, int line) {
    // strtod alone would accept leading blanks, so the first character must start the number.
    bool valid = !text.empty() && !std::isspace(static_cast<unsigned char>(text[0]));
    double value = 0.0;
    if (valid) {
        char* end = nullptr;
        errno = 0;
        value = std::strtod(text.c_str(), &end);
        // strtod must have used the whole text: for "1.5x" `end` stops at the "x". It also accepts
        // "inf" and "nan", which isfinite turns away, and reports 1e999 through ERANGE.
        valid = *end == '\0' && errno != ERANGE && std::isfinite(value);
    }
    if (!valid) {
        throw DatacError::At(file, line, "column '" + column.name + "' needs a number, got '" + text + "'");
    }
    return value;
}

// True when `text` is well-formed UTF-8 (no overlong forms, surrogates or values above U+10FFFF).
bool IsUtf8(const std::string& text) {
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        // The top bits of the first byte give the sequence length. A stray continuation byte such
        // as 0x80, or a byte from 0xF8 up, gives 0 and fails.
        size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
        if (length == 0 || i + length > text.size()) return false;
        // Keeps only the payload bits of the first byte. For C3 A9 the mask is 0x1F, leaving 3;
        // the second byte adds 0x29, so the code is 3 * 64 + 0x29 = 0xE9.
        uint32_t code = length == 1 ? c : c & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
            unsigned char next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by sequence length: the smallest code that needs that many bytes. C0 80 decodes
        // to 0, below 0x80, and is refused as overlong.
        static const uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        i += length;
    }
    return true;
}

// Empty text is a valid varchar but fails in an integer or float column, so there is no way to
// leave a number out.
Value ParseValue(const std::string& text, const Column& column, const std::string& file, int line) {
    switch (column.type) {
        case ColumnType::Integer:
            return ParseInteger(text, column, file, line);
        case ColumnType::Float:
            return ParseFloat(text, column, file, line);
        case ColumnType::Varchar:
            break;
    }
    if (!IsUtf8(text)) {
        throw DatacError::At(file, line,
                             "column '" + column.name + "' is not valid UTF-8 (save the file as UTF-8)");
    }
    return text;
}

}  // namespace

const char* SqlTypeName(ColumnType type) {
    switch (type) {
        case ColumnType::Integer:
            return "integer";
        case ColumnType::Float:
            return "float";
        case ColumnType::Varchar:
            break;
    }
    return "varchar";
}

std::string Lower(std::string text) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes above 0x7F can be as plain char.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

bool IsIdentifier(const std::string& name) {
    if (name.empty() || std::isdigit(static_cast<unsigned char>(name[0]))) return false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
    }
    return true;
}

Table BuildTable(const std::string& tableName, const std::vector<CsvRecord>& records,
                 const std::string& fileName) {
    if (records.empty()) throw DatacError::At(fileName, 1, "the file has no header line");
    Table table;
    table.name = tableName;
    table.columns = ParseHeader(records.front(), fileName);
    std::map<int64_t, int> idLines;
    for (size_t r = 1; r < records.size(); ++r) {
        const CsvRecord& record = records[r];
        // Must come before the loop below, which indexes the fields by column number.
        if (record.fields.size() != table.columns.size()) {
            throw DatacError::At(fileName, record.line,
                                 "expected " + std::to_string(table.columns.size()) + " fields, found " +
                                     std::to_string(record.fields.size()));
        }
        Row row;
        row.line = record.line;
        for (size_t c = 0; c < table.columns.size(); ++c) {
            row.values.push_back(ParseValue(record.fields[c], table.columns[c], fileName, record.line));
        }
        // The get cannot throw: ParseHeader insists on an integer first column, and ParseInteger
        // returns an int64_t.
        int64_t id = std::get<int64_t>(row.values.front());
        // emplace leaves an existing entry alone, so on a duplicate `it` still holds the line that
        // used the id first.
        auto [it, inserted] = idLines.emplace(id, record.line);
        if (!inserted) {
            throw DatacError::At(fileName, record.line,
                                 "duplicate id " + std::to_string(id) + " (first used on line " +
                                     std::to_string(it->second) + ")");
        }
        table.rows.push_back(std::move(row));
    }
    return table;
}

}  // namespace datac
