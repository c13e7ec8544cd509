// Vertical layout groups: registration (the layout lives in the shared base).
#include "platform/ui/vertical_layout_group.h"

#include "platform/reflection.h"

using engine::VerticalLayoutGroup;
RW_COMPONENT(VerticalLayoutGroup) {
    r.Base<engine::LayoutGroup>();
}
