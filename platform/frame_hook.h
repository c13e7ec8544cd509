// Keeps one hook of an engine service installed in a phase of the current world's frame, and
// installs it again in the world that a World::Reset creates. The one way services join the
// frame (input, events, physics, animation, tweens, scene loading, audio, transfers, ...).
#pragma once

#include <functional>
#include <memory>

#include "platform/world.h"

namespace engine {

class FrameHook {
public:
    explicit FrameHook(std::function<void()> tick) : FrameHook(FramePhase::Start, std::move(tick)) {}
    FrameHook(FramePhase phase, std::function<void()> tick) : phase_(phase), tick_(std::move(tick)) {}
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    // Main thread. Installs the hook unless the current world has it already; true when it was
    // installed now (the first call, or the first one in a new world).
    bool Ensure();

private:
    FramePhase phase_;
    std::function<void()> tick_;
    // Shared with the installed hook; it expires when the world that holds the hook is gone.
    std::weak_ptr<void> installed_;
};

}  // namespace engine
