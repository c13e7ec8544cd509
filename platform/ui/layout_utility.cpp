// Element sizes for layout groups.
#include "platform/ui/layout_utility.h"

#include <algorithm>

#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// Answers how much room an element wants along one axis, as a minimum, preferred or flexible size.
// Each size query goes through Value, which tries the layout element's setting, then the content's
// wish, then the fallback. A nested layout group answers with its Totals, which comes back here
// for controlled children, so sizes are gathered recursively down the tree.
enum class Kind { Min, Preferred, Flexible };

// What the element's own content asks for (-1 when it asks nothing).
float ContentValue(const RectTransform& rect, int axis, Kind kind) {
    const GameObject* o = rect.gameObject();
    const RectTransform::Parts& parts = rect.parts();
    // Starting at -1 keeps "no wish" apart from a real wish of 0; when several components answer,
    // the largest counts.
    float v = -1;
    if (auto* g = parts.layoutGroup.Enabled(o)) {
        auto totals = g->Totals(axis);
        v = std::max(v, kind == Kind::Min         ? totals.min
                        : kind == Kind::Preferred ? totals.preferred
                                                  : totals.flexible);
    }
    if (kind == Kind::Preferred) {
        if (auto* img = parts.image.Enabled(o))
            if (const Sprite* s = img->FindSprite();
                s && (img->type == Image::Type::Simple || img->type == Image::Type::Filled))
                v = std::max(v, axis == 0 ? s->size.x : s->size.y);
        if (auto* t = parts.text.Enabled(o)) {
            // The height depends on the element's present width, so that width has to be settled
            // before axis 1 is asked.
            Vec2 size = axis == 0 ? t->PreferredSize() : t->PreferredSize(rect.size().x);
            v = std::max(v, axis == 0 ? size.x : size.y);
        }
    } else if (kind == Kind::Min) {
        if (parts.image.Enabled(o) || parts.text.Enabled(o)) v = std::max(v, 0.0f);
    }
    return v;
}

// The layout element's setting wins when set; otherwise the content's value; else `fallback`.
float Value(const RectTransform& rect, int axis, Kind kind, float fallback) {
    if (auto* e = rect.parts().layoutElement.Enabled(rect.gameObject())) {
        float set = kind == Kind::Min         ? (axis == 0 ? e->minWidth : e->minHeight)
                    : kind == Kind::Preferred ? (axis == 0 ? e->preferredWidth : e->preferredHeight)
                                              : (axis == 0 ? e->flexibleWidth : e->flexibleHeight);
        // Zero counts as set: a flexible width of 0 overrules what a nested group reports.
        if (set >= 0) return set;
    }
    float v = ContentValue(rect, axis, kind);
    return v >= 0 ? v : fallback;
}

}  // namespace

float LayoutUtility::GetMinSize(const RectTransform& rect, int axis) {
    return Value(rect, axis, Kind::Min, 0);
}

float LayoutUtility::GetPreferredSize(const RectTransform& rect, int axis) {
    // The minimum holds even against an explicit preferred setting: minimum 80 with preferred 50
    // gives 80.
    return std::max(GetMinSize(rect, axis), Value(rect, axis, Kind::Preferred, 0));
}

float LayoutUtility::GetFlexibleSize(const RectTransform& rect, int axis) {
    return Value(rect, axis, Kind::Flexible, 0);
}

bool LayoutUtility::IgnoresLayout(const RectTransform& rect) {
    auto* e = rect.parts().layoutElement.Enabled(rect.gameObject());
    return e && e->ignoreLayout;
}

}  // namespace engine
