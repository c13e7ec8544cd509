// Timed sequences as C++20 coroutines. A behaviour starts them; the engine resumes them once
// per frame after Update, and stops them when the behaviour is disabled or destroyed.
//
//   engine::Coroutine Blink() { for (;;) { Flip(); co_await engine::Seconds(0.5f); } }
//   StartCoroutine(Blink());
#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace engine {

// Game time adds up float frame lengths and waits are float seconds, so "has time reached T"
// allows a microsecond: a wait of 0.3 s ends after three frames of 0.1 s, not four.
inline constexpr double kTimeTolerance = 1e-6;

class Coroutine {
public:
    enum class Wait { None, Seconds, RealSeconds, NextFrame, Until };

    struct promise_type {
        Wait wait = Wait::None;
        double until = 0;
        int64_t frame = 0;
        std::function<bool()> predicate;
        std::coroutine_handle<promise_type> child;   // a nested sequence being awaited
        std::coroutine_handle<promise_type> parent;  // the sequence awaiting this one
        std::exception_ptr error;

        Coroutine get_return_object() {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    explicit Coroutine(Handle h) : handle_(h) {}
    Coroutine(Coroutine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Coroutine& operator=(Coroutine&& o) noexcept {
        if (this != &o) {
            Release();
            handle_ = std::exchange(o.handle_, {});
        }
        return *this;
    }
    Coroutine(const Coroutine&) = delete;
    Coroutine& operator=(const Coroutine&) = delete;
    ~Coroutine() { Release(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Done() const { return !handle_ || handle_.done(); }

    // Runs the sequence until its next wait, or to its end. Returns false once it has ended.
    // An exception thrown by the sequence ends it and is rethrown here.
    bool Step();

    // Awaiting another sequence runs it to its end before the caller continues.
    bool await_ready() const noexcept { return !handle_ || handle_.done(); }
    void await_suspend(Handle awaiting) noexcept {
        awaiting.promise().child = handle_;
        handle_.promise().parent = awaiting;
    }
    void await_resume() const noexcept {}

private:
    void Release() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

// co_await Seconds(t): resume on the first frame at which game time has advanced by t.
struct Seconds {
    constexpr Seconds(float t = 0) : seconds(t) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await RealSeconds(t): the same on unscaled time.
struct RealSeconds {
    constexpr RealSeconds(float t = 0) : seconds(t) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await NextFrame(): resume in the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};

// co_await WaitUntil(pred): resume on the first frame at which pred() is true.
struct WaitUntil {
    std::function<bool()> predicate;
    bool await_ready() const { return predicate(); }
    void await_suspend(Coroutine::Handle h) const;
    void await_resume() const noexcept {}
};

// A sequence that waits `delay` seconds and then calls `action` once.
Coroutine DelayedCall(float delay, std::function<void()> action);

}  // namespace engine
