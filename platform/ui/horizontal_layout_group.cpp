// Horizontal layout groups: registration (the layout lives in the shared base).
#include "platform/ui/horizontal_layout_group.h"

#include "platform/reflection.h"

using engine::HorizontalLayoutGroup;
RW_COMPONENT(HorizontalLayoutGroup) {
    r.Base<engine::LayoutGroup>();
}
