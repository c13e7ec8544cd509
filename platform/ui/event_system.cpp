// The interface's event system: hit-testing and pointer event delivery.
#include "platform/ui/event_system.h"

#include <algorithm>
#include <map>

#include "platform/clock.h"
#include "platform/input/input.h"
#include "platform/input/world_hook.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_tree.h"

namespace engine {

// Turns the latched touches or mouse state into pointer events for interface objects. Process runs
// at the start of a frame: it updates the layout, then feeds each touch, or the mouse when there
// are none, through ProcessPointer, which finds the object under the pointer and runs press, drag
// and release in that order. What must last between frames, such as the pressed object and click
// count, stays in a per-pointer record that Reset discards. RaycastAll supplies the hits,
// frontmost first.
int EventSystem::pixelDragThreshold = 10;
bool EventSystem::enabled = true;

namespace {

constexpr double kDoubleClickSeconds = 0.3;
constexpr int kMousePointer = -1;

struct Pointer {
    PointerEventData data;
    bool seen = false;  // `data.position` holds a real position
    bool pressed = false;
};

struct PointerState {
    std::map<int, Pointer> pointers;
    int primaryId = kMousePointer;
};

PointerState& Pointers() {
    static PointerState s;
    return s;
}

WorldHook& EventSystemHook() {
    static WorldHook hook(WorldHook::Phase::FrameStart, [] { EventSystem::Process(); });
    return hook;
}

// A miss still carries the screen position, but no object.
RaycastResult FirstHit(Vec2 screen) {
    auto hits = EventSystem::RaycastAll(screen);
    if (hits.empty()) {
        RaycastResult none;
        none.screenPosition = screen;
        return none;
    }
    return hits.front();
}

void Press(PointerEventData& d) {
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    d.pressPosition = d.position;
    d.pointerPressRaycast = d.pointerCurrentRaycast;
    d.delta = {};
    d.eligibleForClick = true;
    d.dragging = false;
    d.useDragThreshold = true;
    d.used = false;
    // The press belongs to the object that took the pointer down or, if none did, to the one that
    // would take the click, so an object that handles clicks alone can still be pressed.
    Ref<GameObject> pressed(
        EventSystem::ExecuteHierarchy<IPointerDownHandler>(over, d, &IPointerDownHandler::OnPointerDown));
    if (!pressed)
        pressed.Reset(
            EventSystem::GetEventHandler<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.Get()));
    double now = Time::unscaledTime;
    // `clickTime` still holds the previous press here. A second press on the same object 0.2
    // seconds later makes the count 2; after 0.3 seconds or on another object it starts again at
    // 1.
    if (pressed && pressed == d.lastPress && now - d.clickTime < kDoubleClickSeconds)
        ++d.clickCount;
    else
        d.clickCount = 1;
    d.clickTime = now;
    d.pointerPress = pressed;
    d.rawPointerPress = d.pointerCurrentRaycast.gameObject;
    // The drag target is looked up apart from the pressed object, so a press on a button can still
    // drag a list around it.
    d.pointerDrag.Reset(EventSystem::GetEventHandler<IDragHandler>(d.pointerCurrentRaycast.gameObject.Get()));
    if (GameObject* drag = d.pointerDrag.Get())
        EventSystem::Execute<IInitializePotentialDragHandler>(
            drag, d, &IInitializePotentialDragHandler::OnInitializePotentialDrag);
}

void Drag(PointerEventData& d) {
    if (!d.pointerDrag || d.delta == Vec2{}) return;
    if (!d.dragging) {
        float threshold = static_cast<float>(EventSystem::pixelDragThreshold);
        // With a threshold of 10, a move from (100, 100) to (106, 106) is about 8.5 pixels and
        // waits; (108, 108) is about 11.3 and starts the drag.
        if (d.useDragThreshold && (d.position - d.pressPosition).Length() < threshold) return;
        EventSystem::Execute<IBeginDragHandler>(d.pointerDrag.Get(), d, &IBeginDragHandler::OnBeginDrag);
        d.dragging = true;
    }
    // A drag of another element than the pressed one ends the press without a click.
    if (d.pointerPress.Get() != d.pointerDrag.Get()) {
        if (GameObject* p = d.pointerPress.Get())
            EventSystem::Execute<IPointerUpHandler>(p, d, &IPointerUpHandler::OnPointerUp);
        // Clearing the press here keeps Release from sending a second pointer up, or a click.
        d.eligibleForClick = false;
        d.pointerPress.Reset();
        d.rawPointerPress.Reset();
    }
    // Fetched again because the handlers run above may have destroyed the object.
    if (GameObject* drag = d.pointerDrag.Get())
        EventSystem::Execute<IDragHandler>(drag, d, &IDragHandler::OnDrag);
}

// Handlers run in the order up, click, drop, end drag. A canceled pointer still gets up and end
// drag, so what it began is closed, but neither click nor drop.
void Release(PointerEventData& d, bool canceled) {
    Ref<GameObject> press = d.pointerPress;
    if (GameObject* p = press.Get())
        EventSystem::Execute<IPointerUpHandler>(p, d, &IPointerUpHandler::OnPointerUp);
    GameObject* over = d.pointerCurrentRaycast.gameObject.Get();
    GameObject* clickHandler = EventSystem::GetEventHandler<IPointerClickHandler>(over);
    // The object that would take a click at the release point must be the one pressed, so sliding
    // off a button before letting go doesn't click it.
    if (!canceled && press && press.Get() == clickHandler && d.eligibleForClick)
        EventSystem::Execute<IPointerClickHandler>(press.Get(), d, &IPointerClickHandler::OnPointerClick);
    if (!canceled && d.pointerDrag && d.dragging)
        EventSystem::ExecuteHierarchy<IDropHandler>(d.pointerCurrentRaycast.gameObject.Get(), d,
                                                    &IDropHandler::OnDrop);
    d.eligibleForClick = false;
    // Kept past the release so that Press can recognize a repeated click.
    d.lastPress = press;
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    if (d.pointerDrag && d.dragging)
        EventSystem::Execute<IEndDragHandler>(d.pointerDrag.Get(), d, &IEndDragHandler::OnEndDrag);
    d.dragging = false;
    d.pointerDrag.Reset();
}

void ProcessPointer(int id, Vec2 position, bool down, bool up, bool canceled, bool primary) {
    Pointer& p = Pointers().pointers[id];
    PointerEventData& d = p.data;
    d.pointerId = id;
    // A pointer's first sighting has no earlier position, so its delta is zero rather than a jump
    // from the origin.
    d.delta = p.seen ? position - d.position : Vec2{};
    d.position = position;
    p.seen = true;
    // Hits are looked up on press, on release and while a pressed pointer moves. At other times
    // `pointerCurrentRaycast` keeps its last result.
    if (down || up || (p.pressed && !(d.delta == Vec2{}))) d.pointerCurrentRaycast = FirstHit(position);
    if (down) {
        Press(d);
        p.pressed = true;
        // Input is consumed when the primary pointer goes down on an interface object; a press
        // that hits nothing leaves it alone.
        if (primary && d.pointerCurrentRaycast.isValid()) Input::ConsumePointer();
    }
    // Down and up can arrive in the same frame, so press, drag and release are tested one after
    // the other, not as alternatives.
    if (p.pressed) Drag(d);
    if (up && p.pressed) {
        Release(d, canceled);
        p.pressed = false;
    }
}

}  // namespace

