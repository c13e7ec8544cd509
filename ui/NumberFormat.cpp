// Formatting numbers as the top bar shows them.
#include "ui/NumberFormat.h"

namespace ui {

std::string GroupedNumber(long long value) {
    if (value == 0) return "0";
    // Work on the magnitude as unsigned so that the most negative value has one too.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    std::string digits = std::to_string(magnitude);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
        out += digits[i];
    }
    return value < 0 ? "-" + out : out;
}

}  // namespace ui
