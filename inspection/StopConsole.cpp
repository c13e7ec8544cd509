// The console's `stop` command: the open stop window's state, so scripts and bots can play a
// stop through `click` on the window's real controls; and `stop open`, which opens the window
// for a chosen car, driver origin and hidden issues, for scripts and screenshots of every paper.
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "inspection/CarStopPopup.h"
#include "inspection/Hephaestus.h"
#include "platform/console.h"
#include "platform/object.h"
#include "ui/PopupGUI.h"

namespace {

// Turns console words into a staged car stop and answers with the stop window's own description as
// JSON. A bare `stop` only looks for an open window, while `stop open` checks its words first and
// then stages the next car, shows the popup and describes what opened. The order matters: a
// command refused for a bad word or an already open window has staged nothing. The helpers report
// bad input by throwing ConsoleError, and the command registers itself during static
// initialisation.
template <class Row>
bool StopConsoleRowExists(int id) {
    bool exists = false;
    G::O->Dictionary->GetRowData<Row>(id, exists);
    return exists;
}

// Only a live window that is active in the hierarchy counts; a hidden one is passed over. Null
// means no window is open, and if several qualify the last one found wins.
CarStopPopup* StopConsoleOpenWindow() {
    CarStopPopup* open = nullptr;
    for (CarStopPopup* window : engine::World::Current().FindObjectsOfType<CarStopPopup>())
        if (window->IsAlive() && window->gameObject()->activeInHierarchy()) open = window;
    return open;
}

// Accepts a JSON array of whole numbers: `[4,18]` gives {4, 18} and `[]` gives an empty list,
// while `7` or `[4.5]` is refused. Whether the ids exist is checked later by the caller.
std::vector<int> StopConsoleIds(const std::string& word) {
    engine::json list;
    try {
        list = engine::json::parse(word);
    } catch (const engine::json::exception&) {
        throw engine::ConsoleError("'" + word + "' is not a list of violation ids like [4,18]");
    }
    if (!list.is_array()) throw engine::ConsoleError("'" + word + "' is not a list of violation ids like [4,18]");
    std::vector<int> ids;
    for (const auto& id : list) {
        if (!id.is_number_integer()) throw engine::ConsoleError("'" + id.dump() + "' is not a violation id");
        ids.push_back(id.get<int>());
    }
    return ids;
}

int StopConsoleNumber(const std::string& word, const char* what) {
    try {
        size_t used = 0;
        const int n = std::stoi(word, &used);
        // std::stoi stops at the first character it cannot use, so "12abc" gives 12 with `used` at
        // 2 of 5 characters; comparing the lengths refuses it. Words that are not numbers or are
        // out of range throw, and end in the same error below.
        if (used == word.size()) return n;
    } catch (const std::exception&) {
    }
    throw engine::ConsoleError("'" + word + "' is not " + what);
}

// stop open CAR [domestic|foreign|any] [HIDDEN] [VISIBLE]
engine::json StopConsoleOpen(const std::vector<std::string>& args) {
    // args[0] is the word "open" itself, so two to five words mean a car and up to three options.
    if (args.size() < 2 || args.size() > 5) throw engine::ConsoleError("usage: stop open CAR [domestic|foreign|any] [HIDDEN] [VISIBLE]");
    if (!G::O || !G::O->popupGUI || !G::O->Hephaestus || !G::O->Dictionary)
        throw engine::ConsoleError("no popup host in this scene");
    const int car = StopConsoleNumber(args[1], "a car id");
    if (!StopConsoleRowExists<DictTypes::cars>(car)) throw engine::ConsoleError("no car " + args[1]);
    // -1 leaves the origin open; it stays when the word is "any" or is left out.
    int origin = -1;
    if (args.size() > 2) {
        if (args[2] == "domestic")
            origin = 0;
        else if (args[2] == "foreign")
            origin = 1;
        else if (args[2] != "any")
            throw engine::ConsoleError("'" + args[2] + "' is not domestic, foreign or any");
    }
    const std::vector<int> hidden = args.size() > 3 ? StopConsoleIds(args[3]) : std::vector<int>{};
    // Leaving VISIBLE out gives {31}, but an explicit `[]` keeps the list empty.
    const std::vector<int> visible = args.size() > 4 ? StopConsoleIds(args[4]) : std::vector<int>{31};
    for (const std::vector<int>* list : {&hidden, &visible})
        for (int id : *list)
            if (!StopConsoleRowExists<DictTypes::fines>(id))
                throw engine::ConsoleError("no violation " + std::to_string(id));
    if (StopConsoleOpenWindow()) throw engine::ConsoleError("a stop window is open already");
    G::O->Hephaestus->StageNextCar(origin, hidden);
    G::O->popupGUI->ShowCarStopPopup(visible, {}, car, 100, false);
    // The window is searched for again, so a popup that did not become active ends in an error and
    // not in a null pointer.
    CarStopPopup* window = StopConsoleOpenWindow();
    if (!window) throw engine::ConsoleError("the stop window did not open");
    engine::json answer = {{"open", true}};
    answer.update(window->Describe());
    return answer;
}

// The constant exists for its initialiser, which runs the registration.
const bool stopCommandRegistered = [] {
    engine::Console::Register(
        "stop", "stop | stop open CAR [domestic|foreign|any] [HIDDEN] [VISIBLE]",
        [](const std::vector<std::string>& args) -> engine::json {
            if (!args.empty() && args[0] == "open") return StopConsoleOpen(args);
            if (!args.empty()) throw engine::ConsoleError("usage: stop | stop open CAR [domestic|foreign|any] [HIDDEN] [VISIBLE]");
            CarStopPopup* open = StopConsoleOpenWindow();
            // No open window is an ordinary answer, so a script can poll for one without handling
            // errors.
            if (!open) return {{"open", false}};
            engine::json answer = {{"open", true}};
            answer.update(open->Describe());
            return answer;
        });
    return true;
}();

}  // namespace
