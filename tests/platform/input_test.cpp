// Input: taps, edges of keys and buttons, touches, the consumed pointer and the console commands.
#include "platform/input/input.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/camera.h"
#include "platform/screen.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// Feeds keys, buttons, touches and taps to Input, runs World frames by hand and checks what a game
// would read in each frame. Fed events take effect at the next frame, so the tests follow the
// order feed, Frame, read. Input's state belongs to the current World, which is why the fixture
// resets it before and after each test. Console commands are checked the same way: first their
// JSON answer, then the input seen over the following frames.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    void TearDown() override { engine::World::Reset(); }
    static void Frame() { engine::World::Current().Frame(1.0f / 60); }
};

// Down and up last for one frame, while held lasts as long as the press. Comparing the three
// together also catches an edge that appears when it should not.
struct Edges {
    bool held, down, up;
    bool operator==(const Edges&) const = default;
};

// GoogleTest uses this operator to print the values when a comparison fails.
std::ostream& operator<<(std::ostream& os, const Edges& e) {
    return os << "{held " << e.held << ", down " << e.down << ", up " << e.up << "}";
}

// Button 0 is the pointer, which queued taps, FeedPointer and the first touch all drive.
Edges Pointer() {
    return {Input::GetMouseButton(0), Input::GetMouseButtonDown(0), Input::GetMouseButtonUp(0)};
}

TEST_F(InputTest, QueuedTapPressesInTheNextFrameAndReleasesInTheOneAfter) {
    Input::QueueTap({120, 840});
    EXPECT_EQ(Pointer(), (Edges{false, false, false})) << "nothing before the frame";
    Frame();
    EXPECT_EQ(Pointer(), (Edges{true, true, false}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{120, 840}));
    Frame();
    EXPECT_EQ(Pointer(), (Edges{false, false, true}));
    // The position stays where the tap was, also in the frame of the release.
    EXPECT_EQ(Input::mousePosition(), (Vec2{120, 840}));
    Frame();
    EXPECT_EQ(Pointer(), (Edges{false, false, false}));
}

TEST_F(InputTest, TwoQueuedTapsFollowEachOther) {
    Input::QueueTap({10, 10});
    Input::QueueTap({20, 20});
    std::vector<Edges> seen;
    std::vector<Vec2> where;
    // Each tap needs a frame for its press and one for its release: frames 1 and 2 serve the first
    // tap, 3 and 4 the second, and the fifth is idle.
    for (int i = 0; i < 5; ++i) {
        Frame();
        seen.push_back(Pointer());
        where.push_back(Input::mousePosition());
    }
    std::vector<Edges> expected = {{true, true, false},
                                   {false, false, true},
                                   {true, true, false},
                                   {false, false, true},
                                   {false, false, false}};
    EXPECT_EQ(seen, expected);
    // Indexes 0 and 2 are the frames in which the two presses happen.
    EXPECT_EQ(where[0], (Vec2{10, 10}));
    EXPECT_EQ(where[2], (Vec2{20, 20}));
}

// Every kind of button has the same edges; one table covers them.
struct ButtonCase {
    // The label also becomes part of the test's name, where spaces are not allowed, hence
    // "NamedKey" for "left shift".
    const char* label;
    // Takes true for a press and false for a release, whatever kind of control stands behind it.
    std::function<void(bool)> feed;
    std::function<Edges()> read;
};

// GoogleTest calls this to describe a parameter; without it, a struct holding functions would be
// printed as raw bytes.
void PrintTo(const ButtonCase& c, std::ostream* os) {
    *os << c.label;
}

class ButtonEdges : public InputTest, public ::testing::WithParamInterface<ButtonCase> {};

