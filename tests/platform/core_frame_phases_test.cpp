// The frame's phases: hooks run in their phase, in the order added, around the behaviours'
// passes; a FrameHook is installed once per world; hooks may add and remove hooks while running.
#include <gtest/gtest.h>

#include "platform/frame_hook.h"
#include "platform/input/world_hook.h"
#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::FrameHook;
using engine::FramePhase;
using engine::World;
using Entries = std::vector<std::string>;

namespace {

class FramePhases : public CoreTest {};

TEST_F(FramePhases, HooksRunInTheirPhaseAroundThePasses) {
    auto& w = World::Current();
    Probe* p = MakeProbe("P");
    // This frame uses up P's Start, so the list expected below holds only what every later frame
    // repeats.
    RunFrames(1, 0.02f);
    Journal().clear();
    auto note = [](const char* text) { return [text] { Journal().push_back(text); }; };
    // The hooks are added nearly in reverse of their phases, so the expected order can only come
    // from the phase. Order of adding matters only within one phase, as with start-1 and start-2.
    w.AddHook(FramePhase::End, note("end"));
    w.AddHook(FramePhase::BeforeLateUpdate, note("before-late"));
    w.AddHook(FramePhase::FixedStep, note("fixed-step"));
    w.AddHook(FramePhase::Start, note("start-1"));
    w.AddFrameStartHook(note("start-2"));  // the older name joins the same list
    p->onDestroy = [](Probe&) { Journal().push_back("destroyed"); };
    // The destruction waits until the LateUpdate pass is over but comes before the End hooks,
    // which is why "end" is last.
    p->onLateUpdate = [](Probe& self) { engine::Destroy(self.gameObject()); };
    RunFrames(1, 0.02f);
    EXPECT_EQ(Journal(), (Entries{"start-1", "start-2", "P.FixedUpdate", "fixed-step", "P.Update", "before-late",
                                  "P.LateUpdate", "P.OnDisable", "P.OnDestroy", "destroyed", "end"}));
}

TEST_F(FramePhases, AFrameHookIsInstalledOncePerWorld) {
    int ticks = 0;
    FrameHook hook(FramePhase::End, [&] { ++ticks; });
    // Ensure returns true only when it really installs the hook, so calling it again in the same
    // world does not double the ticks.
    EXPECT_TRUE(hook.Ensure());
    EXPECT_FALSE(hook.Ensure());
    RunFrames(2);
    EXPECT_EQ(ticks, 2);
    ResetWorld();
    RunFrames(1);
    EXPECT_EQ(ticks, 2) << "a new world has none of the old world's hooks";
    EXPECT_TRUE(hook.Ensure());
    RunFrames(1);
    EXPECT_EQ(ticks, 3);
    engine::WorldHook older(engine::WorldHook::Phase::PreLateUpdate, [&] { ticks += 10; });
    EXPECT_TRUE(older.Ensure());
    RunFrames(1);
    // One frame runs both hooks: 3 + 1 + 10 = 14.
    EXPECT_EQ(ticks, 14);
}

TEST_F(FramePhases, AHookMayRemoveItselfAndAddOthers) {
    auto& w = World::Current();
    Entries calls;
    int self = 0;
    // The id is known only after AddHook returns, so the hook captures self by reference and reads
    // it when it runs.
    self = w.AddHook(FramePhase::Start, [&] {
        calls.push_back("self");
        w.RemoveHook(self);
        w.AddHook(FramePhase::Start, [&] { calls.push_back("added"); });
    });
    int later = w.AddHook(FramePhase::Start, [&] { calls.push_back("later"); });
    w.AddHook(FramePhase::Start, [&, later] {
        calls.push_back("remover");
        w.RemoveHook(later);
    });
    RunFrames(2);
    // In frame 1 "later" still runs, as it comes before its remover, and the hook added meanwhile
    // waits. Frame 2 has only "remover" and then "added". Removing the same id again there does
    // nothing.
    EXPECT_EQ(calls, (Entries{"self", "later", "remover", "remover", "added"}));
}

}  // namespace
