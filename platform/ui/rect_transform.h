// The rectangle of an interface element: anchors in its parent's rectangle, a pivot, a size
// and a position, next to the object's Transform. The element's Transform local position is
// kept in step with them: a layout pass (or a read of the world corners) writes the pivot's
// place into it, and a local position set by code since the last pass is taken over into
// `anchoredPosition`, so either can be used to move an element.
#pragma once

#include <array>

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class Canvas;
class CanvasGroup;
class Graphic;
class Image;
class LayoutElement;
class LayoutGroup;
class Mask;
class Text;

// The first live component of a kind on an object, and whether it has more than one.
template <class T>
struct UiPart {
    T* first = nullptr;
    bool several = false;
    // The first one that is active and enabled (what the layout and the painter use).
    T* Enabled(const GameObject* object) const;
};

class RectTransform final : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // size beyond the anchors' span, in the parent's units
    Vec2 anchoredPosition{};   // pivot relative to the anchors' reference point

    // The element's rectangle in its own local space (the pivot at the origin).
    Rect rect() const;
    Vec2 size() const { return rect().size(); }
    // The parent's rectangle transform, or null at the top of an interface tree.
    RectTransform* parentRect() const;
    // The nearest canvas at or above this element, and the topmost one.
    Canvas* canvas() const;
    Canvas* rootCanvas() const;

    // Corners in world space: bottom-left, top-left, top-right, bottom-right. On a screen
    // canvas world space is screen pixels (origin bottom-left).
    std::array<Vec3, 4> GetWorldCorners() const;
    void GetWorldCorners(Vec3 corners[4]) const;
    // The bounding box of the element on the screen in pixels; false when the element is on
    // no canvas or its canvas cannot be projected (a world canvas without a camera).
    bool GetScreenRect(Rect& out) const;

    // Keeps the anchors and sets the size along one axis (0 = x, 1 = y).
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Anchors, pivot and size all at once, as the stretch presets do.
    void Stretch(Vec2 offsetMin = {}, Vec2 offsetMax = {});
    Vec2 offsetMin() const;
    Vec2 offsetMax() const;

    // Writes the pivot's place into the Transform (taking over a local position set by code).
    void Sync();
    // The same for an element whose parent rectangle and its size are known (a layout pass
    // walking down a tree), without measuring the ancestors again.
    void SyncIn(const RectTransform& parent, Vec2 parentSize);
    // The element's size inside a parent of that size (an element below a canvas).
    Vec2 SizeIn(Vec2 parentSize) const {
        return {parentSize.x * (anchorMax.x - anchorMin.x) + sizeDelta.x,
                parentSize.y * (anchorMax.y - anchorMin.y) + sizeDelta.y};
    }
    // Syncs this element and every rectangle above it, top first.
    void SyncChain() const;

    // What the layout and the tree walks look up on the element's object. They are looked up
    // again only when the object's components change (one is added or destroyed); whether each
    // is enabled is asked at every use.
    struct Parts {
        Canvas* canvas = nullptr;
        UiPart<LayoutGroup> layoutGroup;
        UiPart<LayoutElement> layoutElement;
        UiPart<Image> image;
        UiPart<Text> text;
        UiPart<Graphic> graphic;
        UiPart<CanvasGroup> canvasGroup;
        UiPart<Mask> mask;
    };
    const Parts& parts() const;

private:
    Vec2 AnchorReference() const;
    Vec2 ReferenceIn(const Rect& parentRect) const;
    void PlaceAt(Vec2 reference);
    Vec2 lastLocal_{};
    Vec2 lastAnchored_{};
    mutable Parts parts_;
    mutable uint64_t partsStamp_ = 0;  // the object's components stamp they were looked up at
    // The parent's rectangle as looked up under that parent at its components stamp.
    mutable const Transform* parentLookedUpUnder_ = nullptr;
    mutable uint64_t parentLookedUpAt_ = 0;
    mutable RectTransform* parentRect_ = nullptr;
};

template <class T>
T* UiPart<T>::Enabled(const GameObject* object) const {
    if (first && first->isActiveAndEnabled()) return first;
    if (!several) return nullptr;
    for (auto& c : object->components())
        if (auto* t = dynamic_cast<T*>(c.get()); t && t->IsAlive() && t->isActiveAndEnabled()) return t;
    return nullptr;
}

// The element's rectangle transform, or null for an object outside the interface tree.
inline RectTransform* RectOf(const GameObject* o) {
    return o ? o->GetComponent<RectTransform>() : nullptr;
}

}  // namespace engine
