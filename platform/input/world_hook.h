// Keeps an engine module's frame hook installed in the current world, also after World::Reset.
#pragma once

#include <functional>
#include <memory>

#include "platform/object.h"

namespace engine {

class WorldHook {
public:
    enum class Phase { FrameStart, PreLateUpdate, FrameEnd };

    WorldHook(Phase phase, std::function<void()> run) : phase_(phase), run_(std::move(run)) {}

    // Adds the hook to the current world unless it is there already. Returns true when it was
    // added now, that is, the first time in a new world.
    bool Ensure() {
        if (!token_.expired()) return false;
        // The token lives inside the world's copy of the hook, so it expires with that world.
        auto token = std::make_shared<char>();
        token_ = token;
        auto run = run_;
        World::Hook hook = [token, run] { run(); };
        World& world = World::Current();
        switch (phase_) {
            case Phase::FrameStart:
                world.AddFrameStartHook(std::move(hook));
                break;
            case Phase::PreLateUpdate:
                world.AddPreLateUpdateHook(std::move(hook));
                break;
            case Phase::FrameEnd:
                world.AddFrameEndHook(std::move(hook));
                break;
        }
        return true;
    }

private:
    Phase phase_;
    std::function<void()> run_;
    std::weak_ptr<char> token_;
};

}  // namespace engine
