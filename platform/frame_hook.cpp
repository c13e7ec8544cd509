// Installing a service's hook once per world.
#include "platform/frame_hook.h"

namespace engine {

bool FrameHook::Ensure() {
    if (!installed_.expired()) return false;
    auto token = std::make_shared<char>(0);
    installed_ = token;
    World::Current().AddHook(phase_, [tick = tick_, token] { tick(); });
    return true;
}

}  // namespace engine
