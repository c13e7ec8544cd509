// The automation console's core commands: scenes, time, lookups, fields, operations, the log.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

#include "app/console_targets.h"
#include "app/headless_loop.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"

using engine::Console;
using engine::ConsoleError;
using engine::json;

namespace {

// Turns every failure into one ConsoleError that names the argument through `what`: text that is
// no number, a number too large for a double, and the cases thrown by hand below.
double ParseNumber(const std::string& s, const char* what) {
    try {
        size_t used = 0;
        double d = std::stod(s, &used);
        // stod stops at the first character it cannot use, so "12abc" would pass as 12 without the
        // length test. It also accepts "inf" and "nan", which the frame arithmetic cannot take.
        if (used != s.size() || !std::isfinite(d)) throw std::invalid_argument(s);
        return d;
    } catch (const std::exception&) {
        throw ConsoleError(std::string(what) + " must be a number, got '" + s + "'");
    }
}

// Frame counts past this cannot be counted in an int (and would run for years anyway).
constexpr double kMaxFrames = std::numeric_limits<int>::max();

double SecondsArgument(const std::string& word) {
    double s = ParseNumber(word, "SECONDS");
    if (s < 0) throw ConsoleError("SECONDS must not be negative");
    // Keeps the later conversion to int in StepSeconds and WaitSeconds within range; converting a
    // larger double is undefined. At 60 frames a second the limit is about 35.8 million seconds.
    if (s / HeadlessLoop::kFrame > kMaxFrames) throw ConsoleError("SECONDS is too large");
    return s;
}

// Both bounds are inclusive and count the arguments only, so a[0] is the first word after the
// command's name. Handlers call this before they index into `a`.
void Need(const std::vector<std::string>& a, size_t min, size_t max, const std::string& usage) {
    if (a.size() < min || a.size() > max) throw ConsoleError("usage: " + usage);
}

// One entry of the answer to `find`, which also sorts its list by the "path" given here.
json DescribeObject(const engine::GameObject* o) {
    return {{"path", engine::ObjectPath(o)},
            {"name", o->name},
            {"tag", o->tag},
            {"active", o->activeInHierarchy()}};
}

// A console argument as JSON: JSON text when it parses, otherwise the plain word as a string.
json ArgumentValue(const std::string& word) {
    try {
        // The word 5 becomes a number, true a boolean and [1,2] an array, while hello does not
        // parse and stays text. Text that looks like a number needs JSON quotes to remain a
        // string.
        return json::parse(word);
    } catch (const json::exception&) {
        return word;
    }
}

// Static initialisation runs this lambda once, and that call is what registers the commands; the
// constant exists only to hold its result. The handlers run later, so each one checks for itself
// that the hub objects it needs exist.
const bool gameCommandsRegistered = [] {
    Console::Register("scene", "scene", [](const std::vector<std::string>& a) -> json {
        Need(a, 0, 0, "scene");
        auto* active = engine::SceneManager::GetActiveScene();
        // The objects that survive scene changes (the hub among them).
        std::vector<std::string> kept;
        for (auto* root : engine::World::Current().PersistentScene()->roots()) kept.push_back(root->name);
        // With no active scene the answer holds a JSON null. Both branches are made json because
        // the conditional operator needs a common type.
        return {{"active", active ? json(active->name) : json(nullptr)},
                {"loaded", engine::SceneManager::LoadedSceneNames()},
                {"kept", kept}};
    });
    Console::Register("load", "load NAME", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "load NAME");
        if (!G::O || !G::O->SceneLoader) throw ConsoleError("the scene loader does not exist yet");
        if (!engine::SceneFiles::Exists(a[0])) throw ConsoleError("no scene named '" + a[0] + "'");
        // Read before Load, which may itself make the loader busy. The answer thus tells whether
        // the loader was free when the request came.
        bool accepted = !G::O->SceneLoader->busy();
        G::O->SceneLoader->Load(a[0]);
        return {{"accepted", accepted}};
    });
    Console::Register("var", "var NAME", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "var NAME");
        if (!G::O || !G::O->Metrics) throw ConsoleError("the progress database is not open");
        DataVariable v = G::O->Metrics->GetVariable(a[0]);
        return {{"name", v.name}, {"number", v.AsInt()}, {"text", v.text}};
    });
    Console::Register("setvar", "setvar NAME VALUE", [](const std::vector<std::string>& a) -> json {
        Need(a, 2, 2, "setvar NAME VALUE");
        if (!G::O || !G::O->Metrics) throw ConsoleError("the progress database is not open");
        // A number sets the variable's number; anything else its text.
        json value = ArgumentValue(a[1]);
        // Booleans are stored as 1 or 0, so `setvar NAME true` sets the number 1. A JSON string is
        // stored without its quotes; null, arrays and objects are stored as their JSON text.
        if (value.is_number() || value.is_boolean())
            G::O->Metrics->SetVariable(
                a[0], value.is_boolean() ? (value.get<bool>() ? 1.0 : 0.0) : value.get<double>());
        else
            G::O->Metrics->SetVariable(a[0], value.is_string() ? value.get<std::string>() : value.dump());
        // Read back from the database, so the answer shows what it now holds and not what was
        // typed.
        DataVariable v = G::O->Metrics->GetVariable(a[0]);
        return {{"name", v.name}, {"number", v.AsInt()}, {"text", v.text}};
    });
    Console::Register("step", "step SECONDS", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "step SECONDS");
        // Runs the frames without waiting for real time to pass; `wait` is the paced counterpart.
        int frames = HeadlessLoop::StepSeconds(SecondsArgument(a[0]));
        return {{"frames", frames}, {"time", engine::Time::time}};
    });
    Console::Register("frames", "frames N", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "frames N");
        double n = ParseNumber(a[0], "N");
        // N is parsed as a double, so 1e3 is accepted as 1000 while 1.5 fails the comparison with
        // its floor.
        if (n < 0 || n != std::floor(n)) throw ConsoleError("N must be a whole number of frames");
        // Must come before the casts below, because a double outside the range of int has no
        // defined conversion.
        if (n > kMaxFrames) throw ConsoleError("N is too large");
        HeadlessLoop::RunFrames(static_cast<int>(n));
        return {{"frames", static_cast<int>(n)}, {"time", engine::Time::time}};
    });
    Console::Register("wait", "wait SECONDS", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "wait SECONDS");
        // Takes about as long in real time as in game time, which gives replies from other threads
        // a chance to arrive between frames.
        int frames = HeadlessLoop::WaitSeconds(SecondsArgument(a[0]));
        return {{"frames", frames}, {"time", engine::Time::time}};
    });
    Console::Register(
        "find", "find NAME | tag:TAG | type:COMPONENT", [](const std::vector<std::string>& a) -> json {
            Need(a, 1, 1, "find NAME | tag:TAG | type:COMPONENT");
            const std::string& q = a[0];
            json list = json::array();
            auto& world = engine::World::Current();
            for (auto& o : world.objects()) {
                bool match = false;
                // rfind with position 0 is a prefix test. The prefixes are tried first, then a
                // slash marks a full path, and anything else is compared with the bare name. For
                // the query A/B, only objects named B have their path built.
                if (q.rfind("tag:", 0) == 0)
                    match = o->tag == q.substr(4);
                else if (q.rfind("type:", 0) == 0)
                    match = o->GetComponentByName(q.substr(5)) != nullptr;
                else if (q.find('/') != std::string::npos)
                    // The name must match the path's last part before the whole path is built.
                    match = o->name == q.substr(q.rfind('/') + 1) && engine::ObjectPath(o.get()) == q;
                else
                    match = o->name == q;
                if (match) list.push_back(DescribeObject(o.get()));
            }
            // Ordering by path makes the answer independent of the order in which the world keeps
            // its objects. Objects that share a path may come in either order.
            std::sort(list.begin(), list.end(),
                      [](const json& x, const json& y) { return x["path"] < y["path"]; });
            return {{"objects", list}};
        });
    Console::Register("get", "get TARGET.field", [](const std::vector<std::string>& a) -> json {
        Need(a, 1, 1, "get TARGET.field");
        return {{"value", ConsoleTargets::Get(a[0])}};
    });
    Console::Register("set", "set TARGET.field VALUE", [](const std::vector<std::string>& a) -> json {
        Need(a, 2, 2, "set TARGET.field VALUE");
        ConsoleTargets::Set(a[0], ArgumentValue(a[1]));
        // Read back through the same target, so the caller sees the value the field holds after
        // the assignment.
        return {{"value", ConsoleTargets::Get(a[0])}};
    });
    Console::Register("call", "call TARGET.Operation ARGS...", [](const std::vector<std::string>& a) -> json {
        // Need is not used because the number of operation arguments has no upper limit here.
        if (a.empty()) throw ConsoleError("usage: call TARGET.Operation ARGS...");
        std::vector<json> args;
        // Starts at 1 because a[0] is the target itself. Each further word is converted on its
        // own, so the operation receives numbers, booleans and text as separate JSON values.
        for (size_t i = 1; i < a.size(); ++i) args.push_back(ArgumentValue(a[i]));
        return {{"result", ConsoleTargets::Call(a[0], args)}};
    });
    Console::Register("log", "log [N]", [](const std::vector<std::string>& a) -> json {
        Need(a, 0, 1, "log [N]");
        double n = a.empty() ? 20 : ParseNumber(a[0], "N");
        if (n < 0) throw ConsoleError("N must not be negative");
        // The cap is applied while the number is still a double, so the conversion to size_t stays
        // in range. A fraction is dropped: 2.9 asks for 2 lines.
        return {{"lines", engine::Log::Recent(static_cast<size_t>(std::min(n, 1e9)))}};
    });
    // The windowed run replaces this with one that writes the frame shown.
    Console::Register("screenshot", "screenshot FILE", [](const std::vector<std::string>&) -> json {
        throw ConsoleError(
            "screenshot needs the window: run without --headless (under Xvfb when there is no display)");
    });
    // As if the application went to the background and came back.
    for (const bool paused : {true, false}) {
        const char* name = paused ? "pause" : "resume";
        // Both values are captured by copy because the handler outlives the loop. `name` points to
        // a string literal, which lasts for the whole program.
        Console::Register(name, name, [paused, name](const std::vector<std::string>& a) -> json {
            Need(a, 0, 0, name);
            engine::Application::SetPaused(paused);
            return {{"paused", engine::Application::IsPaused()}};
        });
    }
    Console::Register("quit", "quit", [](const std::vector<std::string>& a) -> json {
        Need(a, 0, 0, "quit");
        engine::Application::Quit();
        return nullptr;
    });
    Console::Register("help", "help", [](const std::vector<std::string>&) -> json {
        json list = json::array();
        // The table is read when the command runs, so commands registered later, such as those of
        // the windowed run, are listed too.
        for (auto& [name, cmd] : Console::Commands()) list.push_back(cmd.usage);
        return {{"commands", list}};
    });
    return true;
}();

}  // namespace
