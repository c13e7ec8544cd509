// The animator and the legacy animation player: events, loops, cross-fades, the default pose,
// animated fields and opacity.
#include "platform/animation/animator.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/animation/animation.h"
#include "platform/animation/animation_library.h"
#include "platform/animation/opacity.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"

using engine::AnimationClip;
using engine::AnimationLibrary;
using engine::Animator;
using engine::Color;
using engine::GameObject;
using engine::json;
using engine::Vec3;

// Components the clips act on: operations for events, fields and an opacity.
struct AnimProbe : engine::Behaviour, engine::Opacity {
    int pings = 0;
    std::vector<int> notes;
    // alpha is reached as a registered field by "AnimProbe.alpha" curves, while opacity below is
    // reached through the Opacity interface by "opacity" curves. Keeping two values lets a test
    // tell the two routes apart.
    float alpha = 1;
    Color tint = Color::White();
    float opacity = 1;
    // Runs inside Ping, and so while the animator is still delivering an event; a test uses it to
    // change state at that moment.
    std::function<void()> onPing;
    void Ping() {
        ++pings;
        if (onPing) onPing();
    }
    void Note(int v) { notes.push_back(v); }
    // Leaves a fixed 60 in notes, which is how ShippedClipsDriveTheirTargets sees that the
    // swapper's clip got through.
    void SwitchCargo() { notes.push_back(60); }
    float GetOpacity() const override { return opacity; }
    void SetOpacity(float v) override { opacity = v; }
};

RW_COMPONENT(AnimProbe) {
    // These strings are what clip data refers to: curves name "AnimProbe.alpha" and events name
    // "Ping". Renaming one here breaks the clips below. opacity is left out, so curves can reach
    // it only through the interface.
    r.Field("alpha", &AnimProbe::alpha)
        .Field("tint", &AnimProbe::tint)
        .Operation("Ping", &AnimProbe::Ping)
        .Operation("Note", &AnimProbe::Note)
        .Operation("SwitchCargo", &AnimProbe::SwitchCargo);
}

