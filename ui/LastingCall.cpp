// Timed calls that keep their time while their owner is off.
#include "ui/LastingCall.h"

#include <vector>

#include "platform/clock.h"
#include "platform/coroutine.h"
#include "platform/input/world_hook.h"

namespace ui {
namespace {

struct Pending {
    int id = 0;
    engine::Ref<engine::Component> owner;
    double due = 0;
    std::function<void()> action;
};

struct State {
    std::vector<Pending> calls;
    int nextId = 1;
};

State& S() {
    static State s;
    return s;
}

void RunDue() {
    std::vector<Pending> due;
    auto& calls = S().calls;
    std::erase_if(calls, [&](Pending& p) {
        if (!p.owner) return true;
        if (engine::Time::time + engine::kTimeTolerance < p.due) return false;
        due.push_back(std::move(p));
        return true;
    });
    for (auto& p : due)
        if (p.owner) p.action();  // an earlier call may have destroyed a later one's owner
}

engine::WorldHook& Hook() {
    static engine::WorldHook hook(engine::WorldHook::Phase::PreLateUpdate, [] { RunDue(); });
    return hook;
}

}  // namespace

int CallAfter(engine::Component* owner, float delay, std::function<void()> action) {
    if (Hook().Ensure()) S().calls.clear();  // a new world: the old one's calls are gone
    int id = S().nextId++;
    S().calls.push_back(
        {id, engine::Ref<engine::Component>(owner), engine::Time::time + delay, std::move(action)});
    return id;
}

void Cancel(int id) {
    std::erase_if(S().calls, [id](const Pending& p) { return p.id == id; });
}

}  // namespace ui
