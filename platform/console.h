// The automation console's command table. Engine modules and the game register commands;
// the console runner (app/) reads one command per line and answers one JSON object per line:
// {"ok":true,...} or {"ok":false,"error":"..."}.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json.h"

namespace engine {

// Thrown by a handler to answer {"ok":false,"error":message}.
class ConsoleError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Console {
public:
    // A handler gets the words after the command name and returns the answer's fields
    // (an object merged after "ok":true; null for none).
    using Handler = std::function<json(const std::vector<std::string>& args)>;
    struct Command {
        std::string usage;
        Handler handler;
    };

    static void Register(const std::string& name, const std::string& usage, Handler handler);
    // Runs one line and returns its answer. Blank lines and lines starting with "#" answer null.
    // The answer keeps "ok" first.
    static nlohmann::ordered_json Execute(const std::string& line);
    // Splits a line into words; double quotes group words and backslash escapes a quote.
    static std::vector<std::string> Split(const std::string& line);
    static const std::map<std::string, Command>& Commands();
};

}  // namespace engine
