// Opacity groups: registration (the interface tree reads them while it walks).
#include "platform/ui/canvas_group.h"

#include "platform/reflection.h"

using engine::CanvasGroup;
RW_COMPONENT(CanvasGroup) {
    r.Field("alpha", &CanvasGroup::alpha)
        .Field("interactable", &CanvasGroup::interactable)
        .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}
