// Writes typed tables into a fresh SQLite database file.
#pragma once

#include <string>
#include <vector>

#include "tools/datac/table.h"

namespace datac {

// Creates `path` anew (an existing file is replaced only when everything succeeded): one table per entry,
// created from its columns with `id` as integer primary key, all rows inserted with bound parameters in a
// single transaction. With no tables the result is an empty, valid database. Throws DatacError.
void WriteDatabase(const std::vector<Table>& tables, const std::string& path);

}  // namespace datac