namespace {

// Puts a clip straight into the library so that states can name it without a file. It has to run
// after the library's Clear, which would drop it again.
void AddClip(const char* name, const char* text) {
    AnimationLibrary::AddClip(AnimationClip::FromJson(json::parse(text), name));
}

class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        AnimationLibrary::Clear();
        AddClip("Pulse", R"({"length": 1, "events": [{"time": 0.5, "function": "Ping"}],
            "curves": [{"property": "localScale", "keys": [{"time": 0, "value": [1, 1, 1]}, {"time": 1, "value": [3, 3, 3]}]}]})");
        // The turn from 0 to 360 shows only if the angles themselves are interpolated: as
        // orientations the two keys are the same, and blending them would not move at all.
        AddClip("Spin", R"({"length": 1, "loop": true, "events": [{"time": 0, "function": "Ping"},
            {"time": 0.5, "function": "Note", "argument": 7}],
            "curves": [{"property": "localRotation", "keys": [{"time": 0, "value": [0, 0, 0]}, {"time": 1, "value": [0, 360, 0]}]}]})");
        // Up has a single key at 0 and no length, so its length is 0 and it is a still pose. Right
        // below is its counterpart for cross-fades, and also sets a tint and a rotation that Up
        // leaves alone.
        AddClip("Up",
                R"({"curves": [{"property": "localPosition", "keys": [{"time": 0, "value": [0, 10, 0]}]},
            {"property": "AnimProbe.alpha", "keys": [{"time": 0, "value": 0}]}]})");
        AddClip("Right", R"({"length": 1, "curves": [
            {"property": "localPosition", "keys": [{"time": 0, "value": [20, 0, 0]}]},
            {"property": "AnimProbe.alpha", "keys": [{"time": 0, "value": 1}]},
            {"property": "AnimProbe.tint", "keys": [{"time": 0, "value": "#00000000"}]},
            {"property": "localRotation", "keys": [{"time": 0, "value": [0, 90, 0]}]}]})");
        AddClip("Show", R"({"curves": [
            {"path": "Lamp", "property": "active", "keys": [{"time": 0, "value": true}]},
            {"property": "opacity", "keys": [{"time": 0, "value": 0}, {"time": 0.5, "value": 1}]},
            {"property": "localScale", "keys": [{"time": 0, "value": [2, 2, 2]}]}]})");
        object = engine::CreateGameObject("Box");
        lamp = engine::CreateGameObject("Lamp");
        lamp->transform()->SetParent(object->transform(), false);
        // Starts off, so that Show switching it on can be seen and Rebind has an off state to
        // return to.
        lamp->SetActive(false);
        probe = object->AddComponent<AnimProbe>();
        animator = object->AddComponent<Animator>();
        // Each entry is a state's name, its clip and its speed; Fast runs the Pulse clip at double
        // speed. No default state is set, so nothing plays until a test asks for it.
        animator->states = {{"Pulse", "Pulse", 1}, {"Spin", "Spin", 1}, {"Up", "Up", 1},
                            {"Right", "Right", 1}, {"Show", "Show", 1}, {"Fast", "Pulse", 2}};
    }
    void TearDown() override {
        engine::World::Reset();
        AnimationLibrary::Clear();
    }
    // Steps the whole world, so every component in it gets the frame, not just the animator under
    // test.
    static void Frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) engine::World::Current().Frame(dt);
    }
    GameObject* object = nullptr;
    GameObject* lamp = nullptr;
    AnimProbe* probe = nullptr;
    Animator* animator = nullptr;
};

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(AnimatorTest, EventFiresOnceInTheFrameThatReachesItsTime) {
    ASSERT_TRUE(animator->Play("Pulse"));
    std::vector<int> pingsAfterFrame;
    for (int i = 0; i < 20; ++i) {
        Frames(1);
        pingsAfterFrame.push_back(probe->pings);
    }
    // i counts from 0, so i = 4 is the fifth frame, the one that reaches 0.5 s. The count must
    // then stay at 1 through all 2 s, well past the end of the clip.
    for (int i = 0; i < 20; ++i) EXPECT_EQ(pingsAfterFrame[i], i >= 4 ? 1 : 0) << "after frame " << i + 1;
    EXPECT_FALSE(animator->IsPlaying());
    // A clip that has ended leaves its last pose in place instead of returning to the default one.
    ExpectNear(object->transform()->localScale, {3, 3, 3});
    EXPECT_GE(animator->normalizedTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingEventsFireOncePerLoop) {
    ASSERT_TRUE(animator->Play("Spin"));
    Frames(1, 0.05f);
    EXPECT_EQ(probe->pings, 1) << "an event at time 0 fires as the state starts";
    Frames(60, 0.05f);           // 3.05 s
    EXPECT_EQ(probe->pings, 4);  // at 0, 1, 2 and 3 s
    // The 7s come from 0.5, 1.5 and 2.5 s.
    EXPECT_EQ(probe->notes, (std::vector<int>{7, 7, 7})) << "the argument reaches the operation";
    EXPECT_TRUE(animator->IsPlaying());
    // Normalised time keeps the whole loops and is not wrapped into 0 to 1.
    EXPECT_NEAR(animator->normalizedTime(), 3.05f, 1e-3);
    Frames(1, 2.0f);  // one long frame passes two loops
    // The frame runs from 3.05 to 5.05 s. It passes the pings at 4 and 5 s and the notes at 3.5
    // and 4.5 s, so a long frame must deliver the events of each loop it covers.
    EXPECT_EQ(probe->pings, 6);
    EXPECT_EQ(probe->notes.size(), 5u);
}

TEST_F(AnimatorTest, StateSpeedScalesClipTime) {
    ASSERT_TRUE(animator->Play("Fast"));
    Frames(3);
    EXPECT_EQ(probe->pings, 1) << "0.6 s at double speed passes 0.5";
    // Normalised time follows clip time, not world time: 3 * 0.1 s at speed 2 over a length of 1
    // gives 0.6, not 0.3.
    EXPECT_NEAR(animator->normalizedTime(), 0.6f, 1e-4);
}

TEST_F(AnimatorTest, ListenersAndReceiversBothGetEvents) {
    std::vector<std::string> heard;
    // The listener holds heard by reference, so no event may be delivered to it after this body
    // ends. The id is the only handle for removing it.
    int id =
        animator->AddEventListener([&](const engine::AnimationEvent& e) { heard.push_back(e.function); });
    animator->Play("Pulse");
    Frames(10);
    EXPECT_EQ(heard, (std::vector<std::string>{"Ping"}));
    EXPECT_EQ(probe->pings, 1);
    animator->RemoveEventListener(id);
    animator->Play("Pulse");
    Frames(10);
    EXPECT_EQ(heard.size(), 1u);
}

TEST_F(AnimatorTest, AReceiverThatPlaysAnotherStateEndsTheOldOnesEvents) {
    AddClip(
        "Twice",
        R"({"length": 1, "events": [{"time": 0.2, "function": "Ping"}, {"time": 0.2, "function": "Ping"}]})");
    animator->states.push_back({"Twice", "Twice", 1});
    // Play is called while the animator is still working through Twice's events. The second Ping
    // is due at the same 0.2 s, so without a check after each receiver it would fire for a state
    // that is no longer current.
    probe->onPing = [this] { animator->Play("Up"); };
    animator->Play("Twice");
    Frames(3);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(animator->currentState(), "Up");
}

TEST_F(AnimatorTest, CrossFadeBlendsFromTheCurrentPoseAndEndsInTheTarget) {
    animator->Play("Up");
    Frames(1);
    ExpectNear(object->transform()->localPosition, {0, 10, 0});
    EXPECT_FLOAT_EQ(probe->alpha, 0);

    ASSERT_TRUE(animator->CrossFade("Right", 0.4f));
    // The target counts as the current state from the start of the fade, not from its end.
    EXPECT_EQ(animator->currentState(), "Right");
    EXPECT_TRUE(animator->IsInTransition());
    Frames(2);  // halfway
    // Two frames of 0.1 s are half of the 0.4 s fade, so (0, 10, 0) and (20, 0, 0) meet at (10, 5,
    // 0).
    ExpectNear(object->transform()->localPosition, {10, 5, 0});
    EXPECT_NEAR(probe->alpha, 0.5f, 1e-4);
    // Up has no tint curve, so the blend starts from the white the probe already had; halfway to 0
    // is 0.5.
    EXPECT_NEAR(probe->tint.r, 0.5f, 0.01f);
    EXPECT_NEAR(object->transform()->localRotation.EulerAngles().y, 45, 0.01f)
        << "rotations blend as rotations";
    // This makes 0.5 s in all, a frame more than the fade needs, so rounding in the summed steps
    // cannot leave it unfinished.
    Frames(3);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_EQ(animator->currentState(), "Right");
    ExpectNear(object->transform()->localPosition, {20, 0, 0});
    EXPECT_FLOAT_EQ(probe->alpha, 1);
    EXPECT_EQ(probe->tint, (Color{0, 0, 0, 0}));
    EXPECT_NEAR(object->transform()->localRotation.EulerAngles().y, 90, 0.01f);
}

TEST_F(AnimatorTest, CrossFadeOfZeroSwitchesAtOnce) {
    animator->Play("Up");
    Frames(1);
    animator->CrossFade("Right", 0);
    // No frame runs between the call and this check, so CrossFade itself has to apply the pose.
    ExpectNear(object->transform()->localPosition, {20, 0, 0});
    EXPECT_FALSE(animator->IsInTransition());
}

TEST_F(AnimatorTest, PlayAppliesTheFirstPoseAtOnce) {
    animator->Play("Show");
    EXPECT_TRUE(lamp->activeSelf()) << "a lamp switched on by a state is on as soon as the state plays";
    EXPECT_FLOAT_EQ(probe->opacity, 0);
    Frames(3);
    // 0.3 s along the 0.5 s ramp from 0 to 1 gives 0.6.
    EXPECT_NEAR(probe->opacity, 0.6f, 1e-4) << "opacity through the Opacity interface";
}

TEST_F(AnimatorTest, RebindRestoresTheDefaultPose) {
    // The animator already exists when these values are set, and Rebind must still bring them
    // back. The default pose therefore has to be recorded no earlier than the first Play.
    object->transform()->localPosition = {1, 2, 3};
    object->transform()->localScale = {0.5f, 0.5f, 0.5f};
    object->transform()->localRotation = engine::Quat::Euler(0, 30, 0);
    probe->alpha = 0.25f;
    probe->tint = Color{0.2f, 0.4f, 0.6f, 0.8f};
    probe->opacity = 0.7f;
    // Between them the two states touch every value set above as well as the lamp, so Rebind must
    // remember targets across states and not just those of the last one.
    animator->Play("Right");
    animator->Play("Show");
    Frames(5);
    // Without these two checks the ones after Rebind could pass simply because nothing had moved.
    ASSERT_TRUE(lamp->activeSelf());
    ASSERT_NE(probe->alpha, 0.25f);

    animator->Rebind();
    ExpectNear(object->transform()->localPosition, {1, 2, 3});
    ExpectNear(object->transform()->localScale, {0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(object->transform()->localRotation.EulerAngles().y, 30, 0.01f);
    EXPECT_FLOAT_EQ(probe->alpha, 0.25f);
    EXPECT_NEAR(probe->tint.g, 0.4f, 0.01f);
    EXPECT_FLOAT_EQ(probe->opacity, 0.7f);
    EXPECT_FALSE(lamp->activeSelf());
    EXPECT_FALSE(animator->IsPlaying());
    EXPECT_EQ(animator->currentState(), "");
    Frames(3);
    SCOPED_TRACE("nothing plays after a rebind without a default state");
    ExpectNear(object->transform()->localPosition, {1, 2, 3});
}

TEST_F(AnimatorTest, RebindEntersTheDefaultState) {
    animator->defaultState = "Spin";
    animator->Play("Up");
    animator->Rebind();
    EXPECT_EQ(animator->currentState(), "Spin");
    EXPECT_TRUE(animator->IsPlaying());
}

TEST_F(AnimatorTest, ClipTimeStartsInTheFrameAfterThePlay) {
    struct Starter : engine::Behaviour {
        Animator* animator = nullptr;
        void Update() override {
            // Plays from within an Update, in the last of the two frames run below. That frame's
            // own time must not be added to the new state, so normalised time is still 0
            // afterwards.
            if (engine::Time::frameCount == 2) animator->Play("Pulse");
        }
    };
    // The pointer is filled in before any frame runs, because Update uses it without a null check.
    object->AddComponent<Starter>()->animator = animator;
    Frames(2);
    EXPECT_EQ(animator->currentState(), "Pulse");
    EXPECT_FLOAT_EQ(animator->normalizedTime(), 0);
    Frames(1);
    EXPECT_NEAR(animator->normalizedTime(), 0.1f, 1e-5);
}

TEST_F(AnimatorTest, ADisabledAnimatorHoldsItsStateUntilEnabled) {
    animator->Play("Pulse");
    Frames(2);
    animator->set_enabled(false);
    // IsPlaying also needs the animator to be enabled, while the state and its time are kept.
    EXPECT_FALSE(animator->IsPlaying());
    // A full second passes, enough to cross the event at 0.5 s if time were still running.
    Frames(10);
    EXPECT_NEAR(animator->normalizedTime(), 0.2f, 1e-5);
    EXPECT_EQ(probe->pings, 0);
    animator->set_enabled(true);
    // Continues from 0.2 s, so three frames reach 0.5 s and the event fires now.
    Frames(3);
    EXPECT_NEAR(animator->normalizedTime(), 0.5f, 1e-5);
    EXPECT_EQ(probe->pings, 1);
}

TEST_F(AnimatorTest, UnknownStatesAndMissingClipsAreReported) {
    // Recent log lines are shared between tests; clearing them ensures that the matches below come
    // from this one.
    engine::Log::ClearRecent();
    EXPECT_FALSE(animator->Play("Nope"));
    EXPECT_FALSE(animator->CrossFade("Nope", 0.2f));
    animator->states.push_back({"Ghost", "NoSuchClip", 1});
    // HasState looks only at the list of states. Whether the clip exists comes out when the state
    // is played, and the failed Play leaves no current state behind.
    EXPECT_TRUE(animator->HasState("Ghost"));
    EXPECT_FALSE(animator->Play("Ghost"));
    EXPECT_EQ(animator->currentState(), "");
    auto lines = engine::Log::Recent(10);
    auto has = [&](const std::string& text) {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    };
    EXPECT_TRUE(has("animator on 'Box' has no state 'Nope'"));
    EXPECT_TRUE(has("animation clip 'NoSuchClip' not found"));
}

TEST_F(AnimatorTest, ControllerStatesAndItsDefaultState) {
    engine::AnimatorController c;
    c.name = "Lights";
    c.defaultState = "Glow";
    c.states = {{"Glow", "Spin", 1}, {"Pop", "Pulse", 1}};
    AnimationLibrary::AddController(c);
    GameObject* other = engine::CreateGameObject("Other");
    other->AddComponent<AnimProbe>();
    auto* a = other->AddComponent<Animator>();
    a->controller = "Lights";
    a->states = {{"Pop", "Show", 1}};  // replaces the controller's state of that name
    // The component was enabled before it had a controller. Switching it off and on makes it enter
    // the default state again, this time with the controller's states known.
    a->set_enabled(false);
    a->set_enabled(true);
    EXPECT_EQ(a->currentState(), "Glow");
    a->Play("Pop");
    // Show sets a scale of 2 at once, whereas the controller's Pop would run Pulse, which starts
    // at 1.
    EXPECT_FLOAT_EQ(other->transform()->localScale.x, 2) << "the animator's own state wins";
}

TEST_F(AnimatorTest, EventsAndFieldsWorkThroughTheRegistry) {
    auto answer = engine::CallOperation(animator, "Play", {"Pulse"});
    EXPECT_EQ(answer, true);
    EXPECT_EQ(engine::GetField(animator, "currentState"), "Pulse");
    // 0.6 s is past the event at 0.5 s but short of the clip's end at 1 s, so the state is still
    // playing below.
    Frames(6);
    EXPECT_EQ(probe->pings, 1);
    EXPECT_EQ(engine::GetField(animator, "isPlaying"), true);
}

// The shipped clips reach the components they name: the opacity group's alpha, the lamps of a
// light head and the swapper's operation.
TEST_F(AnimatorTest, ShippedClipsDriveTheirTargets) {
    GameObject* window = engine::CreateGameObject("Window");
    auto* group = window->AddComponent<engine::CanvasGroup>();
    auto* popup = window->AddComponent<Animator>();
    popup->controller = "Popup";
    ASSERT_TRUE(popup->Play("WindowFadeIn"));
    EXPECT_FLOAT_EQ(group->alpha, 0);
    Frames(3, 0.05f);
    // The fade is half done after 0.15 s and complete after 0.3 s.
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4);
    Frames(3, 0.05f);
    EXPECT_FLOAT_EQ(group->alpha, 1);

    GameObject* head = engine::CreateGameObject("Head");
    GameObject* red = engine::CreateGameObject("RedLight");
    GameObject* green = engine::CreateGameObject("GreenLight");
    red->transform()->SetParent(head->transform(), false);
    green->transform()->SetParent(head->transform(), false);
    auto* lights = head->AddComponent<Animator>();
    lights->controller = "TrafficLight";
    lights->Play("Red");
    EXPECT_TRUE(red->activeSelf());
    EXPECT_FALSE(green->activeSelf());
    lights->Play("Green");
    // Playing a state does not undo what the previous one set, so the Green clip has to switch the
    // red lamp off itself.
    EXPECT_FALSE(red->activeSelf());
    EXPECT_TRUE(green->activeSelf());

    auto* swapper = object->AddComponent<Animator>();
    // An empty clip name means the clip is called like the state.
    swapper->states = {{"TaxiSwitchCargo", "", 1}};
    swapper->Play("TaxiSwitchCargo");
    Frames(2, 0.1f);
    EXPECT_EQ(probe->notes, (std::vector<int>{60}));
    Frames(2, 0.1f);
    ExpectNear(object->transform()->localScale, {1, 1, 1});
}

TEST_F(AnimatorTest, OpacityCurvesFadeAnOpacityGroupWhenNothingElseTakesThem) {
    AddClip(
        "Fade",
        R"({"curves": [{"property": "opacity", "keys": [{"time": 0, "value": 1}, {"time": 0.4, "value": 0}]}]})");
    // The panel has no AnimProbe, so nothing but the group can take the opacity curve.
    GameObject* panel = engine::CreateGameObject("Panel");
    auto* group = panel->AddComponent<engine::CanvasGroup>();
    auto* a = panel->AddComponent<Animator>();
    a->states = {{"Fade", "Fade", 1}};
    ASSERT_TRUE(a->Play("Fade"));
    Frames(3);
    // 0.3 s of the 0.4 s fade from 1 to 0 leaves 1 - 0.75 = 0.25.
    EXPECT_NEAR(group->alpha, 0.25f, 1e-4);
    a->Rebind();
    EXPECT_FLOAT_EQ(group->alpha, 1) << "the default pose holds the group's alpha";
}

class LegacyAnimationTest : public AnimatorTest {
protected:
    void SetUp() override {
        // Must come first: it resets the world and the library, which would wipe out anything made
        // before it, and adds the clips named below.
        AnimatorTest::SetUp();
        legacy = engine::CreateGameObject("Walker");
        legacyProbe = legacy->AddComponent<AnimProbe>();
        player = legacy->AddComponent<engine::Animation>();
        // clip is what Play() without a name starts; clips lists the others that may be played by
        // name.
        player->clip = "Pulse";
        player->clips = {"Spin", "Up"};
    }
    GameObject* legacy = nullptr;
    AnimProbe* legacyProbe = nullptr;
    engine::Animation* player = nullptr;
};

TEST_F(LegacyAnimationTest, PlaysItsClipsByName) {
    ASSERT_TRUE(player->Play());
    EXPECT_TRUE(player->IsPlaying("Pulse"));
    Frames(5);
    EXPECT_EQ(legacyProbe->pings, 1);
    Frames(6);
    EXPECT_FALSE(player->isPlaying());
    ExpectNear(legacy->transform()->localScale, {3, 3, 3});

    // Show is in the library, so the refusal comes from the player's own list.
    EXPECT_FALSE(player->Play("Show")) << "not one of its clips";
    ASSERT_TRUE(player->Play("Spin"));
    Frames(3);
    EXPECT_TRUE(player->Play("Spin"));
    Frames(1);
    // Four frames in all give 0.4 of 360 degrees, which is 144. Had the second Play started over,
    // the angle would be 36.
    EXPECT_NEAR(legacy->transform()->localEulerAngles().y, 144, 0.01f)
        << "playing the running clip does not rewind";
    player->Rewind();
    // No frame runs after Rewind, so it has to apply the first pose itself.
    EXPECT_NEAR(legacy->transform()->localEulerAngles().y, 0, 0.01f);
    player->Stop();
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(LegacyAnimationTest, PlaysAutomaticallyWhenEnabled) {
    GameObject* o = engine::CreateGameObject("Auto");
    o->AddComponent<AnimProbe>();
    // Switched off before the player is added, so its clip can be set before it is first enabled.
    o->SetActive(false);
    auto* a = o->AddComponent<engine::Animation>();
    a->clip = "Spin";
    o->SetActive(true);
    EXPECT_TRUE(a->IsPlaying("Spin"));
}

TEST_F(LegacyAnimationTest, CrossFadeBlendsToTheNewClip) {
    player->Play("Up");
    Frames(1);
    // The list may grow while a clip is running; the name is looked up when CrossFade is called.
    player->clips.push_back("Right");
    ASSERT_TRUE(player->CrossFade("Right", 0.2f));
    Frames(1);
    // One frame of 0.1 s is half of the 0.2 s fade from Up to Right.
    ExpectNear(legacy->transform()->localPosition, {10, 5, 0});
    Frames(2);
    ExpectNear(legacy->transform()->localPosition, {20, 0, 0});
    EXPECT_TRUE(player->IsPlaying("Right"));
}

}  // namespace
