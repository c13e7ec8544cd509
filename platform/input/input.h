// Pointer, touch, keyboard and gamepad input. Backends feed raw changes at any time; the state the
// game reads is latched once at the start of each frame, with "down" and "up" flags for the
// changes of that frame. A control changes at most once per frame, so a press and a release
// fed between two frames are seen on two consecutive frames.
#pragma once

#include <string>

#include "platform/math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vec2 position;       // screen pixels, origin at the bottom-left
    Vec2 deltaPosition;  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

class Input {
public:
    // Mouse buttons 0 (left), 1 (right) and 2 (middle). Button 0 is the primary pointer: the left
    // button or the first touch. Other numbers read as never pressed.
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    // The primary pointer's position in screen pixels (the first touch while there is one).
    static Vec2 mousePosition();

    // Touches of this frame in the order they began, including those that ended this frame.
    static int touchCount();
    // Throws std::out_of_range unless 0 <= index < touchCount().
    static Touch GetTouch(int index);

    // Keys by lower-case name ("space", "escape", "f11", "a", "left", "left shift").
    static bool GetKey(const std::string& name);
    static bool GetKeyDown(const std::string& name);
    static bool GetKeyUp(const std::string& name);
    // Whether `name` is a key name the keyboard backend produces.
    static bool IsKnownKey(const std::string& name);

    // Gamepad buttons by lower-case name ("a", "b", "x", "y", "start", "back", "dpup", ...).
    static bool GetButton(const std::string& name);
    static bool GetButtonDown(const std::string& name);
    static bool GetButtonUp(const std::string& name);

    // Feeding, for backends and the automation console; takes effect at the next frame start.
    static void FeedPointer(Vec2 position, bool down);   // primary button and position
    static void FeedMouseButton(int button, bool down);  // at the current position
    static void FeedTouch(int fingerId, Vec2 position, bool down);
    static void FeedTouchCanceled(int fingerId);
    static void FeedKey(const std::string& name, bool down);  // throws std::invalid_argument on ""
    static void FeedGamepadButton(const std::string& name, bool down);
    // Presses the primary pointer at `position` in the next frame and releases it in the one after.
    static void QueueTap(Vec2 position);

    // Set by the interface's event system when an element took the pointer. It reads true for the
    // rest of the frame and, when a press is under way, until the end of the frame of its release.
    static void ConsumePointer();
    static bool PointerConsumed();

    // Hooks the latching into the current world (every call above does it too). A module that
    // reads input from its own frame-start hook calls this before adding that hook.
    static void Install();
    // Forgets all state and pending changes.
    static void Reset();
};

}  // namespace engine
