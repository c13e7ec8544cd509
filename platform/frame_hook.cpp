#include "platform/frame_hook.h"

#include "platform/object.h"

namespace engine {

bool FrameHook::Ensure() {
    if (!installed_.expired()) return false;
    auto token = std::make_shared<char>(0);
    installed_ = token;
    World::Current().AddFrameStartHook([this, token] { tick_(); });
    return true;
}

}  // namespace engine
