/*
 * Suspends and resumes timed sequences. An awaiter writes its wait condition into the promise, and
 * each Step tests that condition before resuming the innermost sequence of the chain.
 */
#include "platform/coroutine.h"

#include "platform/clock.h"

namespace engine {

void Seconds::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = Coroutine::Wait::Seconds;
    h.promise().until = Time::time + seconds;
}

void RealSeconds::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = Coroutine::Wait::RealSeconds;
    h.promise().until = Time::unscaledTime + seconds;
}

void NextFrame::await_suspend(Coroutine::Handle h) const noexcept {
    h.promise().wait = Coroutine::Wait::NextFrame;
    // Ready wants a strictly greater count: a wait begun in frame 7 ends in frame 8, however often
    // Step runs during frame 7.
    h.promise().frame = Time::frameCount;
}

void WaitUntil::await_suspend(Coroutine::Handle h) const {
    h.promise().wait = Coroutine::Wait::Until;
    h.promise().predicate = predicate;
}

namespace {
bool Ready(Coroutine::promise_type& p) {
    switch (p.wait) {
        case Coroutine::Wait::None:
            return true;
        case Coroutine::Wait::Seconds:
            return Time::time + kTimeTolerance >= p.until;
        case Coroutine::Wait::RealSeconds:
            return Time::unscaledTime + kTimeTolerance >= p.until;
        case Coroutine::Wait::NextFrame:
            return Time::frameCount > p.frame;
        case Coroutine::Wait::Until:
            return p.predicate && p.predicate();
    }
    return true;
}
}  // namespace

bool Coroutine::Step() {
    if (!handle_ || handle_.done()) return false;
    for (;;) {
        // Found afresh on every pass, since the resume below may start or finish a nested
        // sequence.
        Handle h = handle_;
        while (h.promise().child && !h.promise().child.done()) h = h.promise().child;
        auto& p = h.promise();
        if (!Ready(p)) return true;
        // Cleared before resuming because awaiting a nested sequence sets no wait of its own: an
        // old condition left here would be tested again once the nested one ends.
        p.wait = Wait::None;
        p.predicate = nullptr;
        h.resume();
        if (p.error) {
            // Copied out first, as Release destroys the frame that holds `p`.
            auto error = p.error;
            p.error = nullptr;
            // A failing nested sequence ends the whole chain.
            Release();
            std::rethrow_exception(error);
        }
        if (h.done()) {
            if (h == handle_) return false;
            // The awaiting sequence continues in the same frame.
            p.parent.promise().child = {};
            continue;
        }
        // The nested sequence starts suspended with no wait, so another pass runs it to its first
        // wait within this same Step.
        if (p.child && !p.child.done()) continue;  // just started awaiting a nested sequence
        return true;
    }
}

Coroutine DelayedCall(float delay, std::function<void()> action) {
    // Both parameters live in the coroutine's frame, so they outlast the caller. Even a zero delay
    // suspends once, and the action runs on a later Step.
    co_await Seconds(delay);
    action();
}

}  // namespace engine
