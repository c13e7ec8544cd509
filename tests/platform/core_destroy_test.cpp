// Deferred destruction: end of frame, after a delay, with children, once, and weak references.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::Ref;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

class Destruction : public CoreTest {};

GameObject* ObjectOf(Probe* p) {
    return p->gameObject();
}

TEST_F(Destruction, DestroyTakesEffectAtTheEndOfTheFrame) {
    Probe* a = MakeProbe("A");
    Probe* b = MakeProbe("B");
    Ref<GameObject> bObject(ObjectOf(b));
    Ref<Probe> bProbe(b);
    bool usableAfterCall = false;
    // The hook lets frame 1 pass and acts in frame 2, then looks at B straight after the Destroy
    // call, inside the same update, to show that the call itself takes nothing away.
    a->onUpdate = [&](Probe&) {
        if (engine::Time::frameCount != 2) return;
        engine::Destroy(bObject.Get());
        usableAfterCall =
            bObject && World::Current().Find("B") == bObject.Get() && bObject->GetComponent<Probe>() == b;
    };
    RunFrames(1);
    // Drops the waking entries and those of frame 1, so that the journal for B holds frame 2
    // alone.
    Journal().clear();
    RunFrames(1);
    EXPECT_TRUE(usableAfterCall);
    EXPECT_EQ(EntriesOf("B."), (Entries{"B.Update", "B.LateUpdate", "B.OnDisable", "B.OnDestroy"}))
        << "B still runs in the frame it was destroyed in, then is disabled before it is destroyed";
    EXPECT_FALSE(bObject);
    EXPECT_FALSE(bProbe);
    EXPECT_EQ(World::Current().FindIncludingInactive("B"), nullptr);
    // Further frames must add nothing: the four entries from frame 2 stay four.
    RunFrames(2);
    EXPECT_EQ(EntriesOf("B.").size(), 4u);
}

// A frame length and the number of frames the object survives with a 1.5 s delay. At 0.5 s, two
// frames reach 1.0 and the third reaches 1.5, which already counts as due; at 0.4 s, three frames
// reach 1.2 and the fourth 1.6.
struct DelayCase {
    float dt;
    int lastAliveFrame;  // destroyed at the end of the frame after this one
};

class DelayedDestroy : public Destruction, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedDestroy, WaitsOneAndAHalfSecondsOfGameTime) {
    const DelayCase c = GetParam();
    Ref<GameObject> o(World::Current().CreateObject("Later"));
    engine::Destroy(o.Get(), 1.5f);
    // For the 2.0 s case this runs no frames at all, as the very first frame already passes the
    // delay.
    RunFrames(c.lastAliveFrame, c.dt);
    EXPECT_TRUE(o) << "alive at time " << engine::Time::time;
    RunFrames(1, c.dt);
    EXPECT_FALSE(o) << "gone at time " << engine::Time::time;
}

INSTANTIATE_TEST_SUITE_P(Frames, DelayedDestroy,
                         ::testing::Values(DelayCase{0.5f, 2}, DelayCase{1.0f / 60.0f, 89},
                                           DelayCase{0.4f, 3}, DelayCase{2.0f, 0}));

TEST_F(Destruction, DelayCountsFromTheCallNotFromStart) {
    Ref<GameObject> o(World::Current().CreateObject("Later"));
    // Two frames bring the clock to 1.0 before the call, so the object is due at 2.5: alive after
    // the fourth frame at 2.0, gone after the fifth. Counted from the start, it would already go
    // in the third.
    RunFrames(2, 0.5f);
    engine::Destroy(o.Get(), 1.5f);
    RunFrames(2, 0.5f);
    EXPECT_TRUE(o);
    RunFrames(1, 0.5f);
    EXPECT_FALSE(o);
}

TEST_F(Destruction, TimeScaleStretchesTheDelay) {
    Ref<GameObject> o(World::Current().CreateObject("Later"));
    // At half speed, a 0.5 s frame adds 0.25 s of game time, so the 1.0 s delay takes four frames
    // instead of two.
    engine::Time::timeScale = 0.5f;
    engine::Destroy(o.Get(), 1.0f);
    RunFrames(3, 0.5f);
    EXPECT_TRUE(o);
    RunFrames(1, 0.5f);
    EXPECT_FALSE(o);
}

