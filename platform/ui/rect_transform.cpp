// Interface rectangles: layout arithmetic and keeping the Transform in step.
#include "platform/ui/rect_transform.h"

#include <algorithm>

#include "platform/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_element.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"

namespace engine {
namespace {

// A screen canvas at the top of a tree is as large as the screen; any other element spans
// its anchors in the parent plus its size delta.
Vec2 SizeOf(const RectTransform* rt) {
    // A root screen canvas ends the recursion here, and its own anchors and sizeDelta play no part
    // in its size.
    if (auto* c = rt->parts().canvas; c && c->isRootCanvas() && c->isScreenSpace())
        return c->ScreenSizeInUnits();
    const RectTransform* p = rt->parentRect();
    if (!p) return rt->sizeDelta;
    // The walk climbs until it meets a root screen canvas or an element without a parent
    // rectangle. With a parent 200 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the
    // width is 200 * 0.5 - 20 = 80.
    Vec2 ps = SizeOf(p);
    return {ps.x * (rt->anchorMax.x - rt->anchorMin.x) + rt->sizeDelta.x,
            ps.y * (rt->anchorMax.y - rt->anchorMin.y) + rt->sizeDelta.y};
}

// The match is by dynamic_cast, so one component can be noted under several kinds: a Text, which
// derives from Graphic, fills both the text and the graphic part.
template <class T>
void RectNotePart(UiPart<T>& part, Component* c) {
    if (auto* t = dynamic_cast<T*>(c)) {
        if (part.first)
            part.several = true;
        else
            part.first = t;
    }
}

}  // namespace

Rect RectTransform::rect() const {
    Vec2 s = SizeOf(this);
    // A size of 100 x 40 with pivot (0.5, 0) gives x = -50 and y = 0.
    return {-pivot.x * s.x, -pivot.y * s.y, s.x, s.y};
}

// The returned reference points into the mutable cache, so a later call that finds a new stamp
// overwrites what it shows.
const RectTransform::Parts& RectTransform::parts() const {
    const GameObject* o = gameObject();
    if (!o) {
        parts_ = {};
        return parts_;
    }
    if (partsStamp_ == o->componentsStamp()) return parts_;
    parts_ = {};
    for (auto& c : o->components()) {
        // The list can still hold components that are no longer alive; caching one would leave a
        // dead pointer in use until the next stamp change.
        if (!c->IsAlive()) continue;
        if (!parts_.canvas) parts_.canvas = dynamic_cast<Canvas*>(c.get());
        RectNotePart(parts_.layoutGroup, c.get());
        RectNotePart(parts_.layoutElement, c.get());
        RectNotePart(parts_.image, c.get());
        RectNotePart(parts_.text, c.get());
        RectNotePart(parts_.graphic, c.get());
        RectNotePart(parts_.canvasGroup, c.get());
        RectNotePart(parts_.mask, c.get());
    }
    partsStamp_ = o->componentsStamp();
    return parts_;
}

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform() ? transform()->parent() : nullptr;
    if (!p) return nullptr;
    // Only the live parent is read to check the cached answer, never the cached pointer.
    const GameObject* po = p->gameObject();
    // The parent pointer catches a move to another parent, the stamp catches a RectTransform added
    // to or removed from the same one. A null answer is cached under the same two keys.
    if (p != parentLookedUpUnder_ || po->componentsStamp() != parentLookedUpAt_) {
        parentRect_ = RectOf(po);
        parentLookedUpUnder_ = p;
        parentLookedUpAt_ = po->componentsStamp();
    }
    return parentRect_;
}

Canvas* RectTransform::canvas() const {
    return gameObject() ? gameObject()->GetComponentInParent<Canvas>() : nullptr;
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* c = canvas();
    return c ? c->rootCanvas() : nullptr;
}

Vec2 RectTransform::AnchorReference() const {
    const RectTransform* p = parentRect();
    return ReferenceIn(p ? p->rect() : Rect{});
}

// The reference point lies between the two anchors at the pivot's fraction. For a parent rectangle
// from -100 to 100, anchors 0 and 1 and pivot 0.25 give -100 + 200 * 0.25 = -50. When both anchors
// coincide, the pivot has no effect.
Vec2 RectTransform::ReferenceIn(const Rect& pr) const {
    Vec2 lo{pr.x + pr.width * anchorMin.x, pr.y + pr.height * anchorMin.y};
    Vec2 hi{pr.x + pr.width * anchorMax.x, pr.y + pr.height * anchorMax.y};
    return {lo.x + (hi.x - lo.x) * pivot.x, lo.y + (hi.y - lo.y) * pivot.y};
}

void RectTransform::Sync() {
    Transform* t = transform();
    if (!t) return;
    // A root canvas has no anchors to resolve, so it places itself, and this test must come before
    // the parent check.
    if (auto* c = parts().canvas; c && c->isRootCanvas()) {
        c->PlaceRoot();
        return;
    }
    if (!parentRect()) return;  // the top of a tree outside any canvas: its Transform places it
    PlaceAt(AnchorReference());
}

