// Timed calls that keep their time while their owner is switched off or its object is
// inactive, and are dropped once the owner is destroyed. A control that is greyed out right
// after a press still runs its action and still comes back a second later.
#pragma once

#include <functional>

#include "platform/object.h"

namespace ui {

// Calls `action` once, `delay` seconds of game time from now (after the frame's Update and
// timed sequences), unless `owner` has been destroyed by then. Returns an id for Cancel.
int CallAfter(engine::Component* owner, float delay, std::function<void()> action);
void Cancel(int id);

}  // namespace ui
