// The data store's error: a fixed message plus the offending name or id.
#pragma once

#include <stdexcept>
#include <string>

class DataManagerException : public std::runtime_error {
public:
    explicit DataManagerException(const std::string& message, int rowID = 0)
        : std::runtime_error(message), rowID(rowID) {}
    // The id of the failing lookup by id; 0 otherwise.
    int rowID = 0;
};
