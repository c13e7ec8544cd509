// The order of behaviour callbacks: creation, start, the frame passes, enabling and activation.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::Coroutine;
using engine::GameObject;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

class Lifecycle : public CoreTest {};

// The label is taken by value because the coroutine outlives the call that starts it; a reference
// could dangle by the time it resumes.
Coroutine NoteNextFrames(std::string label, int steps) {
    for (int i = 0; i < steps; ++i) {
        co_await engine::NextFrame();
        Journal().push_back(label + ".Coroutine");
    }
}

TEST_F(Lifecycle, CallbacksRunInTheDocumentedOrder) {
    Probe* a = MakeProbe("A");
    EXPECT_EQ(Journal(), (Entries{"A.Awake", "A.OnEnable"})) << "Awake and OnEnable come at creation";
    // Setting onStart after creation is early enough, because Start waits for the first frame. An
    // Awake action has to go through MakeProbe's second argument instead.
    a->onStart = [](Probe& p) { p.StartCoroutine(NoteNextFrames("A", 1)); };

    Journal().clear();
    // At 0.02 s each frame holds exactly one fixed step. The sequence begun in Start waits for the
    // next frame, so it leaves no entry in this one.
    RunFrames(1, 0.02f);
    EXPECT_EQ(Journal(), (Entries{"A.Start", "A.FixedUpdate", "A.Update", "A.LateUpdate"}));

    Journal().clear();
    RunFrames(1, 0.02f);
    EXPECT_EQ(Journal(), (Entries{"A.FixedUpdate", "A.Update", "A.Coroutine", "A.LateUpdate"}))
        << "Start runs once; sequences resume between Update and LateUpdate";
}

TEST_F(Lifecycle, BehavioursRunInCreationOrderEachPass) {
    MakeProbe("A");
    MakeProbe("B");
    Journal().clear();
    RunFrames(1, 0.02f);
    // Each pass covers all behaviours before the next pass begins; A does not run its whole frame
    // ahead of B.
    EXPECT_EQ(Journal(), (Entries{"A.Start", "B.Start", "A.FixedUpdate", "B.FixedUpdate", "A.Update",
                                  "B.Update", "A.LateUpdate", "B.LateUpdate"}));
}

struct FixedCase {
    float dt;
    int frames;
    // The FixedUpdate calls expected in total over all the frames, not per frame.
    int steps;
};

class FixedSteps : public Lifecycle, public ::testing::WithParamInterface<FixedCase> {};

TEST_P(FixedSteps, RunAtTwoHundredthsOfASecond) {
    const FixedCase c = GetParam();
    Probe* p = MakeProbe("A");
    std::vector<float> fixedDeltas, updateDeltas;
    // Time::deltaTime depends on who reads it: the fixed 0.02 s inside FixedUpdate, the frame's
    // own length inside Update.
    p->onFixedUpdate = [&](Probe&) { fixedDeltas.push_back(engine::Time::deltaTime); };
    p->onUpdate = [&](Probe&) { updateDeltas.push_back(engine::Time::deltaTime); };
    RunFrames(c.frames, c.dt);
    EXPECT_EQ(static_cast<int>(fixedDeltas.size()), c.steps);
    for (float d : fixedDeltas) EXPECT_FLOAT_EQ(d, 0.02f);
    ASSERT_EQ(static_cast<int>(updateDeltas.size()), c.frames);
    for (float d : updateDeltas) EXPECT_FLOAT_EQ(d, c.dt);
}

// Time left over from one frame carries into the next: one frame of 0.01 s gives no step, two give
// one. A long frame catches up at once, 0.1 s giving five steps, and 60 frames of 1/60 s make one
// second, or 50 steps.
INSTANTIATE_TEST_SUITE_P(Frames, FixedSteps,
                         ::testing::Values(FixedCase{0.06f, 1, 3}, FixedCase{0.02f, 1, 1},
                                           FixedCase{0.01f, 1, 0}, FixedCase{0.01f, 2, 1},
                                           FixedCase{0.1f, 1, 5}, FixedCase{1.0f / 60.0f, 60, 50},
                                           FixedCase{0.05f, 4, 10}));

