// Input state: fed changes queue up and are latched at the start of each frame.
#include "platform/input/input.h"

#include <algorithm>
#include <cctype>
#include <deque>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/input/world_hook.h"

namespace engine {
namespace {

// One fed event. `control` is the key by which Latch orders and defers changes; `hasPosition`
// matters only for buttons, as a touch press, move or release uses its position regardless.
struct Change {
    enum class Kind { Button, Touch, TouchCancel } kind = Kind::Button;
    std::string control;  // "mouse0", "key:space", "pad:a", "touch:3"
    bool down = false;
    bool hasPosition = false;
    Vec2 position;
    int fingerId = 0;
};

// Feeding touches only `pending`; Latch moves it into the other fields, so what the game reads
// holds still during a frame. Comparing `held` with `previous` gives the down and up flags.
struct InputState {
    std::deque<Change> pending;
    std::set<std::string> held, previous;  // buttons, keys and pad buttons held
    Vec2 mousePosition;
    std::vector<Touch> touches;
    bool primaryHeld = false, primaryWasHeld = false;
    bool consumed = false;
};

InputState& Inputs() {
    static InputState s;
    return s;
}

void Latch();

// Kept outside InputState, so that Reset can replace the whole state without losing the hook.
WorldHook& InputHook() {
    static WorldHook hook(WorldHook::Phase::FrameStart, [] { Latch(); });
    return hook;
}

// Applied to both fed and queried names, so "Space" and "space" are one key. The unsigned char
// matters because tolower is undefined for negative values.
std::string Lower(const std::string& s) {
    std::string out = s;
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string MouseControl(int button) {
    return "mouse" + std::to_string(button);
}
bool ValidButton(int button) {
    return button >= 0 && button <= 2;
}

// The pointer goes stale as soon as `touches` grows or shrinks. It may point to a touch that has
// ended, hence the TouchActive checks.
Touch* FindTouch(int fingerId) {
    for (auto& t : Inputs().touches)
        if (t.fingerId == fingerId) return &t;
    return nullptr;
}

bool TouchActive(const Touch* t) {
    return t && t->phase != TouchPhase::Ended && t->phase != TouchPhase::Canceled;
}

// Whether applying the change would press or release its control.
bool IsTransition(const Change& c) {
    switch (c.kind) {
        case Change::Kind::Button:
            return Inputs().held.count(c.control) != 0 ? !c.down : c.down;
        case Change::Kind::Touch:
            return TouchActive(FindTouch(c.fingerId)) ? !c.down : c.down;
        case Change::Kind::TouchCancel:
            return TouchActive(FindTouch(c.fingerId));
    }
    return false;
}

void MoveTouch(Touch& t, Vec2 to) {
    // Adds up over the frame: moves from x 0 to 3 to 5 leave a delta of 5. Latch clears it at the
    // next frame start.
    t.deltaPosition = t.deltaPosition + (to - t.position);
    t.position = to;
}

void Apply(const Change& c) {
    InputState& s = Inputs();
    switch (c.kind) {
        case Change::Kind::Button:
            if (c.hasPosition) s.mousePosition = c.position;
            if (c.down)
                s.held.insert(c.control);
            else
                s.held.erase(c.control);
            break;
        case Change::Kind::Touch: {
            Touch* t = FindTouch(c.fingerId);
            // A release or move for an unknown finger is ignored unless it says "down", which
            // begins a touch. Removing an ended entry first keeps one entry per finger, and the
            // new one goes last, in order of beginning.
            if (!TouchActive(t)) {
                if (!c.down) break;
                if (t) s.touches.erase(s.touches.begin() + (t - s.touches.data()));
                s.touches.push_back(Touch{c.fingerId, c.position, {}, TouchPhase::Began});
            } else if (c.down) {
                if (!(c.position == t->position)) {
                    MoveTouch(*t, c.position);
                    // A touch that moves in its first frame still reads Began, so the game does
                    // not miss the start.
                    if (t->phase != TouchPhase::Began) t->phase = TouchPhase::Moved;
                }
            } else {
                MoveTouch(*t, c.position);
                t->phase = TouchPhase::Ended;
            }
            break;
        }
        case Change::Kind::TouchCancel:
            if (Touch* t = FindTouch(c.fingerId); TouchActive(t)) t->phase = TouchPhase::Canceled;
            break;
    }
}

// Builds the state for one frame. The old state must be saved before any change is applied, or the
// down and up flags would be lost. Touches that ended in the last frame have been visible for that
// frame and go now; the rest count as Stationary until a change says otherwise.
void Latch() {
    InputState& s = Inputs();
    s.previous = s.held;
    s.primaryWasHeld = s.primaryHeld;
    std::erase_if(s.touches, [](const Touch& t) { return !TouchActive(&t); });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }

    // Apply changes in order; a control's second press or release waits for the next frame,
    // and so does everything fed for that control after it. A quiet frame allocates nothing.
    if (!s.pending.empty()) {
        std::set<std::string> changed, waiting;
        std::deque<Change> later;
        for (auto& c : s.pending) {
            // Once one change of a control waits, later ones must wait too, or they would overtake
            // it. Press, release, press fed together for one key therefore takes three frames,
            // while other controls go ahead unhindered.
            if (waiting.count(c.control)) {
                later.push_back(c);
                continue;
            }
            bool transition = IsTransition(c);
            if (transition && changed.count(c.control)) {
                waiting.insert(c.control);
                later.push_back(c);
                continue;
            }
            Apply(c);
            if (transition) changed.insert(c.control);
        }
        s.pending = std::move(later);
    }

    // Merges the left button and the first listed touch into one pointer. Other fingers do not
    // count, and letting go of one source while the other holds gives no release.
    s.primaryHeld = s.held.count(MouseControl(0)) != 0 || (!s.touches.empty() && TouchActive(&s.touches[0]));
    bool pressedNow = s.primaryHeld && !s.primaryWasHeld;
    bool releasedNow = !s.primaryHeld && s.primaryWasHeld;
    // A consumed press stays consumed up to its release; a new press starts unconsumed.
    s.consumed = s.consumed && !pressedNow && (s.primaryHeld || releasedNow);
}

void Feed(Change c) {
    // Must come before the push: in a new world Install resets the state, which would discard the
    // change just queued.
    Input::Install();
    Inputs().pending.push_back(std::move(c));
}

bool Held(const std::string& control) {
    return Inputs().held.count(control) != 0;
}
bool WasHeld(const std::string& control) {
    return Inputs().previous.count(control) != 0;
}

}  // namespace

void Input::Install() {
    if (InputHook().Ensure()) Reset();  // a new world starts with no input
}

void Input::Reset() {
    // Clears `held` and `previous` together, so controls that were down vanish without an "up"
    // being reported.
    Inputs() = InputState{};
}

bool Input::GetMouseButton(int button) {
    Install();
    // Button 0 reads the merged pointer, so a touch counts as well; the others look only at the
    // fed mouse buttons.
    if (button == 0) return Inputs().primaryHeld;
    return ValidButton(button) && Held(MouseControl(button));
}

bool Input::GetMouseButtonDown(int button) {
    Install();
    if (button == 0) return Inputs().primaryHeld && !Inputs().primaryWasHeld;
    return ValidButton(button) && Held(MouseControl(button)) && !WasHeld(MouseControl(button));
}

bool Input::GetMouseButtonUp(int button) {
    Install();
    if (button == 0) return !Inputs().primaryHeld && Inputs().primaryWasHeld;
    return ValidButton(button) && !Held(MouseControl(button)) && WasHeld(MouseControl(button));
}

Vec2 Input::mousePosition() {
    Install();
    // A first touch that ended this frame still supplies the position, so code handling the
    // release sees where the finger left.
    return Inputs().touches.empty() ? Inputs().mousePosition : Inputs().touches[0].position;
}

int Input::touchCount() {
    Install();
    return static_cast<int>(Inputs().touches.size());
}

Touch Input::GetTouch(int index) {
    Install();
    if (index < 0 || index >= touchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " out of range (touchCount " +
                                std::to_string(touchCount()) + ")");
    // Returned by value, as the next latch may change or remove the stored touch.
    return Inputs().touches[static_cast<size_t>(index)];
}

bool Input::GetKey(const std::string& name) {
    Install();
    // The prefix keeps key "a" apart from gamepad button "a" in the shared set.
    return Held("key:" + Lower(name));
}
bool Input::GetKeyDown(const std::string& name) {
    Install();
    std::string c = "key:" + Lower(name);
    return Held(c) && !WasHeld(c);
}
bool Input::GetKeyUp(const std::string& name) {
    Install();
    std::string c = "key:" + Lower(name);
    return !Held(c) && WasHeld(c);
}

bool Input::GetButton(const std::string& name) {
    Install();
    return Held("pad:" + Lower(name));
}
bool Input::GetButtonDown(const std::string& name) {
    Install();
    std::string c = "pad:" + Lower(name);
    return Held(c) && !WasHeld(c);
}
bool Input::GetButtonUp(const std::string& name) {
    Install();
    std::string c = "pad:" + Lower(name);
    return !Held(c) && WasHeld(c);
}

// Also serves for movement: repeating the same `down` only updates the position, and the last one
// applied in a frame wins.
void Input::FeedPointer(Vec2 position, bool down) {
    Change c;
    c.control = MouseControl(0);
    c.down = down;
    c.hasPosition = true;
    c.position = position;
    Feed(std::move(c));
}

void Input::FeedMouseButton(int button, bool down) {
    // Feeding a bad number throws, whereas reading one just gives false.
    if (!ValidButton(button)) throw std::invalid_argument("no mouse button " + std::to_string(button));
    Change c;
    c.control = MouseControl(button);
    c.down = down;
    Feed(std::move(c));
}

void Input::FeedTouch(int fingerId, Vec2 position, bool down) {
    Change c;
    c.kind = Change::Kind::Touch;
    // The same control name as in FeedTouchCanceled, so a finger's presses, moves and cancels keep
    // their order and share the limit of one transition per frame.
    c.control = "touch:" + std::to_string(fingerId);
    c.fingerId = fingerId;
    c.down = down;
    c.position = position;
    Feed(std::move(c));
}

void Input::FeedTouchCanceled(int fingerId) {
    Change c;
    c.kind = Change::Kind::TouchCancel;
    c.control = "touch:" + std::to_string(fingerId);
    c.fingerId = fingerId;
    Feed(std::move(c));
}

void Input::FeedKey(const std::string& name, bool down) {
    if (name.empty()) throw std::invalid_argument("empty key name");
    Change c;
    c.control = "key:" + Lower(name);
    c.down = down;
    Feed(std::move(c));
}

void Input::FeedGamepadButton(const std::string& name, bool down) {
    if (name.empty()) throw std::invalid_argument("empty gamepad button name");
    Change c;
    c.control = "pad:" + Lower(name);
    c.down = down;
    Feed(std::move(c));
}

// Both changes are queued at once, and Latch spreads them over two frames. If the left button is
// already held, only the release is a transition, so both apply in the same frame.
void Input::QueueTap(Vec2 position) {
    FeedPointer(position, true);
    FeedPointer(position, false);
}

void Input::ConsumePointer() {
    Install();
    // Takes effect at once, not at the next latch, so code running later in this frame already
    // sees it.
    Inputs().consumed = true;
}

bool Input::PointerConsumed() {
    Install();
    return Inputs().consumed;
}

}  // namespace engine
