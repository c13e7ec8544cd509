// Scroll views: drag scrolling, edges and inertia.
#include "platform/ui/scroll_rect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace engine {
namespace {

// How far content dragged `over` past an edge of a view `viewSize` long appears to move.
float RubberDelta(float over, float viewSize) {
    // A view without length would make the division below divide by zero.
    if (viewSize <= 0) return 0;
    float sign = over < 0 ? -1.0f : 1.0f;
    // The movement grows ever more slowly and tends towards viewSize: in a view 1000 long, 100
    // past the edge shows as about 52 and 1000 past it as about 355. The sign of `over` is kept.
    return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * sign;
}

// A critically damped spring towards `target` (the usual game-engine smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when the caller passes an elasticity of zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2 / smoothTime;
    float x = omega * dt;
    float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Both sides true means a rise that went above the target, both false a fall that reached or
    // passed it. Either way the value stops on the target instead of swinging around it.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::ViewRect() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GetComponent<RectTransform>();
}

// Gives both rectangles in the view's local space, so that they can be compared directly. Without
// a view both stay at their defaults, and without content only the view is filled in.
ScrollRect::Bounds ScrollRect::ComputeBounds() const {
    Bounds b;
    RectTransform* view = ViewRect();
    RectTransform* c = content.Get();
    if (!view) return b;
    b.view = view->rect();
    if (!c) return b;
    auto corners = c->GetWorldCorners();
    view->SyncChain();
    // The box starts inside out, so the first corner replaces all four limits. Taking the extremes
    // of the four corners gives an upright box even when the content is rotated or scaled against
    // the view.
    Vec2 lo{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    Vec2 hi{std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()};
    for (Vec3 w : corners) {
        Vec3 p = view->transform()->InverseTransformPoint(w);
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
    Rect cb = Rect::MinMax(lo.x, lo.y, hi.x, hi.y);
    // Content smaller than the view is treated as view-sized, placed by its pivot.
    for (int axis = 0; axis < 2; ++axis) {
        float excess = AxisValue(b.view.size(), axis) - AxisValue(cb.size(), axis);
        if (excess <= 0) continue;
        // For a view from -500 to 500 and content from 100 to 500 with pivot 1, excess is 600 and
        // shift is 300. The centre moves from 300 to 0 and the grown box matches the view exactly,
        // so content resting at its pivot's end counts as in place.
        float shift = excess * (AxisValue(c->pivot, axis) - 0.5f);
        float centre = AxisValue(cb.center(), axis) - shift;
        float size = AxisValue(b.view.size(), axis);
        if (axis == 0)
            cb.x = centre - size / 2, cb.width = size;
        else
            cb.y = centre - size / 2, cb.height = size;
    }
    b.content = cb;
    return b;
}

// Returns the correction that would bring the content back to the edge after a move by `delta`, or
// zero where no gap opens. With a view from 0 to 1000, content from 0 to 3000 and delta.x = 50,
// minOffset is -50 and becomes the offset. The 0.001 margin keeps rounding from counting as a gap.
// ComputeBounds made the content at least as long as the view, so both ends cannot show a gap at
// once.
Vec2 ScrollRect::CalculateOffset(const Bounds& b, Vec2 delta) const {
    Vec2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    if (horizontal) {
        float minOffset = b.view.xMin() - (b.content.xMin() + delta.x);
        float maxOffset = b.view.xMax() - (b.content.xMax() + delta.x);
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        float minOffset = b.view.yMin() - (b.content.yMin() + delta.y);
        float maxOffset = b.view.yMax() - (b.content.yMax() + delta.y);
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vec2 position) {
    RectTransform* c = content.Get();
    if (!c) return;
    // A disabled axis keeps its present coordinate, whatever a drag or the inertia worked out for
    // it. SetNormalizedPosition writes the position directly and is not held back by these flags.
    if (!horizontal) position.x = c->anchoredPosition.x;
    if (!vertical) position.y = c->anchoredPosition.y;
    c->anchoredPosition = position;
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData&) {
    // Content still coasting from an earlier release stops here, before the new drag begins.
    velocity = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    if (!isActiveAndEnabled() || !content || !view) return;
    // From where the press began, so the content stays under the finger once the drag starts.
    if (!UiTree::ScreenToLocal(*view, data.pressPosition, pointerStartLocal_)) return;
    // OnDrag computes each position from these two starting points instead of adding up steps, so
    // a correction at an edge in one event does not carry over into the next.
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    RectTransform* view = ViewRect();
    if (!dragging_ || !isActiveAndEnabled() || !content || !view) return;
    Vec2 local;
    if (!UiTree::ScreenToLocal(*view, data.position, local)) return;
    Bounds b = ComputeBounds();
    Vec2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The bounds were measured at the content's present position, so the delta must be the
    // distance from there to the wanted position, not from the start of the drag.
    Vec2 offset = CalculateOffset(b, position - content->anchoredPosition);
    position = position + offset;
    // Adding the offset has put the content on the edge, where Clamped leaves it. The offset
    // points back from the overshoot, so subtracting its rubber delta lets the content go a little
    // past: 100 beyond the edge of a 1000-long view gives an offset of -100 and shows as about 52.
    if (movementType == MovementType::Elastic) {
        if (offset.x != 0) position.x -= RubberDelta(offset.x, b.view.width);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, b.view.height);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

void ScrollRect::OnDisable() {
    // Without this, a view switched off in mid-drag would still count as dragged when switched on
    // again, and LateUpdate would neither spring nor coast until an end-drag event came.
    dragging_ = false;
    velocity = {};
}

// Moves content that is not being dragged, then estimates the speed of a running drag, then
// reports changes. The speed estimate needs prevPosition_ from the previous pass, so it must come
// before the last step stores the new one.
void ScrollRect::LateUpdate() {
    RectTransform* c = content.Get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime;
    Bounds b = ComputeBounds();
    Vec2 offset = CalculateOffset(b, {});
    if (!dragging_ && dt > 0 && (!(offset == Vec2{}) || !(velocity == Vec2{}))) {
        Vec2 position = c->anchoredPosition;
        for (int axis = 0; axis < 2; ++axis) {
            float& v = AxisRef(velocity, axis);
            // The spring takes precedence over inertia on an axis that is past its edge, and works
            // with inertia switched off. Its target is the present position plus the offset, which
            // is the edge itself; `v` carries the speed over to the next frame.
            if (movementType == MovementType::Elastic && AxisValue(offset, axis) != 0) {
                float& p = AxisRef(position, axis);
                p = SmoothDamp(p, p + AxisValue(offset, axis), v, elasticity, dt);
                if (std::fabs(v) < 1) v = 0;
            } else if (inertia) {
                // Raising the rate to dt makes the slowdown independent of the frame rate: at
                // 0.135, a speed of 1000 is about 367 after half a second and 135 after one,
                // however many frames that took. Speeds below 1 are cut to zero, or the content
                // would creep on for long.
                v *= std::pow(decelerationRate, dt);
                if (std::fabs(v) < 1) v = 0;
                AxisRef(position, axis) += v * dt;
            } else {
                v = 0;
            }
        }
        // `b` still describes the content before this frame's move, so the move is passed as the
        // delta and any overshoot is taken off before the position is written.
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(b, position - c->anchoredPosition);
        SetContentAnchoredPosition(position);
    }
    if (dragging_ && inertia && dt > 0) {
        Vec2 now = c->anchoredPosition;
        Vec2 newVelocity = (now - prevPosition_) / dt;
        // The measured speed is blended in rather than taken over, so one uneven frame does not
        // decide the throw on release. A frame of 0.02 s counts for a fifth, and frames of 0.1 s
        // or more replace the old value entirely.
        float t = Clamp01(dt * 10);
        velocity = {LerpF(velocity.x, newVelocity.x, t), LerpF(velocity.y, newVelocity.y, t)};
    }
    // Measured again because the content may have moved above. The first pass only records its
    // values; later ones notify listeners when the position or either rectangle differs, so a
    // resize is reported as well.
    Bounds after = ComputeBounds();
    if (!hasPrev_ || !(c->anchoredPosition == prevPosition_) || !(after.view == prevBounds_.view) ||
        !(after.content == prevBounds_.content)) {
        if (hasPrev_) onValueChanged.Invoke(normalizedPosition());
        prevPosition_ = c->anchoredPosition;
        prevBounds_ = after;
        hasPrev_ = true;
    }
}

float ScrollRect::NormalizedPosition(int axis) const {
    Bounds b = ComputeBounds();
    float contentSize = AxisValue(b.content.size(), axis), viewSize = AxisValue(b.view.size(), axis);
    float viewMin = AxisValue(b.view.min(), axis), contentMin = AxisValue(b.content.min(), axis);
    // With nothing hidden there is no range to divide by, so the answer is one of the two ends.
    if (contentSize - viewSize <= 0.001f) return viewMin > contentMin ? 1 : 0;
    // With a view from 0 to 1000 and content from -500 to 2500 this is 500 / 2000 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

float ScrollRect::horizontalNormalizedPosition() const {
    return NormalizedPosition(0);
}
float ScrollRect::verticalNormalizedPosition() const {
    return NormalizedPosition(1);
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
    // Each call measures the bounds anew, so the second one sees the content where the first has
    // put it.
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    RectTransform* c = content.Get();
    if (!c || !ViewRect()) return;
    Bounds b = ComputeBounds();
    float hidden = AxisValue(b.content.size(), axis) - AxisValue(b.view.size(), axis);
    // The inverse of NormalizedPosition: for a view from 0 to 1000 and content from -500 to 2500,
    // a value of 0.5 hides 2000 * 0.5 before the view, so the content's start must go to -1000, a
    // shift of -500. The value is not limited to 0..1; on an enabled axis LateUpdate pulls an
    // overshoot back unless movement is Unrestricted.
    float targetMin = AxisValue(b.view.min(), axis) - value * hidden;
    float shift = targetMin - AxisValue(b.content.min(), axis);
    if (std::fabs(shift) > 0.01f) AxisRef(c->anchoredPosition, axis) += shift;
    AxisRef(velocity, axis) = 0;
}

}  // namespace engine

using engine::ScrollRect;
using engine::Vec2;
// The normalized positions are properties rather than fields because reading them computes from
// the rectangles and writing them moves the content and stops its speed on that axis.
RW_COMPONENT(ScrollRect) {
    r.Field("content", &ScrollRect::content)
        .Field("viewport", &ScrollRect::viewport)
        .Field("horizontal", &ScrollRect::horizontal)
        .Field("vertical", &ScrollRect::vertical)
        .Field("movementType", &ScrollRect::movementType)
        .Field("elasticity", &ScrollRect::elasticity)
        .Field("inertia", &ScrollRect::inertia)
        .Field("decelerationRate", &ScrollRect::decelerationRate)
        .Field("velocity", &ScrollRect::velocity)
        .Field("onValueChanged", &ScrollRect::onValueChanged)
        .Property<Vec2>(
            "normalizedPosition", [](const ScrollRect& s) { return s.normalizedPosition(); },
            [](ScrollRect& s, Vec2 v) { s.SetNormalizedPosition(v); })
        .Property<float>(
            "horizontalNormalizedPosition",
            [](const ScrollRect& s) { return s.horizontalNormalizedPosition(); },
            [](ScrollRect& s, float v) { s.SetHorizontalNormalizedPosition(v); })
        .Property<float>(
            "verticalNormalizedPosition", [](const ScrollRect& s) { return s.verticalNormalizedPosition(); },
            [](ScrollRect& s, float v) { s.SetVerticalNormalizedPosition(v); })
        .Operation("StopMovement", &ScrollRect::StopMovement);
}