// Follows one long press through five frames: the press, two frames held, the release and an idle
// frame.
TEST_P(ButtonEdges, HeldAcrossFramesHasOneDownAndOneUp) {
    const ButtonCase& c = GetParam();
    c.feed(true);
    Frame();
    EXPECT_EQ(c.read(), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(c.read(), (Edges{true, false, false})) << "held, no new edge";
    c.feed(true);  // a repeated press changes nothing
    Frame();
    EXPECT_EQ(c.read(), (Edges{true, false, false}));
    c.feed(false);
    Frame();
    EXPECT_EQ(c.read(), (Edges{false, false, true}));
    Frame();
    EXPECT_EQ(c.read(), (Edges{false, false, false}));
}

TEST_P(ButtonEdges, PressAndReleaseBetweenTwoFramesAreBothSeen) {
    const ButtonCase& c = GetParam();
    c.feed(true);
    // Both events arrive before a frame runs. The release is put off to the second frame, so the
    // press can be seen for one whole frame.
    c.feed(false);
    Frame();
    EXPECT_EQ(c.read(), (Edges{true, true, false}));
    Frame();
    EXPECT_EQ(c.read(), (Edges{false, false, true}));
}

INSTANTIATE_TEST_SUITE_P(
    Input, ButtonEdges,
    ::testing::Values(
        ButtonCase{
            "Key", [](bool d) { Input::FeedKey("Space", d); },
            [] {
                // Fed as "Space" but read as "space" and "SPACE", which shows that key names
                // ignore case.
                return Edges{Input::GetKey("space"), Input::GetKeyDown("space"), Input::GetKeyUp("SPACE")};
            }},
        ButtonCase{"NamedKey", [](bool d) { Input::FeedKey("left shift", d); },
                   [] {
                       return Edges{Input::GetKey("left shift"), Input::GetKeyDown("left shift"),
                                    Input::GetKeyUp("left shift")};
                   }},
        ButtonCase{
            "Gamepad", [](bool d) { Input::FeedGamepadButton("a", d); },
            [] {
                return Edges{Input::GetButton("a"), Input::GetButtonDown("a"), Input::GetButtonUp("a")};
            }},
        ButtonCase{"RightMouse", [](bool d) { Input::FeedMouseButton(1, d); },
                   [] {
                       return Edges{Input::GetMouseButton(1), Input::GetMouseButtonDown(1),
                                    Input::GetMouseButtonUp(1)};
                   }},
        ButtonCase{"Pointer",
                   [](bool d) {
                       // The position stays the same, so the pressed state is all that changes
                       // between feeds.
                       Input::FeedPointer({5, 5}, d);
                   },
                   [] { return Pointer(); }},
        ButtonCase{"Touch",
                   [](bool d) {
                       // Finger 7 is the first touch here, so it drives the pointer and can be
                       // read as mouse button 0.
                       Input::FeedTouch(7, {5, 5}, d);
                   },
                   [] { return Pointer(); }}),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.label); });

TEST_F(InputTest, ControlsAreIndependent) {
    Input::FeedKey("a", true);
    // This release has to wait a frame, because a's press comes in the same one. The delay applies
    // to a alone, so b's press still lands in the first frame.
    Input::FeedKey("a", false);
    Input::FeedKey("b", true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("a"));
    EXPECT_TRUE(Input::GetKeyDown("b")) << "b is not held back by a's release";
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("a"));
    EXPECT_TRUE(Input::GetKey("b"));
    EXPECT_FALSE(Input::GetKeyDown("b"));
    EXPECT_FALSE(Input::GetKey("c"));
    // Reading an unknown button gives false, whereas feeding one throws, as
    // FeedingRejectsEmptyNames shows.
    EXPECT_FALSE(Input::GetMouseButton(5)) << "an unknown button is never pressed";
}

TEST_F(InputTest, TouchesHavePhasesAndTheFirstDrivesThePointer) {
    Input::FeedTouch(3, {100, 100}, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    // GetTouch takes a position in the list, not a finger id: finger 3 is at index 0.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 3);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));

    Input::FeedTouch(4, {300, 300}, true);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2);
    // Finger 3 was not fed again before this frame, so it counts as stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
    EXPECT_EQ(Input::mousePosition(), (Vec2{100, 100})) << "the first touch is the pointer";

    // A second press for a finger that is already down is a move. The delta is measured from its
    // last position: 110 - 100 = 10 and 130 - 100 = 30.
    Input::FeedTouch(3, {110, 130}, true);
    Frame();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, (Vec2{10, 30}));
    EXPECT_EQ(Input::mousePosition(), (Vec2{110, 130}));

    Input::FeedTouch(3, {110, 130}, false);
    Input::FeedTouchCanceled(4);
    Frame();
    ASSERT_EQ(Input::touchCount(), 2) << "touches that ended this frame are still listed";
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Canceled);
    // The pointer is released along with the first touch, which was driving it.
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    Frame();
    EXPECT_EQ(Input::touchCount(), 0);
    // The list is empty again, so even index 0 is out of range.
    EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputTest, AConsumedPressStaysConsumedUntilItsRelease) {
    Input::FeedPointer({50, 50}, true);
    // The press must have taken effect in a frame before there is anything to consume.
    Frame();
    EXPECT_FALSE(Input::PointerConsumed());
    Input::ConsumePointer();  // the interface took the press
    EXPECT_TRUE(Input::PointerConsumed());
    Frame();
    EXPECT_TRUE(Input::PointerConsumed()) << "still held";
    Input::FeedPointer({400, 900}, false);  // released away from the element
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::PointerConsumed()) << "the release belongs to the consumed press";
    // A new press clears the consumed state, even though nothing resets it explicitly.
    Input::QueueTap({60, 60});
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_FALSE(Input::PointerConsumed()) << "a new press starts unconsumed";
}

