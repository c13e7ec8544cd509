// Keeps one frame-start hook of an engine service installed in the current world, and installs
// it again in the world that a World::Reset creates.
#pragma once

#include <functional>
#include <memory>

namespace engine {

class FrameHook {
public:
    explicit FrameHook(std::function<void()> tick) : tick_(std::move(tick)) {}
    FrameHook(const FrameHook&) = delete;
    FrameHook& operator=(const FrameHook&) = delete;

    // Main thread. Installs the hook unless the current world has it already; true when it was
    // installed now (the first call, or the first one in a new world).
    bool Ensure();

private:
    std::function<void()> tick_;
    // Shared with the installed hook; it expires when the world that holds the hook is gone.
    std::weak_ptr<void> installed_;
};

}  // namespace engine
