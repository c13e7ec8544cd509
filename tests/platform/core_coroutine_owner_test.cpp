// Sequences and their owners: started from Awake, ended before their owner is freed, and
// stopped only for the owners that go when many objects are destroyed at once.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::Coroutine;
using engine::GameObject;
using engine::Ref;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

// These tests tie a sequence's life to the behaviour that started it. Probes and sequences write
// to one shared journal, and the tests read from its order what ran, what ended and what was freed
// first. A sequence runs to its first wait inside StartCoroutine, also when that is called from
// Awake, and later steps come one frame at a time. Destroying, disabling or deactivating the owner
// ends it and frees its frame.
class SequenceOwners : public CoreTest {};

// Notes in the journal when its memory is freed.
class FreedProbe : public Probe {
public:
    using Probe::Probe;
    ~FreedProbe() override { Journal().push_back(label + ".freed"); }
};

// A local of a sequence that notes when the sequence's frame ends.
struct FrameEnd {
    std::string text;
    ~FrameEnd() { Journal().push_back(text); }
};

// The label is taken by value so that the sequence's frame holds its own copy; a reference could
// dangle after the first wait.
Coroutine Waiting(std::string label) {
    // The loop never finishes, so this local is destroyed when the suspended frame is, and its
    // journal entry marks that moment.
    FrameEnd end{label + ".frame-ended"};
    for (;;) co_await engine::NextFrame();
}

enum class Ending { Destroy, DestroyImmediate, DestroyComponent, Disable, Deactivate };

class FrameEnds : public SequenceOwners, public ::testing::WithParamInterface<Ending> {};