TEST_F(InputTest, ConsumingWithoutAPressLastsOneFrame) {
    Frame();
    // Nothing is held, so there is no release to wait for and the mark ends with the next frame.
    Input::ConsumePointer();
    EXPECT_TRUE(Input::PointerConsumed());
    Frame();
    EXPECT_FALSE(Input::PointerConsumed());
}

TEST_F(InputTest, ANewWorldStartsWithNoInput) {
    Input::FeedKey("escape", true);
    Input::QueueTap({1, 1});
    // This frame applies the tap's press and leaves its release pending, so the reset below has
    // something to discard.
    Frame();
    ASSERT_TRUE(Input::GetKey("escape"));
    engine::World::Reset();
    EXPECT_FALSE(Input::GetKey("escape"));
    Frame();
    EXPECT_FALSE(Input::GetMouseButtonUp(0)) << "the queued release went with the old world";
}

TEST_F(InputTest, FeedingRejectsEmptyNames) {
    EXPECT_THROW(Input::FeedKey("", true), std::invalid_argument);
    EXPECT_THROW(Input::FeedGamepadButton("", true), std::invalid_argument);
    // Names are not the sole thing checked: a mouse button number of 3 is refused too, while 1 is
    // accepted in the table above.
    EXPECT_THROW(Input::FeedMouseButton(3, true), std::invalid_argument);
}

TEST_F(InputTest, ConsoleTapTakesEffectOverTheNextTwoFrames) {
    auto answer = engine::Console::Execute("tap 270 540.5");
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["y"], 540.5);
    // The command has just queued the tap, so the pointer is still up until a frame runs.
    EXPECT_FALSE(Input::GetMouseButton(0));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    // 540.5 has an exact float value, so it can be compared without a tolerance.
    EXPECT_EQ(Input::mousePosition(), (Vec2{270, 540.5f}));
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(InputTest, ConsolePressAndReleaseKeys) {
    // The quotes keep the two words together as one key name; the different case does not matter.
    ASSERT_EQ(engine::Console::Execute("press \"Left Shift\"")["ok"], true);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown("left shift"));
    ASSERT_EQ(engine::Console::Execute("release \"left shift\"")["ok"], true);
    Frame();
    EXPECT_TRUE(Input::GetKeyUp("left shift"));
}

TEST_F(InputTest, ConsoleInputCommandsRejectBadArguments) {
    // The limits and the error texts depend on the screen size, so it is fixed first.
    engine::Screen::SetSize(540, 1080);
    // The cases cover a wrong number of arguments, text that is no number, points off the screen
    // and unknown keys. "nan" is refused although many parsers read it as a number, and 1081 lies
    // one past the height of 1080.
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap 10", "usage: tap X Y"},
        {"tap ten 20", "X must be a number, got 'ten'"},
        {"tap 10 nan", "Y must be a number, got 'nan'"},
        {"tap -1 20", "point (-1, 20) is outside the 540 x 1080 screen"},
        {"tap 10 1081", "point (10, 1081) is outside the 540 x 1080 screen"},
        {"press", "usage: press KEY"},
        {"press spcae", "unknown key 'spcae'"},
        {"release a b", "usage: release KEY"},
    };
    for (auto& c : cases) {
        auto answer = engine::Console::Execute(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_EQ(answer["error"], c.error) << c.line;
    }
    // A tap shows up only after a frame, so one has to run before its absence means anything.
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a rejected tap queues nothing";
}

