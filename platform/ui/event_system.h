// The interface's event system. Once per frame, right after input is latched and before any
// Update, it lays the interface out, hit-tests it under each pointer (front-most canvas and
// element first; opacity groups that do not block hits, graphics that are no hit targets and
// mask clipping respected) and sends pointer down, up, click, potential drag, drag begin,
// drag, drag end and drop to the elements' handlers. A press that lands on the interface is
// consumed (Input::PointerConsumed), so the world under it ignores the tap.
//
// A handler is found on the element hit or, failing that, on the nearest parent that has one.
// A press goes to the pointer-down handler (or, without one, to the click handler); the click
// follows when the release is over the same click handler. The drag handler found from the
// pressed element gets the drag once the pointer moved `pixelDragThreshold` pixels; from then
// on a different pressed element gets its pointer up at once and no click (a scroll view
// turns a tap into a scroll that way). The drop goes to the element under the release.
#pragma once

#include <memory>
#include <vector>

#include "platform/object.h"
#include "platform/ui/pointer_events.h"

namespace engine {

class EventSystem {
public:
    static int pixelDragThreshold;  // 10 pixels
    static bool enabled;            // false: no interface events and no consumption

    // Hooks the event system into the current world (canvases do it when they awake).
    static void Install();
    // One frame of pointer processing; the world's frame-start hook runs it.
    static void Process();
    // Forgets pointers under way.
    static void Reset();

    // Every interface element that takes a hit at a screen point, front-most first.
    static std::vector<RaycastResult> RaycastAll(Vec2 screen);
    static bool IsPointerOverUI(Vec2 screen) { return !RaycastAll(screen).empty(); }
    // The state of the primary pointer (the mouse, or the first touch), or null before one.
    static const PointerEventData* PrimaryPointer();

    // Handler lookup and delivery, for components that pass events on.
    template <class T>
    static GameObject* GetEventHandler(GameObject* start);
    template <class T>
    static bool Execute(GameObject* target, PointerEventData& data, void (T::*handler)(PointerEventData&));
    template <class T>
    static GameObject* ExecuteHierarchy(GameObject* start, PointerEventData& data,
                                        void (T::*handler)(PointerEventData&));

private:
    static bool Receives(const Component* c);
};

inline bool EventSystem::Receives(const Component* c) {
    if (!c->IsAlive() || !c->gameObject()->activeInHierarchy()) return false;
    auto* b = dynamic_cast<const Behaviour*>(c);
    return !b || b->isActiveAndEnabled();
}

template <class T>
GameObject* EventSystem::GetEventHandler(GameObject* start) {
    for (Transform* t = start ? start->transform() : nullptr; t; t = t->parent())
        for (auto& c : t->gameObject()->components())
            if (dynamic_cast<T*>(c.get()) && Receives(c.get())) return t->gameObject();
    return nullptr;
}

template <class T>
bool EventSystem::Execute(GameObject* target, PointerEventData& data, void (T::*handler)(PointerEventData&)) {
    if (!target) return false;
    // Handlers may add or destroy components: deliver to those present now and still alive.
    std::vector<std::pair<Ref<Component>, T*>> receivers;
    for (auto& c : target->components())
        if (auto* h = dynamic_cast<T*>(c.get()); h && Receives(c.get())) receivers.emplace_back(c.get(), h);
    for (auto& [ref, h] : receivers)
        if (Component* c = ref.Get(); c && Receives(c)) (h->*handler)(data);
    return !receivers.empty();
}

template <class T>
GameObject* EventSystem::ExecuteHierarchy(GameObject* start, PointerEventData& data,
                                          void (T::*handler)(PointerEventData&)) {
    Ref<GameObject> target(GetEventHandler<T>(start));
    Execute<T>(target.Get(), data, handler);
    return target.Get();  // null when a handler destroyed it
}

}  // namespace engine
