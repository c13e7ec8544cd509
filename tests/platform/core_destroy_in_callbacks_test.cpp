// Destruction that callbacks reach into: objects created or attached while something is being
// destroyed or a scene unloads, immediate destruction from inside engine callbacks, and the
// report of a dereferenced dead reference.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::Ref;
using engine::Scene;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

// Fixture for destruction that engine callbacks reach into. Each test sets a small trap on a
// Probe's callback hook, starts an unload, a destroy or a frame, then checks the journal and the
// world's object list for leftovers and repeated callbacks.
class DestroyInCallbacks : public CoreTest {
protected:
    // Every live object sits in a scene the world still has.
    static bool EveryObjectInALoadedScene() {
        auto& w = World::Current();
        // The scene pointer is compared by address and not followed, so an object still pointing
        // at a removed scene is reported rather than read through. An empty world gives true.
        for (auto& o : w.objects()) {
            Scene* s = o->scene();
            bool known = std::any_of(w.scenes().begin(), w.scenes().end(),
                                     [s](auto& scene) { return scene.get() == s; });
            if (!known) return false;
        }
        return true;
    }
};

// ---- Objects made while a scene unloads --------------------------------------------------

enum class Maker { OnDisable, OnDestroy };

// The parameter picks which of Car's callbacks makes the new object, so both stages of the unload
// are covered by one body.
class MadeWhileUnloading : public DestroyInCallbacks, public ::testing::WithParamInterface<Maker> {};

TEST_P(MadeWhileUnloading, GoWithTheScene) {
    auto& w = World::Current();
    Scene* road = w.CreateScene("Road");
    // Road has to be active while it unloads, because CreateObject inside the callback puts the
    // wreck in the active scene.
    w.SetActiveScene(road);
    Probe* car = MakeProbe("Car");
    Ref<GameObject> wreck;
    auto makeWreck = [&](Probe&) {
        // At most one wreck is made while the reference is live, which keeps the journal below to
        // a single life.
        if (wreck) return;
        wreck.Reset(w.CreateObject("Wreck"));  // lands in the active scene: the one unloading
        wreck->AddComponent<Probe>("Wreck");
    };
    (GetParam() == Maker::OnDisable ? car->onDisable : car->onDestroy) = makeWreck;
    // Town exists before Road goes but is not made active, so the wreck still lands in Road and
    // the world has another scene to switch to afterwards.
    Scene* town = w.CreateScene("Town");
    w.RemoveScene(road);
    EXPECT_FALSE(wreck) << "the wreck went with its scene";
    // Although born in the middle of the unload, the wreck gets the full life cycle, in order and
    // with no step repeated.
    EXPECT_EQ(EntriesOf("Wreck."), (Entries{"Wreck.Awake", "Wreck.OnEnable", "Wreck.OnDisable", "Wreck.OnDestroy"}));
    EXPECT_EQ(w.ActiveScene(), town);
    EXPECT_TRUE(EveryObjectInALoadedScene());
    // Two more frames would bring out a leftover: with Car and the wreck both gone, the count must
    // stay at zero.
    RunFrames(2);
    EXPECT_EQ(w.objects().size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Callbacks, MadeWhileUnloading, ::testing::Values(Maker::OnDisable, Maker::OnDestroy));

TEST_F(DestroyInCallbacks, AManagerMadeWhileUnloadingThatIsKeptAcrossScenesLives) {
    auto& w = World::Current();
    Scene* road = w.CreateScene("Road");
    w.SetActiveScene(road);
    Probe* car = MakeProbe("Car");
    Ref<GameObject> manager;
    // The manager starts in the unloading scene and is moved to the persistent one before the
    // callback returns, so the unload must judge it by where it is then, not by where it was
    // created.
    car->onDestroy = [&](Probe&) {
        manager.Reset(w.CreateObject("Manager"));
        w.DontDestroyOnLoad(manager.Get());
    };
    w.RemoveScene(road);
    // An ASSERT, because the next line goes through the reference and would stop the whole test
    // program if the manager had died.
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->scene(), w.PersistentScene());
    EXPECT_TRUE(EveryObjectInALoadedScene());
}

TEST_F(DestroyInCallbacks, AnUnloadThatKeepsMakingObjectsStillEnds) {
    auto& w = World::Current();
    Scene* road = w.CreateScene("Road");
    w.SetActiveScene(road);
    // The lambda hands itself to each new object, so every destroyed "Again" leaves another behind
    // and waiting for the scene to become empty would not end. It captures itself by reference, so
    // the variable must stay in scope until RemoveScene returns.
    std::function<void(Probe&)> respawn = [&](Probe&) {
        w.CreateObject("Again")->AddComponent<Probe>("Again")->onDestroy = respawn;
    };
    MakeProbe("Car")->onDestroy = respawn;
    w.RemoveScene(road);
    // Giving up on the loop must still leave no object behind, and the log must name the scene
    // concerned.
    EXPECT_TRUE(w.objects().empty());
    EXPECT_TRUE(LogContains("Objects kept appearing in scene 'Road' while it unloaded"));
}

