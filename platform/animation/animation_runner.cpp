// The per-frame pass over the playing animators.
#include "platform/animation/animation_runner.h"

#include <algorithm>
#include <vector>

#include "platform/input/world_hook.h"

namespace engine {
namespace {

struct Entry {
    Ref<Behaviour> owner;
    std::function<void()> step;
};

std::vector<Entry>& Entries() {
    static std::vector<Entry> entries;
    return entries;
}

void RunAll() {
    auto& entries = Entries();
    // Steps may enable or disable animators; those enabled now wait for the next frame.
    size_t n = entries.size();
    for (size_t i = 0; i < n && i < entries.size(); ++i) {
        Behaviour* b = entries[i].owner.Get();
        if (!b || !b->isActiveAndEnabled()) continue;
        auto step = entries[i].step;
        step();
    }
    std::erase_if(entries, [](const Entry& e) { return !e.owner; });
}

WorldHook& AnimationHook() {
    static WorldHook hook(WorldHook::Phase::PreLateUpdate, [] { RunAll(); });
    return hook;
}

}  // namespace

void AnimationRunner::Add(Behaviour* owner, std::function<void()> step) {
    if (AnimationHook().Ensure()) Entries().clear();  // a new world
    for (auto& e : Entries())
        if (e.owner == owner) return;
    Entries().push_back(Entry{Ref<Behaviour>(owner), std::move(step)});
}

void AnimationRunner::Remove(Behaviour* owner) {
    for (auto& e : Entries())
        if (e.owner.Get() == owner) e.owner.Reset();
}

}  // namespace engine
