// The shade behind a window.
#include "ui/Dimmer.h"

#include "platform/reflection.h"

RW_COMPONENT(Dimmer) {}