// ---- Children attached to what is being destroyed ------------------------------------------

enum class Attacher { OwnOnDisable, OwnOnDestroy, ChildOnDisable, ChildOnDestroy };

// One row of the table: whose callback attaches the newcomer and where it is attached.
// ChildOnDestroy with underChild set, for example, hangs Smoke under Wheel from within Wheel's own
// OnDestroy.
struct AttachCase {
    Attacher who;
    bool underChild;  // the newcomer is parented under the child rather than the root
};

class AttachedWhileDestroyed : public DestroyInCallbacks, public ::testing::WithParamInterface<AttachCase> {};

TEST_P(AttachedWhileDestroyed, GoWithWhatTheyAreAttachedTo) {
    auto& w = World::Current();
    Probe* car = MakeProbe("Car");
    Probe* wheel = MakeProbe("Wheel");
    wheel->transform()->SetParent(car->transform());
    Ref<GameObject> smoke;
    const AttachCase c = GetParam();
    // Smoke gets its Probe while still a root, so it wakes and is enabled by itself, and only then
    // joins the hierarchy being destroyed. The guard keeps a second call from making another one.
    auto attach = [&, c](Probe&) {
        if (smoke) return;
        GameObject* s = w.CreateObject("Smoke");
        s->AddComponent<Probe>("Smoke");
        s->transform()->SetParent(c.underChild ? wheel->transform() : car->transform());
        smoke.Reset(s);
    };
    // The choice is made in two steps: first the object, then its hook. ChildOnDisable gives wheel
    // here and onDisable in the next statement.
    Probe* who = (c.who == Attacher::OwnOnDisable || c.who == Attacher::OwnOnDestroy) ? car : wheel;
    (c.who == Attacher::OwnOnDisable || c.who == Attacher::ChildOnDisable ? who->onDisable : who->onDestroy) =
        attach;
    // This destroy is deferred, so the attaching callback runs at the end of the single frame that
    // follows, and Smoke must be gone by the time that frame returns.
    engine::Destroy(car->gameObject());
    RunFrames(1);
    EXPECT_FALSE(smoke);
    EXPECT_EQ(EntriesOf("Smoke."), (Entries{"Smoke.Awake", "Smoke.OnEnable", "Smoke.OnDisable", "Smoke.OnDestroy"}));
    EXPECT_TRUE(w.objects().empty());
}

INSTANTIATE_TEST_SUITE_P(Callbacks, AttachedWhileDestroyed,
                         ::testing::Values(AttachCase{Attacher::OwnOnDisable, false},
                                           AttachCase{Attacher::OwnOnDestroy, false},
                                           AttachCase{Attacher::ChildOnDisable, false},
                                           AttachCase{Attacher::ChildOnDestroy, false},
                                           AttachCase{Attacher::ChildOnDestroy, true}));

TEST_F(DestroyInCallbacks, AChildMovedAwayDuringDestructionStillGoes) {
    // Taken off before the callbacks, it would live on with its OnDestroy already told.
    auto& w = World::Current();
    Probe* car = MakeProbe("Car");
    Probe* wheel = MakeProbe("Wheel");
    wheel->transform()->SetParent(car->transform());
    // The Ref is taken beforehand because the raw wheel pointer can't be used to ask whether the
    // object is still alive after the destruction.
    Ref<GameObject> wheelObject(wheel->gameObject());
    // Detaching turns Wheel into a root while its former parent is being destroyed, so neither the
    // children of Car nor the scene's roots can be relied on to stay unchanged.
    car->onDestroy = [&](Probe&) { wheel->transform()->SetParent(nullptr); };
    w.DestroyImmediate(car->gameObject());
    EXPECT_FALSE(wheelObject);
    EXPECT_TRUE(w.objects().empty());
    // Checks the root list as well as the object list, since the detached Wheel could otherwise
    // leave an entry behind there.
    EXPECT_TRUE(w.ActiveScene()->roots().empty());
}

// ---- Immediate destruction from inside callbacks ----------------------------------------

TEST_F(DestroyInCallbacks, OnDestroyMayDestroyASiblingRootWhileTheSceneGoes) {
    auto& w = World::Current();
    Scene* road = w.CreateScene("Road");
    w.SetActiveScene(road);
    Probe* a = MakeProbe("A");
    Probe* b = MakeProbe("B");
    MakeProbe("C");
    // B is itself a root of the unloading scene, so the root list changes in the middle of the
    // unload, and B must not be destroyed a second time by the unload itself.
    a->onDestroy = [&](Probe&) { w.DestroyImmediate(b->gameObject()); };
    w.RemoveScene(road);
    // Three probes with four callbacks each make 12 entries; a repeated or skipped callback
    // changes the total, and the loop below pins down OnDestroy by name.
    EXPECT_EQ(Calls().size(), 12u) << "A, B and C each woke, enabled, disabled and were destroyed once";
    for (const char* label : {"A.OnDestroy", "B.OnDestroy", "C.OnDestroy"})
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), label), 1) << label;
    EXPECT_TRUE(w.objects().empty());
}

