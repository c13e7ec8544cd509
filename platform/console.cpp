/*
 * Splits a console line into words, looks up the first in one shared command table and turns the
 * handler's result, or its exception, into a JSON answer.
 */
#include "platform/console.h"

namespace engine {
namespace {
// Built on first use, so a static initializer in another source can register a command before this
// one's statics are set up.
std::map<std::string, Console::Command>& Table() {
    static std::map<std::string, Console::Command> t;
    return t;
}
}  // namespace

void Console::Register(const std::string& name, const std::string& usage, Handler handler) {
    // Registering a name again replaces its usage and handler.
    Table()[name] = Command{usage, std::move(handler)};
}

const std::map<std::string, Console::Command>& Console::Commands() {
    return Table();
}

std::vector<std::string> Console::Split(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    // `any` records that a quote was opened, so the line say "" gives two words, the second one
    // empty.
    bool inQuotes = false, any = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (inQuotes) {
            // Inside quotes a backslash escapes a quote or another backslash; before other
            // characters it stays as text. Outside quotes it is an ordinary character.
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                inQuotes = false;
            } else {
                cur += c;
            }
        } else if (c == '"') {
            inQuotes = true;
            any = true;
        } else if (c == ' ' || c == '\t' || c == '\r') {
            if (any || !cur.empty()) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += c;
        }
    }
    if (inQuotes) throw ConsoleError("unterminated quote");
    if (any || !cur.empty()) words.push_back(cur);
    return words;
}

nlohmann::ordered_json Console::Execute(const std::string& line) {
    using answer_t = nlohmann::ordered_json;
    auto error = [](const std::string& message) {
        answer_t a;
        a["ok"] = false;
        a["error"] = message;
        return a;
    };
    std::vector<std::string> words;
    try {
        words = Split(line);
    } catch (const ConsoleError& e) {
        return error(e.what());
    }
    // The first word can be empty (a line of just ""); std::string then yields a null character at
    // index 0, and the line goes on to the lookup.
    if (words.empty() || words[0][0] == '#') return nullptr;
    auto it = Table().find(words[0]);
    if (it == Table().end()) return error("unknown command '" + words[0] + "'");
    std::vector<std::string> args(words.begin() + 1, words.end());
    try {
        json fields = it->second.handler(args);
        answer_t answer;
        answer["ok"] = true;
        // A result that is not an object adds no fields. Values pass through text to become
        // ordered_json, and an exception on the way ends in the catch below.
        if (fields.is_object())
            for (auto& [k, v] : fields.items()) answer[k] = answer_t::parse(v.dump());
        return answer;
    } catch (const std::exception& e) {
        return error(e.what());
    }
}

}  // namespace engine
