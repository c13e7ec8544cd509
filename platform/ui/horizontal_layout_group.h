// Places the element's active children in a row, left to right.
#pragma once

#include "platform/ui/layout_group.h"

namespace engine {

class HorizontalLayoutGroup final : public LayoutGroup {
protected:
    bool isVertical() const override { return false; }
};

}  // namespace engine
