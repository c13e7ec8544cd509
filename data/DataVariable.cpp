// Typed progress variables.
#include "data/DataVariable.h"

#include <cmath>
#include <limits>

// Clamps before the cast, because casting NaN or an out-of-range float to int is undefined: NaN
// gives 0, 3e9 gives 2147483647.
int DataVariable::AsInt() const {
    if (std::isnan(number)) return 0;
    if (number >= static_cast<float>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (number <= static_cast<float>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return static_cast<int>(number);
}