TEST_F(Destruction, ChildrenGoWithTheirParentAndEachIsDestroyedOnce) {
    Probe* root = MakeProbe("Root");
    Probe* child = MakeProbe("Child");
    Probe* grandchild = MakeProbe("Grandchild");
    ObjectOf(child)->transform()->SetParent(ObjectOf(root)->transform());
    ObjectOf(grandchild)->transform()->SetParent(ObjectOf(child)->transform());
    // References are taken before the destruction, as the raw pointers can't tell afterwards
    // whether their objects still exist.
    Ref<GameObject> childObject(ObjectOf(child)), grandObject(ObjectOf(grandchild));
    Ref<Probe> grandProbe(grandchild);
    RunFrames(1);

    Journal().clear();
    // Several requests for the same objects in one frame, child before and after its parent.
    engine::Destroy(ObjectOf(child));
    engine::Destroy(ObjectOf(root));
    engine::Destroy(ObjectOf(root));
    // This request is still waiting when the grandchild goes with its parents in the next frame.
    // The later frames check that it does not bring about a second destruction.
    engine::Destroy(ObjectOf(grandchild), 0.5f);
    RunFrames(1);
    RunFrames(40);
    for (const char* label : {"Root", "Child", "Grandchild"}) {
        // The ".On" prefix leaves out the Update entries, so only the callbacks of the life cycle
        // are counted.
        auto entries = EntriesOf(std::string(label) + ".On");
        EXPECT_EQ(std::count(entries.begin(), entries.end(), std::string(label) + ".OnDestroy"), 1) << label;
        EXPECT_EQ(std::count(entries.begin(), entries.end(), std::string(label) + ".OnDisable"), 1) << label;
    }
    EXPECT_FALSE(childObject);
    EXPECT_FALSE(grandObject);
    EXPECT_FALSE(grandProbe);
    EXPECT_TRUE(World::Current().objects().empty());
}

TEST_F(Destruction, DestroyingAChildLeavesTheParent) {
    GameObject* parent = World::Current().CreateObject("Parent");
    GameObject* child = World::Current().CreateObject("Child");
    child->transform()->SetParent(parent->transform());
    Ref<GameObject> parentRef(parent), childRef(child);
    engine::Destroy(child);
    RunFrames(1);
    EXPECT_FALSE(childRef);
    ASSERT_TRUE(parentRef);
    // The parent's own list of children must be updated too; a leftover entry would point at a
    // destroyed transform.
    EXPECT_EQ(parent->transform()->childCount(), 0);
    EXPECT_EQ(parent->transform()->Find("Child"), nullptr);
}

TEST_F(Destruction, DestroyingAComponentKeepsItsObject) {
    Probe* p = MakeProbe("A");
    GameObject* o = ObjectOf(p);
    Ref<Probe> probe(p);
    Ref<GameObject> object(o);
    RunFrames(1);
    Journal().clear();
    engine::Destroy(p);
    EXPECT_TRUE(probe) << "still there until the end of the frame";
    RunFrames(1);
    // Destroying a component follows the same order as destroying an object: it still runs for the
    // rest of the frame and is disabled before its OnDestroy.
    EXPECT_EQ(Calls(), (Entries{"A.Update", "A.LateUpdate", "A.OnDisable", "A.OnDestroy"}));
    EXPECT_FALSE(probe);
    ASSERT_TRUE(object);
    EXPECT_EQ(o->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o->components().size(), 1u) << "only the Transform is left";
}

// D had its OnDisable when it was switched off, before the journal was cleared, so a second one
// would show up here. S gets its Probe while inactive, so the probe doesn't wake and has no
// destruction to be told about.
TEST_F(Destruction, DisabledOrInactiveBehavioursAreDestroyedWithoutASecondDisable) {
    Probe* disabled = MakeProbe("D");
    disabled->set_enabled(false);
    GameObject* sleeping = World::Current().CreateObject("S");
    sleeping->SetActive(false);
    sleeping->AddComponent<Probe>("S");
    Journal().clear();
    engine::Destroy(ObjectOf(disabled));
    engine::Destroy(sleeping);
    RunFrames(1);
    EXPECT_EQ(Calls(), (Entries{"D.OnDestroy"})) << "a never-awoken behaviour gets no OnDestroy";
}

TEST_F(Destruction, DestroyScheduledInOnDestroyRunsInTheSameFrame) {
    Probe* a = MakeProbe("A");
    Ref<GameObject> b(ObjectOf(MakeProbe("B")));
    // The request for B is made while the end-of-frame destruction is already running, so requests
    // added during that work must be carried out before the frame ends, not left for the next.
    a->onDestroy = [&](Probe&) { engine::Destroy(b.Get()); };
    engine::Destroy(ObjectOf(a));
    RunFrames(1);
    EXPECT_FALSE(b);
    EXPECT_EQ(EntriesOf("B.O").back(), "B.OnDestroy");
}

TEST_F(Destruction, RefsCompareAndConvertWhileAlive) {
    Probe* p = MakeProbe("A");
    Ref<engine::Behaviour> base(p);
    Ref<Probe> same(p);
    EXPECT_TRUE(base == p);
    // Converting a reference to the base type must lead to the same object as one built directly
    // from the pointer.
    EXPECT_EQ(Ref<engine::Behaviour>(same).Get(), base.Get());
    engine::Destroy(ObjectOf(p));
    RunFrames(1);
    EXPECT_EQ(base.Get(), nullptr);
    // Once its object is dead, a reference compares equal to one that was never set, so code
    // comparing against an empty reference also catches destroyed objects.
    EXPECT_TRUE(base == Ref<engine::Behaviour>());
}

}  // namespace
