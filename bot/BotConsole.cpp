/*
 * Turns requests into single text lines for the engine's console and reads the JSON answers, with
 * every command going through Try. A refusal leaves its message in one shared string that a later
 * success does not clear, so lastError() means something only right after a failed call.
 */
#include "bot/BotConsole.h"

#include <stdexcept>

#include "platform/console.h"

namespace bot {

namespace {
std::string botConsoleLastError;
}

std::optional<nlohmann::ordered_json> BotConsole::Try(const std::string& line) {
    nlohmann::ordered_json answer = engine::Console::Execute(line);
    if (answer.is_object() && answer.value("ok", false)) return answer;
    botConsoleLastError = answer.is_object() ? answer.value("error", std::string("no answer")) : "no answer";
    return std::nullopt;
}

nlohmann::ordered_json BotConsole::Run(const std::string& line) {
    auto answer = Try(line);
    if (!answer) throw std::runtime_error("console '" + line + "': " + botConsoleLastError);
    return *answer;
}

const std::string& BotConsole::lastError() {
    return botConsoleLastError;
}

// Empty text is quoted too, so the argument keeps its place in the line. For example, Big "A"
// becomes "Big \"A\"".
std::string BotConsole::Word(const std::string& text) {
    if (!text.empty() && text.find_first_of(" \t\"") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + "\"";
}

bool BotConsole::Active(const std::string& path) {
    auto answer = Try("find " + Word(path));
    if (!answer) return false;
    // Several objects may match; one active match is enough.
    for (const auto& o : (*answer)["objects"])
        if (o.value("active", false)) return true;
    return false;
}

bool BotConsole::Click(const std::string& uiPath) {
    return Try("click " + Word(uiPath)).has_value();
}

std::optional<std::string> BotConsole::ClickLandsOn(const std::string& uiPath) {
    auto answer = Try("click " + Word(uiPath));
    if (!answer) return std::nullopt;
    // A hit that is not a string becomes "", which stays distinct from the nullopt of a refused
    // click.
    const auto& hit = (*answer)["hit"];
    return hit.is_string() ? hit.get<std::string>() : std::string();
}

bool BotConsole::Reaches(const std::string& hit, const std::string& uiPath) {
    // The slash check stops Panel/SearchBar from counting as part of Panel/Search; the size check
    // before it keeps the index in range.
    return hit == uiPath || (hit.size() > uiPath.size() && hit.compare(0, uiPath.size(), uiPath) == 0 &&
                             hit[uiPath.size()] == '/');
}

std::string BotConsole::Shown(const std::string& uiPath) {
    auto answer = Try("ui " + Word(uiPath));
    if (!answer) return "";
    // A full path must match exactly, while a bare name without a slash takes the first listed
    // element that has "shown" or "text".
    for (const auto& e : (*answer)["elements"])
        if (e.value("path", std::string()) == uiPath || uiPath.find('/') == std::string::npos) {
            if (e.contains("shown")) return e["shown"].get<std::string>();
            if (e.contains("text")) return e["text"].get<std::string>();
        }
    return "";
}

nlohmann::ordered_json BotConsole::Get(const std::string& target) {
    auto answer = Try("get " + Word(target));
    // A refused read and a value that is really null look the same to the caller.
    return answer ? (*answer)["value"] : nlohmann::ordered_json();
}

int BotConsole::GetInt(const std::string& target, int fallback) {
    auto value = Get(target);
    return value.is_number() ? value.get<int>() : fallback;
}

}  // namespace bot
