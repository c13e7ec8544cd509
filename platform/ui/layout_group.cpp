// Row and column layout.
#include "platform/ui/layout_group.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/ui/layout_utility.h"
#include "platform/ui/rect_transform.h"

namespace engine {
namespace {

// Top-left anchoring; `pos` runs right along x and down along y from the group's corner.
void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size) {
    // Both anchors are set whole on each call, but size and position change only along `axis`, so
    // a full placement takes one call per axis.
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    AxisRef(child.sizeDelta, axis) = size;
    // The anchored position is that of the pivot, so the pivot's share of the size is added: pos
    // 10, size 100 and pivot.x 0.5 give 60. Along y the result is negative because y grows
    // upwards: the same numbers give -60.
    if (axis == 0)
        child.anchoredPosition.x = pos + size * child.pivot.x;
    else
        child.anchoredPosition.y = -pos - size * (1 - child.pivot.y);
}

}  // namespace

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> out;
    for (Transform* t : transform()->children()) {
        // The child's own switch decides, whatever the state of its parents.
        if (!t->gameObject()->activeSelf()) continue;
        RectTransform* rt = RectOf(t->gameObject());
        if (rt && !LayoutUtility::IgnoresLayout(*rt)) out.push_back(rt);
    }
    if (reverseArrangement) std::reverse(out.begin(), out.end());
    return out;
}

void LayoutGroup::ChildSizes(const RectTransform& child, int axis, float& min, float& preferred,
                             float& flexible) const {
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    if (!control) {
        // An uncontrolled child reports its present size as both minimum and preferred, so the
        // slot never squeezes it; forced expansion below can still widen the slot around it.
        min = preferred = AxisValue(child.sizeDelta, axis);
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Forced expansion grants at least one share and keeps a larger setting: children with 3 and 0
    // split spare room 3 to 1.
    if (expand) flexible = std::max(flexible, 1.0f);
}

LayoutGroup::AxisTotals LayoutGroup::Totals(int axis) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    // True for the axis across the line of children: x in a column, y in a row. There the largest
    // child decides; along the line the sizes add up.
    bool across = isVertical() != (axis == 1);
    AxisTotals t{pad, pad, 0};
    auto children = Children();
    for (RectTransform* c : children) {
        float min, preferred, flexible;
        ChildSizes(*c, axis, min, preferred, flexible);
        if (across) {
            t.min = std::max(t.min, min + pad);
            t.preferred = std::max(t.preferred, preferred + pad);
            t.flexible = std::max(t.flexible, flexible);
        } else {
            t.min += min + spacing;
            t.preferred += preferred + spacing;
            t.flexible += flexible;
        }
    }
    // The loop counted a spacing for each child, one more than there are gaps. Three children of
    // 50 with spacing 10 and padding 20 give 20 + 180 - 10 = 190. Without children nothing was
    // added, so nothing is taken back.
    if (!across && !children.empty()) {
        t.min -= spacing;
        t.preferred -= spacing;
    }
    t.preferred = std::max(t.min, t.preferred);
    return t;
}

float LayoutGroup::StartOffset(int axis, float available, float requiredWithoutPadding) const {
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    // Negative when the content does not fit; the alignment then spreads the overflow. With 200
    // available, 100 required and padding 10 on both sides, the surplus is 80 and a middle
    // alignment starts at 10 + 40 = 50.
    float surplus = available - (requiredWithoutPadding + pad);
    // Along y the alignment runs from the top: upper 0, middle 0.5, lower 1.
    float alignment = axis == 0 ? AnchorFractionX(childAlignment) : 1 - AnchorFractionY(childAlignment);
    return static_cast<float>(axis == 0 ? padding.left : padding.top) + surplus * alignment;
}

void LayoutGroup::SetChildrenAlongAxis(int axis) {
    RectTransform* self = RectOf(gameObject());
    if (!self) return;
    // Placing the children leaves the group's own rectangle as it is: its size is read once.
    float size = AxisValue(self->size(), axis);
    bool control = axis == 0 ? childControlWidth : childControlHeight;
    float alignment = axis == 0 ? AnchorFractionX(childAlignment) : 1 - AnchorFractionY(childAlignment);
    float pad = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    auto children = Children();
    if (isVertical() != (axis == 1)) {
        float inner = size - pad;
        for (RectTransform* c : children) {
            float min, preferred, flexible;
            ChildSizes(*c, axis, min, preferred, flexible);
            // A flexible child fills the inner room, another stops at its preferred size: with
            // size 200, padding 20, minimum 50 and preferred 100 that is 180 or 100. The inner max
            // keeps the upper bound from falling below the minimum, which std::clamp does not
            // allow.
            float required = std::clamp(inner, min, std::max(min, flexible > 0 ? size : preferred));
            float start = StartOffset(axis, size, required);
            if (control) {
                SetChildAlongAxis(*c, axis, start, required);
            } else {
                float own = AxisValue(c->sizeDelta, axis);
                // The child keeps its size and is aligned inside its slot: slot 180, own size 100
                // and alignment 0.5 shift it by 40.
                SetChildAlongAxis(*c, axis, start + (required - own) * alignment, own);
            }
        }
        return;
    }
    AxisTotals t = Totals(axis);
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    float surplus = size - t.preferred;
    if (surplus > 0) {
        // Spare room goes to flexible children; only when there are none does the alignment move
        // the whole line. The padding is subtracted because StartOffset adds it again.
        if (t.flexible == 0)
            pos = StartOffset(axis, size, t.preferred - pad);
        else
            flexibleMultiplier = surplus / t.flexible;
    }
    // How far the children grow from minimum to preferred: totals of 100 and 300 in a size of 200
    // give 0.5, so a child asking for 20 to 60 gets 40. Equal totals would divide by zero and take
    // 0, where both sizes agree.
    float minMaxLerp = t.min != t.preferred ? Clamp01((size - t.min) / (t.preferred - t.min)) : 0;
    for (RectTransform* c : children) {
        float min, preferred, flexible;
        ChildSizes(*c, axis, min, preferred, flexible);
        float childSize = LerpF(min, preferred, minMaxLerp) + flexible * flexibleMultiplier;
        if (control) {
            SetChildAlongAxis(*c, axis, pos, childSize);
        } else {
            float own = AxisValue(c->sizeDelta, axis);
            SetChildAlongAxis(*c, axis, pos + (childSize - own) * alignment, own);
        }
        pos += childSize + spacing;
    }
}

void LayoutGroup::SetLayout() {
    // Widths come first because a text's preferred height is asked for at its present width; the
    // other order would use the old width.
    SetChildrenAlongAxis(0);
    SetChildrenAlongAxis(1);
}

}  // namespace engine

RW_STRUCT(engine::RectOffset) {
    r.Field("left", &engine::RectOffset::left)
        .Field("right", &engine::RectOffset::right)
        .Field("top", &engine::RectOffset::top)
        .Field("bottom", &engine::RectOffset::bottom);
}

using engine::LayoutGroup;
RW_COMPONENT(LayoutGroup) {
    r.Field("padding", &LayoutGroup::padding)
        .Field("spacing", &LayoutGroup::spacing)
        .Field("childAlignment", &LayoutGroup::childAlignment)
        .Field("childControlWidth", &LayoutGroup::childControlWidth)
        .Field("childControlHeight", &LayoutGroup::childControlHeight)
        .Field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
        .Field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
        .Field("reverseArrangement", &LayoutGroup::reverseArrangement)
        .Operation("SetLayout", &LayoutGroup::SetLayout);
}
