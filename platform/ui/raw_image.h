// A raw image: a whole texture by name (a rendered car picture, a face), tinted by its colour.
#pragma once

#include <string>

#include "platform/ui/graphic.h"

namespace engine {

class RawImage final : public Graphic {
public:
    std::string texture;      // a texture name the painter resolves; "" draws the colour
    Rect uvRect{0, 0, 1, 1};  // the part of the texture shown
};

}  // namespace engine
