// Places the element's active children in a column, top to bottom.
#pragma once

#include "platform/ui/layout_group.h"

namespace engine {

class VerticalLayoutGroup final : public LayoutGroup {
protected:
    bool isVertical() const override { return true; }
};

}  // namespace engine
