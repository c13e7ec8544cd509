// Typed progress variables: one row of the `Variables` table, and the declaration of a variable
// with its default.
#pragma once

#include <string>

#include "data/DataType.h"
#include "platform/json.h"

class DataVariable : public DataType {
public:
    std::string name;
    float number = 0;  // stored as a 32-bit real
    std::string text;  // empty when the variable has no text
    // The JSON parse of `text`; null when there is no text or it is not JSON. Never stored.
    engine::json node;

    // `number` read back as an integer, truncated toward zero.
    int AsInt() const;
};

struct DataVariableInitializer {
    std::string name;
    float number = 0;
    std::string text;
};
