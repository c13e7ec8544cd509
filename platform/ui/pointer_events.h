// Pointer events of the interface: the data every handler gets and the handler interfaces a
// component implements to receive them. The event system sends each event to the front-most
// element under the pointer that has a handler for it, looking up through the parents.
#pragma once

#include "platform/object.h"

namespace engine {

class Canvas;

struct RaycastResult {
    Ref<GameObject> gameObject;  // the graphic hit
    Canvas* canvas = nullptr;    // its root canvas (valid during the frame of the hit)
    Vec2 screenPosition{};
    Vec3 worldPosition{};
    int index = 0;  // 0 is the front-most hit
    bool isValid() const { return gameObject.Get() != nullptr; }
};

struct PointerEventData {
    int pointerId = -1;  // -1 the mouse, otherwise a touch's finger
    Vec2 position{};     // screen pixels, origin bottom-left
    Vec2 delta{};        // movement since the last frame
    Vec2 pressPosition{};
    RaycastResult pointerCurrentRaycast;
    RaycastResult pointerPressRaycast;
    Ref<GameObject> pointerPress;     // the element that took the press (gets up and click)
    Ref<GameObject> rawPointerPress;  // the element first hit by the press
    Ref<GameObject> lastPress;
    Ref<GameObject> pointerDrag;  // the element that gets the drag events
    bool dragging = false;
    bool eligibleForClick = false;  // false once the press became a drag of another element
    bool useDragThreshold = true;   // a potential-drag handler may clear it to drag at once
    int clickCount = 0;
    double clickTime = 0;
    bool used = false;
    void Use() { used = true; }
};

class IPointerDownHandler {
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& data) = 0;
};
class IPointerUpHandler {
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& data) = 0;
};
class IPointerClickHandler {
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& data) = 0;
};
class IInitializePotentialDragHandler {
public:
    virtual ~IInitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData& data) = 0;
};
class IBeginDragHandler {
public:
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& data) = 0;
};
class IDragHandler {
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& data) = 0;
};
class IEndDragHandler {
public:
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& data) = 0;
};
class IDropHandler {
public:
    virtual ~IDropHandler() = default;
    virtual void OnDrop(PointerEventData& data) = 0;
};

}  // namespace engine
