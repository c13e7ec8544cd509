// Exact whole numbers in the profile's variables.
#include "career/WholeVariable.h"

#include <charconv>

#include "data/DataManager.h"

namespace WholeVariable {

// Keeps a whole number twice in one variable, as exact text and as a float, and prefers the text
// when reading.
long long Read(DataManager& metrics, const std::string& name) {
    DataVariable stored = metrics.GetVariable(name);
    const std::string& text = stored.text;
    long long exact = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), exact);
    // The whole text must parse: "12x" or a number too large for long long falls back to the
    // float.
    if (!text.empty() && error == std::errc() && end == text.data() + text.size()) return exact;
    return static_cast<long long>(stored.number);
}

void Store(DataManager& metrics, const std::string& name, long long value) {
    DataVariable variable;
    variable.name = name;
    // Rounded beyond 2^24: 16,777,217 is stored as 16,777,216.
    variable.number = static_cast<float>(value);
    variable.text = std::to_string(value);
    metrics.SetVariable(variable);
}

}  // namespace WholeVariable
