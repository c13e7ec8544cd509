// Position tweens: the out-cubic curve, the exact end, callbacks, and cancellation.
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock.h"
#include "platform/object.h"

using engine::GameObject;
using engine::Tween;
using engine::Vec3;

namespace {

// The world is reset on both sides of each test, so no object outlives the test that made it.
// Frames steps the world by a fixed dt, which lets a test work out a tween's progress as frames *
// dt / duration.
class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) engine::World::Current().Frame(dt);
    }
};

// The reference curve, written out apart from the engine's own: at t = 0.5 it gives 1 - 0.125 =
// 0.875.
float Expected(float t) {
    return 1 - std::pow(1 - t, 3.0f);
}

TEST_F(TweenTest, TheCurveIsOutCubic) {
    for (float t : {0.0f, 0.1f, 0.25f, 0.5f, 0.75f, 0.9f, 1.0f})
        EXPECT_NEAR(Tween::OutCubic(t), Expected(t), 1e-6) << t;
    // Times outside 0 to 1 are clamped. The bare formula would give -7 at -1 and 2 at 2.
    EXPECT_FLOAT_EQ(Tween::OutCubic(-1), 0);
    EXPECT_FLOAT_EQ(Tween::OutCubic(2), 1);
}

TEST_F(TweenTest, MoveToFollowsTheCurveAndEndsExactlyOnTheTarget) {
    GameObject* o = engine::CreateGameObject("Pointer");
    Vec3 start{2, 4, -6}, target{12.3f, -20.7f, 30.1f};
    o->transform()->set_position(start);
    int completed = 0;
    auto handle = Tween::MoveTo(o, target, 2.0f, [&] { ++completed; });
    EXPECT_TRUE(handle.IsActive());
    // Seven of the eight quarter-second frames that fill 2 seconds, each adding 0.125 of progress.
    // After frame 4 the curve is at 0.875, so x is 2 + 10.3 * 0.875 = 11.0125.
    for (int frame = 1; frame <= 7; ++frame) {
        Frames(1, 0.25f);
        float e = Expected(frame * 0.125f);
        Vec3 p = o->transform()->position();
        EXPECT_NEAR(p.x, start.x + (target.x - start.x) * e, 1e-3) << "frame " << frame;
        EXPECT_NEAR(p.y, start.y + (target.y - start.y) * e, 1e-3) << "frame " << frame;
        EXPECT_NEAR(p.z, start.z + (target.z - start.z) * e, 1e-3) << "frame " << frame;
        EXPECT_EQ(completed, 0);
    }
    Frames(1, 0.25f);
    // Compared exactly, unlike the frames before: interpolating up to the end could leave a float
    // rounding error, so the target itself must be what is set.
    EXPECT_EQ(o->transform()->position(), target);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(handle.IsActive());
    Frames(3, 0.25f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, TheTargetIsAWorldPosition) {
    GameObject* parent = engine::CreateGameObject("Container");
    parent->transform()->localPosition = {100, 0, 0};
    parent->transform()->localScale = {2, 2, 2};
    GameObject* o = engine::CreateGameObject("Pointer");
    o->transform()->SetParent(parent->transform(), false);
    // The parent is shifted by 100 and scaled by 2, so reaching world (0, 50, 0) means a local
    // position of (-50, 25, 0).
    Tween::MoveTo(o, {0, 50, 0}, 0.5f);
    Frames(10, 0.1f);
    Vec3 p = o->transform()->position();
    EXPECT_NEAR(p.x, 0, 1e-4);
    EXPECT_NEAR(p.y, 50, 1e-4);
}

TEST_F(TweenTest, ATweenStartedInUpdateBeginsWithTheNextFrame) {
    struct Mover : engine::Behaviour {
        void Update() override {
            // The tween starts inside the first frame's Update and gets none of that frame's time.
            // The second frame brings it to half its duration, where x is 10 * 0.875 = 8.75.
            if (engine::Time::frameCount == 1) Tween::MoveTo(gameObject(), {10, 0, 0}, 1.0f);
        }
    };
    GameObject* o = engine::CreateGameObject("Pointer");
    o->AddComponent<Mover>();
    Frames(1, 0.5f);
    EXPECT_EQ(o->transform()->position(), (Vec3{0, 0, 0}));
    Frames(1, 0.5f);
    EXPECT_NEAR(o->transform()->position().x, 10 * Expected(0.5f), 1e-3);
}

TEST_F(TweenTest, DestroyingTheObjectCancelsWithoutTheCallback) {
    GameObject* o = engine::CreateGameObject("Pointer");
    bool called = false;
    auto handle = Tween::MoveTo(o, {5, 5, 5}, 1.0f, [&] { called = true; });
    Frames(2, 0.1f);
    // The move is 0.2 seconds into its 1 second here, and the 20 frames that follow would have
    // finished it.
    engine::Destroy(o);
    Frames(20, 0.1f);
    EXPECT_FALSE(called);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_EQ(Tween::ActiveCount(), 0);
}

TEST_F(TweenTest, KillStopsWhereItIsOrCompletes) {
    GameObject* a = engine::CreateGameObject("A");
    GameObject* b = engine::CreateGameObject("B");
    int aDone = 0, bDone = 0;
    auto ha = Tween::MoveTo(a, {10, 0, 0}, 1.0f, [&] { ++aDone; });
    Tween::MoveTo(b, {0, 10, 0}, 1.0f, [&] { ++bDone; });
    Frames(2, 0.1f);
    // About 0.2 of the way in time, which the curve turns into 1 - 0.512 = 0.488 of the distance,
    // so x is near 4.88.
    Vec3 stopped = a->transform()->position();
    ha.Kill();
    // Killing by object returns how many tweens were ended. With true it first puts the object on
    // its target and runs the callback, both before Kill returns.
    EXPECT_EQ(Tween::Kill(b, true), 1);
    EXPECT_EQ(b->transform()->position(), (Vec3{0, 10, 0}));
    EXPECT_EQ(bDone, 1);
    Frames(20, 0.1f);
    EXPECT_EQ(a->transform()->position(), stopped);
    EXPECT_EQ(aDone, 0);
}

TEST_F(TweenTest, ACallbackCanChainTheNextMove) {
    GameObject* o = engine::CreateGameObject("Pointer");
    bool second = false;
    // The second move is started from within the first one's callback, so finishing a tween has to
    // allow a new one to be added. Ten frames give 1 second for 0.4 seconds of movement.
    Tween::MoveTo(o, {1, 0, 0}, 0.2f, [&] { Tween::MoveTo(o, {1, 1, 0}, 0.2f, [&] { second = true; }); });
    Frames(10, 0.1f);
    EXPECT_TRUE(second);
    EXPECT_EQ(o->transform()->position(), (Vec3{1, 1, 0}));
}

TEST_F(TweenTest, ZeroDurationLandsAtTheNextFrameAndBadArgumentsThrow) {
    GameObject* o = engine::CreateGameObject("Pointer");
    Tween::MoveTo(o, {3, 3, 3}, 0);
    Frames(1, 0.1f);
    EXPECT_EQ(o->transform()->position(), (Vec3{3, 3, 3}));
    EXPECT_THROW(Tween::MoveTo(nullptr, {}, 1), std::invalid_argument);
    // NaN compares false with everything, so a plain range check such as duration < 0 would let it
    // through.
    EXPECT_THROW(Tween::MoveTo(o, {NAN, 0, 0}, 1), std::invalid_argument);
    EXPECT_THROW(Tween::MoveTo(o, {}, NAN), std::invalid_argument);
}

}  // namespace