void EventSystem::Install() {
    Input::Install();  // input is latched before the event system reads it
    // Pointer records are dropped when the hook reports a fresh installation, so no press carries
    // over.
    if (EventSystemHook().Ensure()) Reset();
}

void EventSystem::Reset() {
    Pointers() = PointerState{};
}

void EventSystem::Process() {
    // The layout comes first so hits are tested against current rectangles, and it runs even while
    // events are disabled.
    UiTree::UpdateLayout();
    if (!enabled) return;
    PointerState& s = Pointers();
    int touches = Input::touchCount();
    if (touches > 0) {
        // The first touch is the primary one; while there are touches, the mouse isn't processed.
        s.primaryId = Input::GetTouch(0).fingerId;
        for (int i = 0; i < touches; ++i) {
            Touch t = Input::GetTouch(i);
            bool ended = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
            ProcessPointer(t.fingerId, t.position, t.phase == TouchPhase::Began, ended,
                           t.phase == TouchPhase::Canceled, i == 0);
        }
        // Fingers that are gone and have nothing under way are forgotten.
        std::erase_if(s.pointers,
                      [](const auto& kv) { return kv.first != kMousePointer && !kv.second.pressed; });
        return;
    }
    s.primaryId = kMousePointer;
    ProcessPointer(kMousePointer, Input::mousePosition(), Input::GetMouseButtonDown(0),
                   Input::GetMouseButtonUp(0), false, true);
}

// Null before the primary pointer is first processed, and also right after the primary finger
// lifts, since its record is erased in that same pass. The pointer refers into the map, so don't
// hold it across frames.
const PointerEventData* EventSystem::PrimaryPointer() {
    auto it = Pointers().pointers.find(Pointers().primaryId);
    return it == Pointers().pointers.end() ? nullptr : &it->second.data;
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screen) {
    struct Group {
        bool world = false;
        int sortingOrder = 0;
        float distance = 0;
        std::vector<RaycastResult> hits;
    };
    std::vector<Group> groups;
    auto roots = UiTree::RootCanvases();
    // Canvases and their nodes are both walked backwards, so what comes later in the tree's order
    // is hit first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it) {
        Canvas* canvas = *it;
        Group g;
        g.world = !canvas->isScreenSpace();
        g.sortingOrder = canvas->sortingOrder;
        auto nodes = UiTree::Collect(canvas);
        for (auto n = nodes.rbegin(); n != nodes.rend(); ++n) {
            if (!n->graphic || !n->graphic->raycastTarget || !n->blocksRaycasts) continue;
            if (!UiTree::HitTest(*n, screen)) continue;
            RaycastResult r;
            r.gameObject.Reset(n->object);
            r.canvas = canvas;
            r.screenPosition = screen;
            float distance = 0;
            UiTree::ScreenToWorld(*n->rect, screen, r.worldPosition, distance);
            // The first hit is the canvas's frontmost, and its distance stands for the whole group
            // in the sort below.
            if (g.hits.empty()) g.distance = distance;
            g.hits.push_back(std::move(r));
        }
        if (!g.hits.empty()) groups.push_back(std::move(g));
    }
    // Screen canvases come first as they are; world canvases by sorting order, then nearest.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        if (a.world != b.world) return !a.world;
        // Calling two screen canvases equal lets the stable sort keep the order they were
        // collected in.
        if (!a.world) return false;
        // A world canvas of order 5 at distance 8 comes before one of order 0 at distance 2;
        // distance decides between equal orders.
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        return a.distance < b.distance;
    });
    std::vector<RaycastResult> out;
    for (auto& g : groups)
        for (auto& r : g.hits) {
            // The index is the place in the final list, so it is set after sorting.
            r.index = static_cast<int>(out.size());
            out.push_back(std::move(r));
        }
    return out;
}

}  // namespace engine
