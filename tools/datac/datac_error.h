// The one error type of the content compiler: a message that already names file and line.
#pragma once

#include <stdexcept>
#include <string>

namespace datac {

class DatacError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;

    // "<file>:<line>: <message>", the form every bad-input error takes.
    static DatacError At(const std::string& file, int line, const std::string& message) {
        return DatacError(file + ":" + std::to_string(line) + ": " + message);
    }
};

}  // namespace datac
