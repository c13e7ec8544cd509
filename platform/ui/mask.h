// Clips the element's descendants to its rectangle, for drawing and for pointer hits.
#pragma once

#include "platform/object.h"

namespace engine {

class Mask final : public Behaviour {
public:
    bool showMaskGraphic = true;  // false: the mask's own image only clips and is not drawn
};

}  // namespace engine
