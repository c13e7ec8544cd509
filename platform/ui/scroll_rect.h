// A scroll view: dragging inside the viewport moves the content along the enabled axes, with
// elastic or hard edges and inertia after the release. A press on a button in the content
// that moves past the drag threshold scrolls instead of clicking.
#pragma once

#include "platform/object.h"
#include "platform/ui/action_event.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/rect.h"

namespace engine {

class RectTransform;

class ScrollRect final : public Behaviour,
                         public IInitializePotentialDragHandler,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back over an edge
    bool inertia = true;
    float decelerationRate = 0.135f;  // the share of speed kept after one second
    Vec2 velocity{};
    ActionEvent<Vec2> onValueChanged;

    // 0 shows the content's left (bottom) end, 1 its right (top) end.
    Vec2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vec2 value);
    float horizontalNormalizedPosition() const;
    float verticalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float value) { SetNormalizedPosition(value, 0); }
    void SetVerticalNormalizedPosition(float value) { SetNormalizedPosition(value, 1); }
    void StopMovement() { velocity = {}; }
    bool dragging() const { return dragging_; }

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void LateUpdate() override;
    void OnDisable() override;

private:
    struct Bounds {
        Rect view, content;
    };
    RectTransform* ViewRect() const;
    Bounds ComputeBounds() const;
    Vec2 CalculateOffset(const Bounds& b, Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 position);
    float NormalizedPosition(int axis) const;
    void SetNormalizedPosition(float value, int axis);

    bool dragging_ = false;
    Vec2 pointerStartLocal_{};
    Vec2 contentStartPosition_{};
    Vec2 prevPosition_{};
    Bounds prevBounds_{};
    bool hasPrev_ = false;
};

}  // namespace engine
