// The base of the horizontal and vertical layout groups: places the element's active
// children in a row or a column, with padding, spacing and an alignment, and optionally
// sizes them (each child's minimum, preferred and flexible sizes share out the space).
// Children are anchored at the group's top-left corner while the group places them.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class RectTransform;

class LayoutGroup : public Behaviour {
public:
    RectOffset padding;
    float spacing = 0;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool childControlWidth = false;  // the group sets the children's widths
    bool childControlHeight = false;
    bool childForceExpandWidth = true;  // children share out spare width
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    // Places (and sizes) the children now; the layout pass calls it once per frame.
    void SetLayout();

    struct AxisTotals {
        float min = 0, preferred = 0, flexible = 0;
    };
    // What the group's children need along an axis (0 = x, 1 = y), padding included.
    AxisTotals Totals(int axis) const;

protected:
    LayoutGroup() = default;
    virtual bool isVertical() const = 0;

private:
    std::vector<RectTransform*> Children() const;
    void ChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                    float& flexible) const;
    // Where the children start along an axis in `available` room.
    float StartOffset(int axis, float available, float requiredWithoutPadding) const;
    void SetChildrenAlongAxis(int axis);
};

}  // namespace engine
