// Timed sequences: waits, nesting, cancellation with their owner, failures and timed calls.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/clock.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::Coroutine;
using engine::GameObject;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

// The steps the sequences took, as "<text>@<frame>" so a test sees in which frame each ran.
std::vector<std::string>& Steps() {
    // One list shared by all sequences in these tests. It outlives each test, so the fixture has
    // to clear it.
    static std::vector<std::string> steps;
    return steps;
}
void Note(const std::string& text) {
    // Steps taken before the first frame carry the number 0.
    Steps().push_back(text + "@" + std::to_string(engine::Time::frameCount));
}
Entries StepsOf(const std::string& prefix) {
    Entries out;
    for (auto& s : Steps())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    // The search above is allowed to match at position 0 alone, so a step counts when it begins
    // with the prefix. The order of the steps is kept.
    return out;
}

class Sequences : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        // Comes after the base setup, so each test starts with an empty list whatever earlier ones
        // left behind.
        Steps().clear();
    }
};

// Counts the frames that are still alive; a cancelled sequence must free its locals.
struct Guard {
    // Points to a counter held by the test, which must still exist when the sequence's frame is
    // destroyed.
    int* alive;
    explicit Guard(int* a) : alive(a) { ++*alive; }
    ~Guard() { --*alive; }
};

Coroutine WaitSeconds(float seconds) {
    Note("begin");
    co_await engine::Seconds(seconds);
    Note("end");
}

Coroutine Ticker(std::string name, int* alive) {
    // Lives in the sequence's frame. As the loop has no exit, the count goes down when the frame
    // is destroyed from outside.
    Guard g(alive);
    for (;;) {
        // The note comes before the wait, so starting the sequence already gives one tick. After n
        // frames there are n + 1.
        Note(name);
        co_await engine::NextFrame();
    }
}

Coroutine Inner(std::string name, float wait) {
    Note(name + "-in");
    // With a wait of 0 there is no suspension at all, and the sequence starts and ends within the
    // same frame.
    if (wait > 0) co_await engine::Seconds(wait);
    Note(name + "-out");
}

Coroutine Middle() {
    Note("middle-in");
    // The caller stays suspended until the inner sequence has ended, then goes on in that same
    // frame.
    co_await Inner("inner", 0.25f);
    co_await Inner("instant", 0);
    Note("middle-out");
}

Coroutine Outer() {
    Note("outer-in");
    co_await Middle();
    Note("outer-after");
    // The one wait that Outer makes itself, which puts its last step a frame later than the one
    // before.
    co_await engine::NextFrame();
    Note("outer-out");
}

Coroutine FailAfter(int frames) {
    // With 0 frames the loop is skipped and the exception comes before any wait, while
    // StartCoroutine is still running.
    for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
    throw std::runtime_error("boom");
}

Coroutine CatchesNothing() {
    Note("caller-in");
    // The exception comes out of this wait. Nothing here catches it, so it ends this sequence as
    // well.
    co_await FailAfter(1);
    Note("caller-after");  // never reached
}

TEST_F(Sequences, SecondsWaitsForGameTime) {
    Probe* p = MakeProbe("A");
    p->StartCoroutine(WaitSeconds(0.5f));
    EXPECT_EQ(Steps().back(), "begin@0") << "runs to its first wait at once";
    // Four frames of 0.1 seconds reach 0.4, which is short of the half second. The fifth completes
    // it.
    RunFrames(4, 0.1f);
    EXPECT_EQ(Steps().back(), "begin@0");
    RunFrames(1, 0.1f);
    EXPECT_EQ(Steps().back(), "end@5");
    EXPECT_EQ(World::Current().RunningCoroutines(), 0u);
}

