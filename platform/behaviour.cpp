// Behaviours: switching on and off, and the sequences and timed calls they own.
#include "platform/behaviour.h"

#include "platform/world.h"

namespace engine {

Behaviour::~Behaviour() = default;

void Behaviour::set_enabled(bool value) {
    if (enabled_ == value) return;
    enabled_ = value;
    World::Current().SetEnabledInternal(this, value);
}

int Behaviour::StartCoroutine(Coroutine coroutine) {
    return World::Current().StartCoroutine(this, std::move(coroutine));
}
void Behaviour::StopCoroutine(int id) {
    World::Current().StopCoroutine(this, id);
}
void Behaviour::StopAllCoroutines() {
    World::Current().StopAllCoroutines(this);
}
int Behaviour::Invoke(std::function<void()> action, float delay) {
    return StartCoroutine(DelayedCall(delay, std::move(action)));
}

}  // namespace engine
