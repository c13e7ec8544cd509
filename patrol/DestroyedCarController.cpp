// The wreck's drift.
#include "patrol/DestroyedCarController.h"

#include "platform/reflection.h"

// The step is added without frame-time scaling, so `moveSpeed` is distance per frame, not per
// second.
void DestroyedCarController::Update() {
    transform()->set_position(transform()->position() + moveSpeed);
}

RW_COMPONENT(DestroyedCarController) {
    r.Field("moveSpeed", &DestroyedCarController::moveSpeed);
}
