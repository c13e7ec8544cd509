// The bot's hands and eyes: every action and every look goes through the automation console's
// commands (taps, clicks, keys; `stop`, `profile`, `cars`, `find`, `ui`, `get`), the same
// commands a test script uses, so the bot plays only through the paths a player has.
#pragma once

#include <optional>
#include <string>

#include "platform/json.h"

namespace bot {

class BotConsole {
public:
    // Runs one console line; the answer, or nullopt with `lastError` set when it answered ok:false.
    static std::optional<nlohmann::ordered_json> Try(const std::string& line);
    // Runs one console line whose failure would be the bot's own fault; throws std::runtime_error.
    static nlohmann::ordered_json Run(const std::string& line);
    static const std::string& lastError();

    // A word for a console line: quoted when it holds a blank or a quote.
    static std::string Word(const std::string& text);

    // True when an object at this path (or with this name) exists and is active.
    static bool Active(const std::string& path);
    // Taps the centre of an interface element (the `click` command); false when it is not on screen.
    static bool Click(const std::string& uiPath);
    // The same tap; what it lands on (the front-most element that takes hits there, "" for the
    // world), or nullopt when the element is not on screen.
    static std::optional<std::string> ClickLandsOn(const std::string& uiPath);
    // Whether a tap that landed on `hit` reaches the element `uiPath` (it or one of its parts).
    static bool Reaches(const std::string& hit, const std::string& uiPath);
    // The text a player reads on an interface element, or "" when it is not shown.
    static std::string Shown(const std::string& uiPath);
    // A field or operation result read with `get`; null when it cannot be read.
    static nlohmann::ordered_json Get(const std::string& target);
    // The same read as a whole number; `fallback` when it is not a number.
    static int GetInt(const std::string& target, int fallback = 0);
};

}  // namespace bot
