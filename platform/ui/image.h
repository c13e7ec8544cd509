// An image: a sprite from the sprite sheet (or a plain rectangle without one) tinted by its
// colour, optionally filled in part (a progress bar, a radial timer).
#pragma once

#include <string>
#include <vector>

#include "platform/ui/graphic.h"

namespace engine {

struct Sprite;

class Image final : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::string sprite;  // a name in the sprite sheet; "" for none
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial90: the corner, 0 bottom-left,
    // 1 top-left, 2 top-right, 3 bottom-right. Radial180: the edge, 0 bottom, 1 left, 2 top,
    // 3 right. Radial360: where the sweep starts, 0 bottom, 1 right, 2 top, 3 left.
    int fillOrigin = 0;
    float fillAmount = 1;  // 0..1, used by the Filled type
    bool fillClockwise = true;
    bool preserveAspect = false;

    const Sprite* FindSprite() const;  // null without a sprite or for an unknown name
    // Sets the size delta to the sprite's size.
    void SetNativeSize();
    // The rectangle drawn in local space: the element's, shrunk to the sprite's aspect when
    // `preserveAspect` (placed by the pivot).
    Rect DrawRect() const;

    // What to draw, in local space: triangles over the drawn rectangle, cut to the fill.
    struct Mesh {
        std::vector<Vec2> positions;
        std::vector<Vec2> uvs;  // 0..1 across the drawn rectangle
        std::vector<int> indices;
        float Area() const;
    };
    Mesh BuildMesh() const;
};

}  // namespace engine
