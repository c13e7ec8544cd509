// RFC 4180 reader: splits a CSV text into records, remembering the line each record starts on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace datac {

struct CsvRecord {
    int line = 0;  // 1-based line on which the record starts
    std::vector<std::string> fields;
};

// Parses `text` (the content of `fileName`, used in error messages). Fields are separated by commas and
// records by LF or CRLF; a field in double quotes may hold commas, line breaks and doubled quotes.
// Completely empty lines are skipped. A leading UTF-8 byte order mark is ignored.
// Throws DatacError naming file and line for a stray or unterminated quote.
std::vector<CsvRecord> ParseCsv(std::string_view text, const std::string& fileName);

}  // namespace datac
