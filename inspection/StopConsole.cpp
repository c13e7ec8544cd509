// The console's `stop` command: the open stop window's state, so scripts and bots can play a
// stop through `click` on the window's real controls.
#include "inspection/CarStopPopup.h"
#include "platform/console.h"
#include "platform/object.h"

namespace {

const bool stopCommandRegistered = [] {
    engine::Console::Register("stop", "stop", [](const std::vector<std::string>& args) -> engine::json {
        if (!args.empty()) throw engine::ConsoleError("usage: stop");
        CarStopPopup* open = nullptr;
        for (CarStopPopup* window : engine::World::Current().FindObjectsOfType<CarStopPopup>())
            if (window->IsAlive() && window->gameObject()->activeInHierarchy()) open = window;
        if (!open) return {{"open", false}};
        engine::json answer = {{"open", true}};
        answer.update(open->Describe());
        return answer;
    });
    return true;
}();

}  // namespace