TEST_P(FrameEnds, BeforeTheOwnerIsFreed) {
    GameObject* o = World::Current().CreateObject("Car");
    auto* p = o->AddComponent<FreedProbe>("Car");
    p->StartCoroutine(Waiting("Car"));
    RunFrames(2);
    // Drops what the setup wrote, so that the entries below come from the ending alone.
    Journal().clear();
    switch (GetParam()) {
        case Ending::Destroy:
            engine::Destroy(o);
            // Destroy is deferred, so a frame must run before it takes effect. The immediate ways
            // need none.
            RunFrames(1);
            break;
        case Ending::DestroyImmediate:
            World::Current().DestroyImmediate(o);
            break;
        case Ending::DestroyComponent:
            World::Current().DestroyImmediate(p);
            break;
        case Ending::Disable:
            p->set_enabled(false);
            break;
        case Ending::Deactivate:
            o->SetActive(false);
            break;
    }
    Entries ends = EntriesOf("Car.frame-ended");
    EXPECT_EQ(ends.size(), 1u) << "the frame ends at once, not at the next pass";
    // Works on a copy, so both iterators come from the same vector and can be compared.
    Entries j = Journal();
    auto ended = std::find(j.begin(), j.end(), "Car.frame-ended");
    auto freed = std::find(j.begin(), j.end(), "Car.freed");
    // Disabling and deactivating free nothing, so there the second search gives the end of the
    // list and any found entry comes before it. If the frame's entry were missing, both would be
    // the end and the check would fail.
    EXPECT_LT(ended, freed) << "the frame's locals go while their owner still exists";
    EXPECT_EQ(World::Current().RunningCoroutines(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Ways, FrameEnds,
                         ::testing::Values(Ending::Destroy, Ending::DestroyImmediate, Ending::DestroyComponent,
                                           Ending::Disable, Ending::Deactivate));

// ---- From Awake --------------------------------------------------------------------------

Coroutine NoteEachFrame(std::string label, int frames) {
    for (int i = 0; i < frames; ++i) {
        Journal().push_back(label + ".step" + std::to_string(i));
        co_await engine::NextFrame();
    }
}

TEST_F(SequenceOwners, SequencesAndTimedCallsStartFromAwake) {
    int invoked = 0;
    MakeProbe("A", [&](Probe& p) {
        // An id of 0 would mean that the sequence was refused.
        EXPECT_NE(p.StartCoroutine(NoteEachFrame("A", 3)), 0);
        EXPECT_NE(p.Invoke([&] { ++invoked; }, 0.05f), 0);
    });
    EXPECT_EQ(EntriesOf("A.step"), (Entries{"A.step0"})) << "it runs to its first wait inside Awake";
    // Five frames of 0.02 seconds pass the 0.05 second delay and leave room for the two steps that
    // remain after the one in Awake.
    RunFrames(5, 0.02f);
    EXPECT_EQ(EntriesOf("A.step"), (Entries{"A.step0", "A.step1", "A.step2"}));
    EXPECT_EQ(invoked, 1);
    EXPECT_FALSE(LogContains("couldn't be started"));
}

TEST_F(SequenceOwners, SequencesFromTheAwakeOfASceneObjectRun) {
    // The component is named by its type in the scene's data, so it has to be registered, which
    // the last line of this file does.
    WriteScene("Town", R"({"objects": [{"name": "Lamp", "components": [{"type": "AwakeStarter"}]}]})");
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Town"), nullptr);
    RunFrames(3);
    EXPECT_EQ(EntriesOf("Lamp.step"), (Entries{"Lamp.step0", "Lamp.step1", "Lamp.step2"}));
}

TEST_F(SequenceOwners, ABehaviourThatSwitchesItselfOffInAwakeKeepsNoSequence) {
    MakeProbe("A", [](Probe& p) {
        p.StartCoroutine(NoteEachFrame("A", 5));
        // The sequence has already taken its first step by now. Disabling the owner ends it before
        // a second one.
        p.set_enabled(false);
    });
    EXPECT_EQ(World::Current().RunningCoroutines(), 0u);
    RunFrames(3);
    EXPECT_EQ(EntriesOf("A.step"), (Entries{"A.step0"}));
}

TEST_F(SequenceOwners, TheWarningSaysWhyASequenceCannotStart) {
    Probe* p = MakeProbe("A");
    p->set_enabled(false);
    p->StartCoroutine(NoteEachFrame("A", 1));
    EXPECT_TRUE(LogContains("'A' is inactive (the behaviour is disabled)"));
    Probe* q = MakeProbe("B");
    Ref<Probe> kept(q);
    // The callback runs while the object is being destroyed. The warning must then give that as
    // the reason, not that the owner is inactive.
    q->onDestroy = [](Probe& self) { self.StartCoroutine(NoteEachFrame("B", 1)); };
    World::Current().DestroyImmediate(q->gameObject());
    EXPECT_TRUE(LogContains("Coroutine couldn't be started because 'B' is destroyed"));
}

// ---- Many owners at once -----------------------------------------------------------------

TEST_F(SequenceOwners, DestroyingManyOwnersStopsExactlyTheirSequences) {
    std::vector<GameObject*> cars;
    for (int i = 0; i < 200; ++i) {
        GameObject* car = World::Current().CreateObject("Car" + std::to_string(i));
        auto* p = car->AddComponent<Probe>("Car" + std::to_string(i));
        // A thousand frames are far more than the test runs, so no sequence ends by itself and
        // changes the counts.
        p->StartCoroutine(NoteEachFrame("x", 1000));
        p->StartCoroutine(NoteEachFrame("y", 1000));
        cars.push_back(car);
    }
    EXPECT_EQ(World::Current().RunningCoroutines(), 400u);
    // Every second car goes. That is 100 owners with two sequences each, which leaves 200 of the
    // 400.
    for (size_t i = 0; i < cars.size(); i += 2) engine::Destroy(cars[i]);
    RunFrames(1);
    EXPECT_EQ(World::Current().RunningCoroutines(), 200u);
    // With the journal emptied, one more frame gives one entry for each surviving sequence: 100 of
    // each label.
    Journal().clear();
    RunFrames(1);
    EXPECT_EQ(EntriesOf("x.").size(), 100u);
    EXPECT_EQ(EntriesOf("y.").size(), 100u);
}

}  // namespace

// Starts a sequence from Awake, as the game's components do.
class AwakeStarter : public engine::Behaviour {
public:
    // The object's name becomes the label, so the scene's "Lamp" writes "Lamp.step0" and so on.
    void Awake() override { StartCoroutine(NoteEachFrame(gameObject()->name, 3)); }
};
// Registers the type under its name. The body is empty because it has no fields to set from data.
RW_COMPONENT(AwakeStarter) {}
