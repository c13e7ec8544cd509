// Pieces of the world that only the engine's own world files share: the record of a running
// sequence and the scope that keeps destroyed objects' memory until a safe point.
#pragma once

#include <exception>

#include "platform/coroutine.h"
#include "platform/world.h"

namespace engine {

// A sequence the world runs for a behaviour; listed with its owner's other sequences.
struct ScheduledCoroutine {
    Behaviour* owner = nullptr;  // null once stopped
    Coroutine coroutine;
    int id = 0;
    bool stopped = false;
    bool running = false;  // its frame is executing: it is destroyed when it yields
    ScheduledCoroutine* prev = nullptr;
    ScheduledCoroutine* next = nullptr;
};

// Open while the engine calls out. Objects and components destroyed meanwhile read as
// destroyed at once but are freed only when the outermost scope closes, so no engine loop
// touches freed memory whatever a callback destroys.
class World::CallScope {
public:
    explicit CallScope(World& world) : world_(world) { ++world_.callDepth_; }
    ~CallScope() {
        if (--world_.callDepth_ == 0) world_.FreeDestroyed();
    }
    CallScope(const CallScope&) = delete;
    CallScope& operator=(const CallScope&) = delete;

private:
    World& world_;
};

// Calls one of a behaviour's callbacks; one that throws is reported and switched off.
template <class Fn>
void World::Call(Behaviour* b, const char* callback, Fn&& fn) {
    CallScope scope(*this);
    try {
        fn();
    } catch (const std::exception& e) {
        Fail(b, callback, e.what());
    } catch (...) {
        Fail(b, callback, "an unknown error");
    }
}

}  // namespace engine