void RectTransform::SyncIn(const RectTransform& parent, Vec2 parentSize) {
    // Below its parent's rectangle an element is never a root canvas.
    if (!transform()) return;
    // This rebuilds the parent's rect() from the given size. The size must be the parent's current
    // one, because nothing here measures it again.
    PlaceAt(ReferenceIn({-parent.pivot.x * parentSize.x, -parent.pivot.y * parentSize.y, parentSize.x, parentSize.y}));
}

void RectTransform::PlaceAt(Vec2 ref) {
    Transform* t = transform();
    Vec2 local{t->localPosition.x, t->localPosition.y};
    // The local position wins only if anchoredPosition is unchanged since the last pass; if both
    // changed, anchoredPosition wins. With ref 10 and anchoredPosition 5 the local position is 15;
    // code that sets it to 40 makes anchoredPosition 30. On the first pass both remembered values
    // are zero, so a nonzero local position is taken over when anchoredPosition is zero.
    if (anchoredPosition == lastAnchored_ && !(local == lastLocal_)) anchoredPosition = local - ref;
    t->localPosition.x = ref.x + anchoredPosition.x;
    t->localPosition.y = ref.y + anchoredPosition.y;
    // Both values are remembered after the write, so the pass's own change is not mistaken for a
    // move made by code.
    lastLocal_ = {t->localPosition.x, t->localPosition.y};
    lastAnchored_ = anchoredPosition;
}

void RectTransform::SyncChain() const {
    // Syncing only brings the Transforms up to date with the rectangles; it is a cache refresh.
    std::vector<RectTransform*> chain;
    // The chain ends at the first parent without a RectTransform, so Transforms further up are
    // left as they are.
    for (auto* r = const_cast<RectTransform*>(this); r; r = r->parentRect()) chain.push_back(r);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->Sync();
}

std::array<Vec3, 4> RectTransform::GetWorldCorners() const {
    // TransformPoint goes through the Transforms, which may lag behind the anchors, so they are
    // synced before the corners are converted.
    SyncChain();
    Rect r = rect();
    const Transform* t = transform();
    return {t->TransformPoint({r.xMin(), r.yMin(), 0}), t->TransformPoint({r.xMin(), r.yMax(), 0}),
            t->TransformPoint({r.xMax(), r.yMax(), 0}), t->TransformPoint({r.xMax(), r.yMin(), 0})};
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) const {
    auto c = GetWorldCorners();
    std::copy(c.begin(), c.end(), corners);
}

bool RectTransform::GetScreenRect(Rect& out) const {
    Canvas* root = rootCanvas();
    if (!root) return false;
    auto corners = GetWorldCorners();
    Vec2 lo{0, 0}, hi{0, 0};
    for (size_t i = 0; i < corners.size(); ++i) {
        Vec2 s;
        // One corner that cannot be projected fails the whole call, and `out` keeps its old value.
        if (!root->WorldToScreen(corners[i], s)) return false;
        // The box starts from the first corner; starting from zero would stretch it to include the
        // screen's origin.
        if (i == 0) {
            lo = hi = s;
        } else {
            lo = {std::min(lo.x, s.x), std::min(lo.y, s.y)};
            hi = {std::max(hi.x, s.x), std::max(hi.y, s.y)};
        }
    }
    out = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    return true;
}

// Solves SizeOf for sizeDelta: a size of 150 in a parent 200 wide with anchors 0 and 1 needs 150 -
// 200 = -50. An axis other than 0 is taken as y. anchoredPosition stays, so the element grows
// around its pivot.
void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    const RectTransform* p = parentRect();
    Vec2 ps = p ? p->size() : Vec2{};
    if (axis == 0)
        sizeDelta.x = size - ps.x * (anchorMax.x - anchorMin.x);
    else
        sizeDelta.y = size - ps.y * (anchorMax.y - anchorMin.y);
}

// The distance from the lower-left anchor to the element's lower-left corner; the anchors' span
// cancels out. A sizeDelta of 100, pivot 0.5 and position 10 give -40 here and 60 in offsetMax.
Vec2 RectTransform::offsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vec2 RectTransform::offsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1 - pivot.x),
            anchoredPosition.y + sizeDelta.y * (1 - pivot.y)};
}

// The inverse of offsetMin and offsetMax, using the pivot as it stands. With pivot 0.5, offsets 10
// and -20 give sizeDelta -30 and position 10 - 15 = -5, an inset of 10 on the low side and 20 on
// the high side.
void RectTransform::Stretch(Vec2 offMin, Vec2 offMax) {
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = offMax - offMin;
    anchoredPosition = {offMin.x + sizeDelta.x * pivot.x, offMin.y + sizeDelta.y * pivot.y};
}

}  // namespace engine

using engine::RectTransform;
// Only the layout inputs are registered; the remembered positions and cached lookups are rebuilt
// as the element is used.
RW_COMPONENT(RectTransform) {
    r.Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("pivot", &RectTransform::pivot)
        .Field("sizeDelta", &RectTransform::sizeDelta)
        .Field("anchoredPosition", &RectTransform::anchoredPosition);
}