TEST_F(Sequences, NextFrameResumesOncePerFrameStartingWithTheNext) {
    // The ticker runs on until the fixture's reset ends it, after this body: its guard's count
    // must outlive the body.
    static int alive = 0;
    Probe* p = MakeProbe("A");
    p->onUpdate = [&](Probe& self) {
        // Started during the update of frame 1, the ticker takes its first step at once. It must
        // not be resumed again in the same frame, which would show as a second "tick@1".
        if (engine::Time::frameCount == 1) self.StartCoroutine(Ticker("tick", &alive));
    };
    RunFrames(4);
    EXPECT_EQ(StepsOf("tick"), (Entries{"tick@1", "tick@2", "tick@3", "tick@4"}));
    // The endless sequence ends with its owner while `alive` still exists.
    engine::Destroy(p->gameObject());
    RunFrames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(Sequences, WaitUntilResumesOnTheFrameThePredicateHolds) {
    bool ready = false;
    Probe* p = MakeProbe("A");
    // The flag is passed as an argument rather than captured. Arguments are copied into the
    // sequence's frame, while captures stay in the lambda object and are lost when that goes
    // first.
    auto wait = [](bool* flag) -> Coroutine {
        co_await engine::WaitUntil{[flag] { return *flag; }};
        Note("ready");
    };
    p->StartCoroutine(wait(&ready));
    RunFrames(3);
    EXPECT_TRUE(StepsOf("ready").empty());
    // Changed between frames 3 and 4, so the next check of the predicate is in frame 4.
    ready = true;
    RunFrames(1);
    EXPECT_EQ(StepsOf("ready"), (Entries{"ready@4"}));
}

TEST_F(Sequences, NestedSequencesRunToTheirEndBeforeTheCallerContinues) {
    Probe* p = MakeProbe("A");
    p->StartCoroutine(Outer());
    // All three levels run inside StartCoroutine, down to the first real wait in the innermost
    // one.
    EXPECT_EQ(Steps(), (Entries{"outer-in@0", "middle-in@0", "inner-in@0"}));
    RunFrames(4, 0.1f);  // the inner wait of 0.25 s ends in frame 3
    // Everything from "inner-out" to "outer-after" happens in frame 3, because returning to a
    // caller and running the instant sequence cost no frame of their own.
    EXPECT_EQ(Steps(), (Entries{"outer-in@0", "middle-in@0", "inner-in@0", "inner-out@3", "instant-in@3",
                                "instant-out@3", "middle-out@3", "outer-after@3", "outer-out@4"}));
    EXPECT_EQ(World::Current().RunningCoroutines(), 0u);
}

enum class Stop { Destroy, DeactivateObject, DeactivateParent, DisableBehaviour, DestroyComponent };

struct StopCase {
    Stop how;
    size_t ticks;  // a deferred destruction lets the sequence run once more in that frame
};

// Each way of stopping the owner runs as a case of its own, with the step list cleared by the base
// fixture.
class Cancellation : public Sequences, public ::testing::WithParamInterface<StopCase> {};

TEST_P(Cancellation, EndsTheOwnersSequences) {
    int alive = 0;
    GameObject* parent = World::Current().CreateObject("Parent");
    Probe* p = MakeProbe("A");
    p->gameObject()->transform()->SetParent(parent->transform());
    p->StartCoroutine(Ticker("tick", &alive));
    Probe* other = MakeProbe("B");
    // Both tickers share one counter, so it stands at 2 until the first is cancelled and at 1
    // afterwards.
    other->StartCoroutine(Ticker("other", &alive));
    RunFrames(2);
    // One tick at the start and one for each of the two frames.
    ASSERT_EQ(StepsOf("tick").size(), 3u);

    const StopCase c = GetParam();
    switch (c.how) {
        // The request is carried out late in the next frame, after the sequence has been resumed
        // once more, hence 4 ticks. The ways that act at once leave it at 3.
        case Stop::Destroy:
            engine::Destroy(p->gameObject());
            break;
        case Stop::DeactivateObject:
            p->gameObject()->SetActive(false);
            break;
        case Stop::DeactivateParent:
            // The owner's own object isn't switched off here; being inactive through its parent is
            // enough.
            parent->SetActive(false);
            break;
        case Stop::DisableBehaviour:
            p->set_enabled(false);
            break;
        case Stop::DestroyComponent:
            engine::Destroy(p);
            break;
    }
    RunFrames(3);
    EXPECT_EQ(StepsOf("tick").size(), c.ticks) << ::testing::PrintToString(Steps());
    // One tick at the start, two from the first frames and three from these.
    EXPECT_EQ(StepsOf("other").size(), 6u) << "other owners' sequences go on";
    EXPECT_EQ(alive, 1) << "the cancelled sequence's frame is freed";
    EXPECT_EQ(World::Current().RunningCoroutines(), 1u);

    // Coming back does not resume a cancelled sequence.
    if (c.how == Stop::DeactivateObject) p->gameObject()->SetActive(true);
    if (c.how == Stop::DeactivateParent) parent->SetActive(true);
    if (c.how == Stop::DisableBehaviour) p->set_enabled(true);
    // A resumed sequence would add ticks in these two frames, so an unchanged count shows that
    // it's gone for good.
    RunFrames(2);
    EXPECT_EQ(StepsOf("tick").size(), c.ticks);
}

INSTANTIATE_TEST_SUITE_P(Owner, Cancellation,
                         ::testing::Values(StopCase{Stop::Destroy, 4}, StopCase{Stop::DeactivateObject, 3},
                                           StopCase{Stop::DeactivateParent, 3},
                                           StopCase{Stop::DisableBehaviour, 3},
                                           StopCase{Stop::DestroyComponent, 4}));

TEST_F(Sequences, StopCoroutineEndsOnlyThatSequence) {
    int alive = 0;
    Probe* p = MakeProbe("A");
    int first = p->StartCoroutine(Ticker("first", &alive));
    p->StartCoroutine(Ticker("second", &alive));
    ASSERT_NE(first, 0);
    // The id stops a single sequence; the second one has the same owner and must go on.
    p->StopCoroutine(first);
    RunFrames(2);
    // The single step is the one taken at the start, before the stop.
    EXPECT_EQ(StepsOf("first").size(), 1u);
    EXPECT_EQ(StepsOf("second").size(), 3u);
    EXPECT_EQ(alive, 1);
    engine::Destroy(p->gameObject());  // the other one ends with its owner, while `alive` exists
    // Lets the deferred destruction happen before the count is read.
    RunFrames(1);
    EXPECT_EQ(alive, 0);
}

TEST_F(Sequences, ASequenceCannotStartOnAnInactiveOwner) {
    int alive = 0;
    Probe* p = MakeProbe("A");
    p->set_enabled(false);
    // The refused sequence returns 0 and its body never begins, so there's neither a step nor a
    // live guard.
    EXPECT_EQ(p->StartCoroutine(Ticker("tick", &alive)), 0);
    EXPECT_TRUE(StepsOf("tick").empty());
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(LogContains("Coroutine couldn't be started because 'A' is inactive"));
}

TEST_F(Sequences, AFailingSequenceEndsWithAnErrorAndTheGameGoesOn) {
    Probe* p = MakeProbe("A");
    int updates = 0;
    p->onUpdate = [&](Probe&) { ++updates; };
    // Waits in its nested sequence, which fails in frame 1 and not here.
    p->StartCoroutine(CatchesNothing());
    p->StartCoroutine(FailAfter(0));  // fails before its first wait
    int alive = 0;
    p->StartCoroutine(Ticker("tick", &alive));
    EXPECT_TRUE(LogContains("coroutine failed: boom"));
    // The failure at the start has been logged by now. Clearing the log makes the next check
    // answer for the nested one alone.
    engine::Log::ClearRecent();
    RunFrames(3);
    EXPECT_TRUE(LogContains("coroutine failed: boom")) << "the nested failure is reported";
    EXPECT_EQ(StepsOf("caller-in"), (Entries{"caller-in@0"}));
    EXPECT_TRUE(StepsOf("caller-after").empty()) << "a failing nested sequence ends its caller too";
    // The ticker has the same owner as the failed sequences and still runs in all three frames: 1
    // + 3 ticks.
    EXPECT_EQ(StepsOf("tick").size(), 4u);
    EXPECT_EQ(updates, 3);
    EXPECT_EQ(World::Current().RunningCoroutines(), 1u);
}

TEST_F(Sequences, InvokeCallsOnceAfterTheDelay) {
    Probe* p = MakeProbe("A");
    int calls = 0;
    // A value that no game time has, so a call that never came can't pass for one at time 0.
    double at = -1;
    p->Invoke(
        [&] {
            ++calls;
            at = engine::Time::time;
        },
        0.3f);
    // Runs to a full second, far beyond the delay, so that a repeated call would be counted. With
    // steps of 0.1 the call falls in the third frame.
    RunFrames(10, 0.1f);
    EXPECT_EQ(calls, 1);
    EXPECT_NEAR(at, 0.3, 1e-6);
}

TEST_F(Sequences, ASequenceThatDestroysItsOwnerStopsCleanly) {
    int alive = 0;
    Probe* p = MakeProbe("A");
    // Owner and counter are arguments for the same reason as above: the frame keeps its own copies
    // of the pointers.
    auto selfDestroy = [](Probe* owner, int* count) -> Coroutine {
        Guard g(count);
        co_await engine::NextFrame();
        // Destroys the owner from inside its own sequence. The frame is still executing, so it
        // can't be freed here; the code goes on to its next wait and ends there. The owner pointer
        // must not be used after this line.
        World::Current().DestroyImmediate(owner->gameObject());
        Note("after-destroy");
        co_await engine::NextFrame();
        Note("never");
    };
    p->StartCoroutine(selfDestroy(p, &alive));
    RunFrames(3);
    EXPECT_EQ(StepsOf("after-destroy").size(), 1u);
    EXPECT_TRUE(StepsOf("never").empty());
    // The guard is gone, so the frame was freed after it suspended, even though its owner had been
    // destroyed earlier.
    EXPECT_EQ(alive, 0);
}

}  // namespace