TEST_F(Lifecycle, ObjectCreatedDuringAwakeIsCreatedAtOnceAndStartsInTheFirstFrame) {
    // The action runs inside A's Awake, so B is fully awake and enabled before A gets its own
    // OnEnable.
    MakeProbe("A", [](Probe&) { MakeProbe("B"); });
    EXPECT_EQ(Calls(), (Entries{"A.Awake", "B.Awake", "B.OnEnable", "A.OnEnable"}));
    Journal().clear();
    RunFrames(1, 0.01f);
    EXPECT_EQ(EntriesOf("B."), (Entries{"B.Start", "B.Update", "B.LateUpdate"}));
    EXPECT_EQ(EntriesOf("A."), (Entries{"A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringStartStartsInTheSamePassAndUpdatesThatFrame) {
    Probe* a = MakeProbe("A");
    // The Start pass also takes in behaviours added while it runs, so C joins every later pass of
    // the same frame.
    a->onStart = [](Probe&) { MakeProbe("C"); };
    Journal().clear();
    RunFrames(1, 0.02f);
    EXPECT_EQ(Journal(), (Entries{"A.Start", "C.Awake", "C.OnEnable", "C.Start", "A.FixedUpdate",
                                  "C.FixedUpdate", "A.Update", "C.Update", "A.LateUpdate", "C.LateUpdate"}));
}

TEST_F(Lifecycle, ObjectCreatedDuringUpdateStartsInTheNextFrame) {
    Probe* a = MakeProbe("A");
    bool made = false;
    a->onUpdate = [&](Probe&) {
        // The guard keeps the second frame from making another D, whose entries would mix with
        // those of the first.
        if (!made) MakeProbe("D");
        made = true;
    };
    Journal().clear();
    RunFrames(1, 0.01f);
    // D arrives after this frame's Start pass. A behaviour that has not started is left out of
    // Update and LateUpdate, although Awake and OnEnable have already run.
    EXPECT_EQ(EntriesOf("D."), (Entries{"D.Awake", "D.OnEnable"})) << "no Update or LateUpdate before Start";
    Journal().clear();
    RunFrames(1, 0.01f);
    EXPECT_EQ(EntriesOf("D."), (Entries{"D.Start", "D.Update", "D.LateUpdate"}));
}

TEST_F(Lifecycle, DisabledBehaviourIsAwokenButNotEnabledOrStartedUntilEnabled) {
    GameObject* o = World::Current().CreateObject("A");
    // The object is put to sleep first so that adding the probe runs no callback. Otherwise Awake
    // and OnEnable would both come before the probe could be disabled.
    o->SetActive(false);
    Probe* p = o->AddComponent<Probe>("A");
    p->set_enabled(false);
    o->SetActive(true);
    RunFrames(3);
    EXPECT_EQ(Calls(), (Entries{"A.Awake"}));
    EXPECT_FALSE(p->isActiveAndEnabled());

    Journal().clear();
    p->set_enabled(true);
    // OnEnable comes inside set_enabled itself, while Start waits for the next frame.
    EXPECT_EQ(Calls(), (Entries{"A.OnEnable"}));
    RunFrames(1, 0.01f);
    EXPECT_EQ(Calls(), (Entries{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));

    Journal().clear();
    p->set_enabled(false);
    RunFrames(2);
    p->set_enabled(true);
    RunFrames(1, 0.01f);
    EXPECT_EQ(Calls(), (Entries{"A.OnDisable", "A.OnEnable", "A.Update", "A.LateUpdate"}))
        << "no second Awake or Start";
}

TEST_F(Lifecycle, BehaviourDisabledBeforeItsFirstFrameStartsOnlyOnceEnabled) {
    Probe* p = MakeProbe("A");
    p->set_enabled(false);
    RunFrames(2);
    // Unlike in the test above, the probe was enabled at creation and so has one OnEnable and
    // OnDisable pair. The frames spent disabled do not use up its Start.
    EXPECT_EQ(Calls(), (Entries{"A.Awake", "A.OnEnable", "A.OnDisable"}));
    Journal().clear();
    p->set_enabled(true);
    RunFrames(1, 0.01f);
    EXPECT_EQ(Calls(), (Entries{"A.OnEnable", "A.Start", "A.Update", "A.LateUpdate"}));
}

TEST_F(Lifecycle, InactiveObjectsGetNothingUntilActivated) {
    GameObject* parent = World::Current().CreateObject("Parent");
    parent->SetActive(false);
    parent->AddComponent<Probe>("P");
    GameObject* child = World::Current().CreateObject("Child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Probe>("C");
    RunFrames(3);
    EXPECT_TRUE(Journal().empty()) << ::testing::PrintToString(Journal());
    // The child's own flag is still set; only its parent keeps it inactive. That is why activating
    // the parent alone is enough to wake it.
    EXPECT_TRUE(child->activeSelf());
    EXPECT_FALSE(child->activeInHierarchy());

    parent->SetActive(true);
    // Waking goes down the hierarchy, and each behaviour gets Awake and OnEnable together before
    // the next one is reached.
    EXPECT_EQ(Calls(), (Entries{"P.Awake", "P.OnEnable", "C.Awake", "C.OnEnable"}));
    Journal().clear();
    RunFrames(1, 0.01f);
    EXPECT_EQ(Calls(),
              (Entries{"P.Start", "C.Start", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));
}

TEST_F(Lifecycle, SetActiveOnAParentCascadesToActiveChildrenOnly) {
    GameObject* parent = World::Current().CreateObject("Parent");
    parent->AddComponent<Probe>("P");
    GameObject* child = World::Current().CreateObject("Child");
    child->transform()->SetParent(parent->transform());
    child->AddComponent<Probe>("C");
    GameObject* hidden = World::Current().CreateObject("Hidden");
    hidden->transform()->SetParent(child->transform());
    // Hidden is switched off before its probe is added, so H has not had its Awake yet.
    hidden->SetActive(false);
    hidden->AddComponent<Probe>("H");
    RunFrames(1);

    Journal().clear();
    parent->SetActive(false);
    EXPECT_EQ(Calls(), (Entries{"P.OnDisable", "C.OnDisable"}));
    EXPECT_FALSE(child->activeInHierarchy());
    RunFrames(2);
    EXPECT_EQ(Calls(), (Entries{"P.OnDisable", "C.OnDisable"})) << "no updates while inactive";

    Journal().clear();
    parent->SetActive(true);
    // P and C were awake before, so they get OnEnable alone, with no second Awake and, in the next
    // frame, no second Start.
    EXPECT_EQ(Calls(), (Entries{"P.OnEnable", "C.OnEnable"})) << "the inactive grandchild stays asleep";
    RunFrames(1, 0.01f);
    EXPECT_EQ(Calls(),
              (Entries{"P.OnEnable", "C.OnEnable", "P.Update", "C.Update", "P.LateUpdate", "C.LateUpdate"}));

    Journal().clear();
    hidden->SetActive(true);
    // Hidden's own flag was the last thing in the way, so its Awake comes only now, long after the
    // component was added.
    EXPECT_EQ(Calls(), (Entries{"H.Awake", "H.OnEnable"}));
}

TEST_F(Lifecycle, ReparentingUnderAnInactiveParentDisables) {
    GameObject* shelf = World::Current().CreateObject("Shelf");
    shelf->SetActive(false);
    MakeProbe("A");
    GameObject* a = World::Current().Find("A");
    Journal().clear();
    // A's own flag does not change. Moving it under an inactive parent changes whether it is
    // active in the hierarchy, and the callbacks come inside SetParent without a frame.
    a->transform()->SetParent(shelf->transform());
    EXPECT_EQ(Calls(), (Entries{"A.OnDisable"}));
    a->transform()->SetParent(nullptr);
    EXPECT_EQ(Calls(), (Entries{"A.OnDisable", "A.OnEnable"}));
}

// Notes the background state changes next to the other callbacks.
class PauseProbe : public Probe {
public:
    using Probe::Probe;
    // Writes to the journal directly instead of through Note, since Probe has no action for this
    // callback.
    void OnApplicationPause(bool paused) override {
        Journal().push_back(label + (paused ? ".Pause" : ".Resume"));
    }
};

TEST_F(Lifecycle, PauseChangesReachEnabledBehavioursOfActiveObjectsInEveryScene) {
    World& world = World::Current();
    world.CreateObject("A")->AddComponent<PauseProbe>("A");
    // Off and Hidden cover the two ways of being skipped, a disabled behaviour and an inactive
    // object. Kept and Other show that the call also reaches objects kept across loads and those
    // of a second scene.
    world.CreateObject("Off")->AddComponent<PauseProbe>("Off")->set_enabled(false);
    GameObject* hidden = world.CreateObject("Hidden");
    hidden->AddComponent<PauseProbe>("Hidden");
    hidden->SetActive(false);
    GameObject* kept = world.CreateObject("Kept");
    kept->AddComponent<PauseProbe>("Kept");
    world.DontDestroyOnLoad(kept);
    world.CreateObject("Other", world.CreateScene("Other"))->AddComponent<PauseProbe>("Other");
    RunFrames(1);

    Journal().clear();
    engine::Application::SetPaused(true);
    // Setting the state it already has sends nothing, so each probe has one Pause and one Resume.
    engine::Application::SetPaused(true);
    EXPECT_TRUE(engine::Application::IsPaused());
    engine::Application::SetPaused(false);
    engine::Application::SetPaused(false);
    EXPECT_FALSE(engine::Application::IsPaused());
    EXPECT_EQ(EntriesOf("", false),
              (Entries{"A.Pause", "Kept.Pause", "Other.Pause", "A.Resume", "Kept.Resume", "Other.Resume"}))
        << "once per change, skipping disabled behaviours and inactive objects";
}

}  // namespace
