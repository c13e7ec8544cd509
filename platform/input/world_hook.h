// The older name of FrameHook, with its own names of the phases; kept for the code that uses it.
#pragma once

#include <functional>

#include "platform/frame_hook.h"

namespace engine {

class WorldHook : public FrameHook {
public:
    enum class Phase { FrameStart, PreLateUpdate, FrameEnd };

    WorldHook(Phase phase, std::function<void()> run) : FrameHook(PhaseOf(phase), std::move(run)) {}

private:
    static FramePhase PhaseOf(Phase phase) {
        switch (phase) {
            case Phase::FrameStart:
                return FramePhase::Start;
            case Phase::PreLateUpdate:
                return FramePhase::BeforeLateUpdate;
            case Phase::FrameEnd:
                return FramePhase::End;
        }
        return FramePhase::Start;
    }
};

}  // namespace engine
