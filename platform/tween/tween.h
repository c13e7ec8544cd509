// Position tweens: an object glides to a world position along the out-cubic curve 1 - (1 - t)^3
// (tweeny's cubicOut). The engine advances them once per frame after Update and the timed
// sequences, on game time, starting with the frame after the one that created them.
#pragma once

#include <functional>

#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class TweenHandle {
public:
    TweenHandle() = default;
    explicit TweenHandle(int id) : id_(id) {}
    // Still running: not finished, killed, or dropped because its object was destroyed.
    bool IsActive() const;
    // Stops the tween where it is; with `complete`, it jumps to its end and calls its callback.
    void Kill(bool complete = false);
    int id() const { return id_; }

private:
    int id_ = 0;
};

class Tween {
public:
    // Moves `object` from its current world position to `worldTarget` over `duration` seconds
    // (0 or less: at the next frame), ending exactly on the target, then calls `onComplete`.
    // A tween whose object is destroyed stops without calling it. Throws std::invalid_argument
    // for a null object or a target or duration that is not a number.
    static TweenHandle MoveTo(GameObject* object, Vec3 worldTarget, float duration,
                              std::function<void()> onComplete = {});
    // Kills every tween of `object`; returns how many there were.
    static int Kill(GameObject* object, bool complete = false);
    static int ActiveCount();
    // The curve, 1 - (1 - t)^3 for t in 0..1, as the tweens evaluate it.
    static float OutCubic(float t);
};

}  // namespace engine
