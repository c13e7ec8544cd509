// Removing its object after its time to live.
#include "ui/DestroyMe.h"

#include "platform/reflection.h"

void DestroyMe::Start() {
    engine::Destroy(gameObject(), timeToLive);
}

RW_COMPONENT(DestroyMe) {
    r.Field("timeToLive", &DestroyMe::timeToLive);
}
