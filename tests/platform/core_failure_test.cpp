// A callback that throws: reported with its object's path, its behaviour switched off, and the
// frame (or the load, or the unload) carried through for everything else.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/clock.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::Ref;
using engine::World;
using Entries = std::vector<std::string>;

// Counts its updates.
class FailureTestSignal : public engine::Behaviour {
public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Fails as it wakes.
class FailureTestAwakeThrows : public engine::Behaviour {
public:
    void Awake() override { throw std::runtime_error("no lamp"); }
};

namespace {

class Failures : public CoreTest {};

enum class Pass { Start, FixedUpdate, Update, LateUpdate };

struct PassCase {
    Pass pass;
    // Serves twice: as the callback's name in the expected log text and as the suffix of the
    // generated test name, so it must be spelled as the log spells it and hold only letters,
    // digits or underscores.
    const char* name;
};

class AFailingPass : public Failures, public ::testing::WithParamInterface<PassCase> {};

TEST_P(AFailingPass, SwitchesOnlyItsBehaviourOffAndTheFrameFinishes) {
    const PassCase c = GetParam();
    GameObject* road = World::Current().CreateObject("Road");
    // Behaviours run in creation order, so in each pass A comes before the failing B and Z after
    // it. Z's entries therefore show that the pass went on past the exception.
    Probe* a = MakeProbe("A");
    Probe* b = MakeProbe("B");
    // Under Road, B must be reported by its full path, 'Road/B', and not by its bare name.
    b->transform()->SetParent(road->transform());
    Probe* z = MakeProbe("Z");
    // A Ref tests false once its object is destroyed, which lets the check below ask about the
    // object without touching a dead pointer.
    Ref<GameObject> doomed(World::Current().CreateObject("Doomed"));
    auto boom = [](Probe&) { throw std::runtime_error("boom"); };
    switch (c.pass) {
        case Pass::Start: b->onStart = boom; break;
        case Pass::FixedUpdate: b->onFixedUpdate = boom; break;
        case Pass::Update: b->onUpdate = boom; break;
        case Pass::LateUpdate: b->onLateUpdate = boom; break;
    }
    // Destroy only queues the object here. In the LateUpdate case the request is already waiting
    // when B throws, so the end of the frame must still be reached for it to take effect.
    a->onUpdate = [&](Probe&) { engine::Destroy(doomed.Get()); };
    // 0.02 s is exactly one fixed step. A shorter frame would run no FixedUpdate, and that case
    // would never throw.
    EXPECT_NO_THROW(RunFrames(1, 0.02f));
    EXPECT_TRUE(LogContains(std::string("Probe on 'Road/B' failed in ") + c.name + ": boom; it is switched off"))
        << c.name;
    EXPECT_FALSE(b->enabled());
    // Switching off goes through the normal disabling, so B hears OnDisable, once.
    EXPECT_EQ(EntriesOf("B.OnDisable").size(), 1u);
    EXPECT_EQ(EntriesOf("Z.LateUpdate").size(), 1u) << "the others' frame went on";
    EXPECT_FALSE(doomed) << "the frame's deferred destruction was carried out";
    Journal().clear();
    RunFrames(2, 0.02f);
    EXPECT_TRUE(EntriesOf("B.").empty());
    EXPECT_EQ(EntriesOf("A.Update").size(), 2u);
    (void)z;
}

INSTANTIATE_TEST_SUITE_P(Passes, AFailingPass,
                         ::testing::Values(PassCase{Pass::Start, "Start"}, PassCase{Pass::FixedUpdate, "FixedUpdate"},
                                           PassCase{Pass::Update, "Update"},
                                           PassCase{Pass::LateUpdate, "LateUpdate"}),
                         [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

TEST_F(Failures, ASceneWhoseAwakeFailsLoadsWithThatComponentOff) {
    WriteScene("Old", R"({"objects": [{"name": "Keeper"}]})");
    // In Bad the throwing component comes before the signal, so the signal's count shows that the
    // rest of the same object is still built and run after the failure.
    WriteScene("New", R"({"objects": [{"name": "Good", "components": [{"type": "FailureTestSignal"}]},
        {"name": "Bad", "components": [{"type": "FailureTestAwakeThrows"}, {"type": "FailureTestSignal"}]}]})");
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Old"), nullptr);
    engine::Scene* scene = engine::SceneManager::LoadSceneNow("New");
    ASSERT_NE(scene, nullptr) << "one failing component does not cost the scene";
    EXPECT_EQ(engine::SceneManager::LoadedSceneNames(), (Entries{"New"}));
    EXPECT_TRUE(LogContains("FailureTestAwakeThrows on 'Bad' failed in Awake: no lamp; it is switched off"));
    GameObject* bad = World::Current().Find("Bad");
    ASSERT_NE(bad, nullptr);
    // Both components of Bad are Behaviours. The lookup returns the first one listed in the scene
    // text, the one that threw.
    EXPECT_FALSE(bad->GetComponent<engine::Behaviour>()->enabled());
    RunFrames(1);
    EXPECT_EQ(World::Current().Find("Good")->GetComponent<FailureTestSignal>()->updates, 1);
    EXPECT_EQ(bad->GetComponent<FailureTestSignal>()->updates, 1) << "the object's other components run";
}

struct BrokenScene {
    const char* what;
    const char* text;  // null: no file at all
};

class AFailedLoad : public Failures, public ::testing::WithParamInterface<BrokenScene> {};

// Asks for the broken scene by both routes, LoadScene and LoadSceneAsync. Neither may unload Old
// before the new scene has proved loadable.
TEST_P(AFailedLoad, LeavesThePreviousScenesLoaded) {
    WriteScene("Old", R"({"objects": [{"name": "Keeper"}]})");
    if (GetParam().text) WriteScene("Broken", GetParam().text);
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Old"), nullptr);
    engine::SceneManager::LoadScene("Broken");
    // Both requests are carried out by later frames and not inside the call, so the frames have to
    // run before anything is checked.
    RunFrames(2);
    auto op = engine::SceneManager::LoadSceneAsync("Broken");
    RunFrames(4);
    // A failed load still completes its operation; otherwise code that waits for isDone would wait
    // for ever.
    EXPECT_TRUE(op->isDone);
    EXPECT_EQ(engine::SceneManager::LoadedSceneNames(), (Entries{"Old"})) << GetParam().what;
    ASSERT_NE(World::Current().ActiveScene(), nullptr);
    EXPECT_EQ(World::Current().ActiveScene()->name, "Old");
    EXPECT_NE(World::Current().Find("Keeper"), nullptr);
}

// The cases fail at successive stages: nothing to read, text that does not parse, and valid JSON
// naming a component type that is not registered.
INSTANTIATE_TEST_SUITE_P(Files, AFailedLoad,
                         ::testing::Values(BrokenScene{"no file", nullptr}, BrokenScene{"not json", "{objects"},
                                           BrokenScene{"unknown type", R"({"objects": [{"name": "X",
                                               "components": [{"type": "NoSuchThing"}]}]})"}));

TEST_F(Failures, AFailingOnDestroyDoesNotStopTheUnload) {
    auto& w = World::Current();
    engine::Scene* road = w.CreateScene("Road");
    // MakeProbe names no scene, so its objects go to the active one. Road has to be active before
    // the probes are made, or removing it would not destroy them.
    w.SetActiveScene(road);
    // A is made first and fails, so B's OnDestroy entry shows that the unload carried on after the
    // exception.
    MakeProbe("A")->onDestroy = [](Probe&) { throw std::runtime_error("wreck"); };
    MakeProbe("B");
    EXPECT_NO_THROW(w.RemoveScene(road));
    EXPECT_TRUE(w.objects().empty());
    EXPECT_EQ(EntriesOf("B.OnDestroy").size(), 1u);
    EXPECT_TRUE(LogContains("Probe on 'A' failed in OnDestroy: wreck"));
}

// The callback that throws is OnApplicationPause, which arrives through SendApplicationPause and
// not through a pass of the frame.
TEST_F(Failures, AFailingContactHandlerIsSwitchedOff) {
    Probe* p = MakeProbe("A");
    RunFrames(1);
    struct Thrower : engine::Behaviour {
        int pauses = 0;
        void OnApplicationPause(bool) override {
            ++pauses;
            throw std::runtime_error("paused badly");
        }
    };
    auto* t = p->gameObject()->AddComponent<Thrower>();
    EXPECT_NO_THROW(World::Current().SendApplicationPause(true));
    EXPECT_NO_THROW(World::Current().SendApplicationPause(false));
    // Two changes are sent but only the first is counted: the throw switched the behaviour off,
    // and disabled behaviours are skipped.
    EXPECT_EQ(t->pauses, 1);
    EXPECT_TRUE(LogContains("failed in OnApplicationPause: paused badly"));
}

}  // namespace

// Registers the type under the name that the scene text above uses as "type". Without this the
// scene New would fail to load, as the NoSuchThing case does.
RW_COMPONENT(FailureTestSignal) {}
RW_COMPONENT(FailureTestAwakeThrows) {}