// A camera tagged "MainCamera" at the origin looking along +z, and a box in front of it whose
// collider sits off its pivot.
class TapObjectTest : public InputTest {
protected:
    void SetUp() override {
        // The reset has to come first, or the camera and the car would be created in a world that
        // is then discarded.
        InputTest::SetUp();
        engine::Screen::SetSize(540, 1080);
        engine::GameObject* cam = engine::World::Current().CreateObject("Main Camera");
        cam->tag = "MainCamera";
        camera = cam->AddComponent<engine::Camera>();
        car = engine::World::Current().CreateObject("Car");
        car->transform()->set_position({3, 0, 30});
        auto* box = car->AddComponent<engine::BoxCollider>();
        // With the car at (3, 0, 30), this offset puts the middle of the collider at (3, 1, 30).
        box->center = {0, 1, 0};
        box->size = {2, 2, 4};
    }
    // These point at objects created in the current world and are valid until it is reset.
    engine::Camera* camera = nullptr;
    engine::GameObject* car = nullptr;
};

TEST_F(TapObjectTest, TapsWhereTheMainCameraSeesTheObjectsColliders) {
    auto answer = engine::Console::Execute("tap-object Car");
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    // The expected point is the middle of the collider; aiming at the pivot (3, 0, 30) would give
    // a different height on the screen.
    engine::Vec3 expected = camera->WorldToScreenPoint({3, 1, 30});
    EXPECT_NEAR(answer["x"].get<float>(), expected.x, 1e-3);
    EXPECT_NEAR(answer["y"].get<float>(), expected.y, 1e-3);
    EXPECT_EQ(answer["hit"], "Car");
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_NEAR(Input::mousePosition().x, expected.x, 1e-3);
    EXPECT_NEAR(Input::mousePosition().y, expected.y, 1e-3);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
}

TEST_F(TapObjectTest, NamesWhatIsInTheWay) {
    engine::GameObject* truck = engine::World::Current().CreateObject("Truck");
    // The line from the camera at the origin to the aim point (3, 1, 30) passes through (1.5, 0.5,
    // 15) halfway, which is the truck's center. Its box reaches from z = 13 to 17, in front of the
    // car's 28 to 32.
    truck->transform()->set_position({1.5f, 0.5f, 15});
    truck->AddComponent<engine::BoxCollider>()->size = {4, 4, 4};
    auto answer = engine::Console::Execute("tap-object Car");
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    // An obstacle does not make the command fail; the answer names what the tap will hit instead.
    EXPECT_EQ(answer["hit"], "Truck");
}

TEST_F(TapObjectTest, RefusesObjectsItCannotTap) {
    engine::GameObject* behind = engine::World::Current().CreateObject("Behind");
    // The camera looks along +z from the origin, so a negative z is behind it.
    behind->transform()->set_position({0, 0, -5});
    engine::GameObject* aside = engine::World::Current().CreateObject("Aside");
    // Ten units to the side for each unit ahead: in front of the camera, but far outside its view.
    aside->transform()->set_position({100, 0, 10});
    engine::GameObject* off = engine::World::Current().CreateObject("Off");
    off->SetActive(false);
    struct Case {
        const char* line;
        const char* error;
    } cases[] = {
        {"tap-object", "usage: tap-object PATH"},
        {"tap-object Nobody", "no object at 'Nobody'"},
        {"tap-object Off", "'Off' is not active"},
        {"tap-object Behind", "'Behind' is not in front of the main camera"},
    };
    for (auto& c : cases) {
        auto answer = engine::Console::Execute(c.line);
        EXPECT_EQ(answer["ok"], false) << c.line;
        EXPECT_EQ(answer["error"], c.error) << c.line;
    }
    auto asideAnswer = engine::Console::Execute("tap-object Aside");
    EXPECT_EQ(asideAnswer["ok"], false);
    // Only this part of the message is compared, so the rest of its text may differ.
    EXPECT_NE(asideAnswer["error"].get<std::string>().find("'Aside' is off the screen"), std::string::npos);
    // The same car could be tapped in the tests above, so the disabled camera is the reason for
    // this refusal.
    camera->set_enabled(false);
    EXPECT_EQ(engine::Console::Execute("tap-object Car")["error"], "there is no main camera");
    Frame();
    EXPECT_FALSE(Input::GetMouseButton(0)) << "a refused tap queues nothing";
}

}  // namespace
