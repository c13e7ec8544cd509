// Whole numbers kept exactly in the profile's variables. A variable's number is a 32-bit real,
// which holds whole numbers exactly only up to 2^24 (16,777,216): a Unix time or a large server
// id would come back rounded. These write the number as before, for older readers, and the exact
// decimal text beside it; reading prefers the text and falls back to the number when the text is
// missing or damaged.
#pragma once

#include <string>

class DataManager;

namespace WholeVariable {

long long Read(DataManager& metrics, const std::string& name);
void Store(DataManager& metrics, const std::string& name, long long value);

}  // namespace WholeVariable