TEST_F(DestroyInCallbacks, AChildsOnDestroyMayDestroyItsParentAtOnce) {
    auto& w = World::Current();
    Probe* car = MakeProbe("Car");
    Probe* wheel = MakeProbe("Wheel");
    wheel->transform()->SetParent(car->transform());
    Probe* other = MakeProbe("Other");
    other->transform()->SetParent(car->transform());
    // The inner call destroys Car and its children, and Wheel is one of them while its own
    // destruction is still under way. Wheel must be passed over and Other must still go.
    wheel->onDestroy = [&](Probe&) { w.DestroyImmediate(car->gameObject()); };
    w.DestroyImmediate(wheel->gameObject());
    EXPECT_TRUE(w.objects().empty());
    for (const char* label : {"Car.OnDestroy", "Wheel.OnDestroy", "Other.OnDestroy"})
        EXPECT_EQ(std::count(Journal().begin(), Journal().end(), label), 1) << label;
}

TEST_F(DestroyInCallbacks, AwakeMayDestroyItsObjectWhileASceneWakes) {
    // Gone holds two self-destroying components and a child with a third, so one Awake can remove
    // the object while a neighbouring component or the child has yet to wake.
    WriteScene("Quick", R"({"objects": [
        {"name": "Gone", "components": [{"type": "SelfDestroyer"}, {"type": "SelfDestroyer"}],
         "children": [{"name": "Kid", "components": [{"type": "SelfDestroyer"}]}]},
        {"name": "Stays"}]})");
    ASSERT_NE(engine::SceneManager::LoadSceneNow("Quick"), nullptr);
    // The search covers inactive objects too, so an object that was merely switched off would
    // still be found and fail the test.
    EXPECT_EQ(World::Current().FindIncludingInactive("Gone"), nullptr);
    EXPECT_NE(World::Current().Find("Stays"), nullptr);
}

TEST_F(DestroyInCallbacks, AnUpdateMayDestroyObjectsOthersStillUpdate) {
    auto& w = World::Current();
    Probe* a = MakeProbe("A");
    Probe* b = MakeProbe("B");
    Probe* c = MakeProbe("C");
    // One ordinary frame comes first and the journal is then cleared, so the entries checked below
    // belong to the frame in which A destroys itself and B.
    RunFrames(1);
    Journal().clear();
    a->onUpdate = [&](Probe&) {
        w.DestroyImmediate(a->gameObject());
        w.DestroyImmediate(b->gameObject());
    };
    RunFrames(1);
    EXPECT_EQ(EntriesOf("C."), (Entries{"C.Update", "C.LateUpdate"}));
    // B was due to update after A in this same frame, so it must be skipped once destroyed, while
    // C still gets its Update and LateUpdate.
    EXPECT_TRUE(EntriesOf("B.Update").empty());
    (void)c;
    EXPECT_EQ(w.objects().size(), 1u);
}

// ---- Dead references ---------------------------------------------------------------------

TEST_F(DestroyInCallbacks, DereferencingADeadReferenceStopsWithItsLastName) {
    // The threadsafe style starts the test program afresh for each death check and reruns this
    // test up to that statement, instead of carrying on from a forked copy.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Ref<GameObject> car(World::Current().CreateObject("Car 17"));
    Ref<Probe> probe(car->AddComponent<Probe>("P"));
    World::Current().DestroyImmediate(car.Get());
    EXPECT_FALSE(car);
    EXPECT_EQ(car.Get(), nullptr) << "Get still reads null for code that checks";
    EXPECT_DEATH((void)car->name, "destroyed GameObject 'Car 17'");
    // The message gives the component's type and the name of its object, not the probe's own
    // label: "P" sits on "Car 17", so "Car 17" is what appears.
    EXPECT_DEATH((void)probe->label, "destroyed coretest::Probe 'Car 17'");
    // A reference that was never set gets a different message from one whose object has died,
    // since there is no last name to report.
    Ref<GameObject> never;
    EXPECT_DEATH((void)never->name, "An empty reference was dereferenced");
}

}  // namespace

// Destroys its own object the moment it wakes.
class SelfDestroyer : public engine::Behaviour {
public:
    void Awake() override { World::Current().DestroyImmediate(gameObject()); }
};
// The scene text in the waking test refers to this component by the same name, so the two have to
// change together.
RW_COMPONENT(SelfDestroyer) {}
