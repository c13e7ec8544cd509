// Overrides the sizes a layout group reads from an element (values below 0 are unset).
#pragma once

#include "platform/object.h"

namespace engine {

class LayoutElement final : public Behaviour {
public:
    bool ignoreLayout = false;  // the element keeps its own rectangle and takes no place
    float minWidth = -1, minHeight = -1;
    float preferredWidth = -1, preferredHeight = -1;
    float flexibleWidth = -1, flexibleHeight = -1;
};

}  // namespace engine
