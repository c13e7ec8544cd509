// Reads every CSV file of a folder into typed tables, one table per file named after the file.
#pragma once

#include <string>
#include <vector>

#include "tools/datac/table.h"

namespace datac {

// Loads `folder`/*.csv in file-name order; the table name is the file name without ".csv".
// Throws DatacError for an unreadable folder or file, a file name that is no plain identifier,
// two files whose table names differ only in case, and any fault of BuildTable.
std::vector<Table> LoadFolder(const std::string& folder);

}  // namespace datac
