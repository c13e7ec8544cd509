// Masks: registration (the interface tree applies them while it walks).
#include "platform/ui/mask.h"

#include "platform/reflection.h"

using engine::Mask;
RW_COMPONENT(Mask) {
    r.Field("showMaskGraphic", &Mask::showMaskGraphic);
}
