// Keys and gamepad buttons press the chase's on-screen controls as fingers would: held keys hold
// their button, the fire key presses once per press, and letting go lets the button go.
#include <gtest/gtest.h>

#include <map>

#include "patrol/chase/ChaseKeyControls.h"
#include "platform/input/input.h"
#include "platform/ui/event_system.h"
#include "platform/ui/pointer_events.h"
#include "tests/platform/ui_fixture.h"

namespace {

using namespace engine;

// Counts the presses and releases a button gets, and whether it is held.
class ChaseKeysProbe : public Behaviour, public IPointerDownHandler, public IPointerUpHandler {
public:
    // Totals over the whole test, not reset between presses, so a test that uses a button more
    // than once compares against a count taken beforehand.
    int downs = 0, ups = 0;
    bool held = false;
    void OnPointerDown(PointerEventData&) override {
        ++downs;
        held = true;
    }
    void OnPointerUp(PointerEventData&) override {
        ++ups;
        held = false;
    }
};

// Puts five probed buttons behind one ChaseKeyControls, so the tests feed keys in and read from
// the probes what reached each button.
class ChaseKeysTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        Canvas* canvas = MakeCanvas("ChaseGUI", 6, 0.5f);
        controls_ = CreateGameObject("Controls")->AddComponent<ChaseKeyControls>();
        controls_->transform()->SetParent(canvas->transform(), false);
        const char* names[] = {"Left", "Right", "Throttle", "Brake", "Fire"};
        // Runs parallel to names: entry i of both is the same button, so a change of order in one
        // must be made in the other.
        Ref<RectTransform>* slots[] = {&controls_->leftButton, &controls_->rightButton, &controls_->throttleButton,
                                       &controls_->brakeButton, &controls_->fireButton};
        for (int i = 0; i < 5; ++i) {
            // Centres run from -400 to 400 in steps of 200; at 180 wide, neighbouring buttons keep
            // a gap of 20 and don't overlap.
            Image* image = MakeImage(names[i], canvas, {180, 180}, {-400.0f + 200 * i, -800});
            probes_[names[i]] = image->gameObject()->AddComponent<ChaseKeysProbe>();
            *slots[i] = RectOf(image->gameObject());
        }
        Frame();
    }

    // Runs two frames after the change, so the probes are read only once the controls have had
    // time to act on it.
    static void Key(const std::string& name, bool down) {
        Input::FeedKey(name, down);
        Frame();
        Frame();
    }
    static void Pad(const std::string& name, bool down) {
        Input::FeedGamepadButton(name, down);
        Frame();
        Frame();
    }

    ChaseKeyControls* controls_ = nullptr;
    // Keyed by the strings in SetUp. Looking up any other name with [] would insert a null probe,
    // and the test would crash on it.
    std::map<std::string, ChaseKeysProbe*> probes_;
};

TEST_F(ChaseKeysTest, HeldKeysHoldTheirButtons) {
    struct Case {
        const char* key;
        bool gamepad;
        const char* button;
    } cases[] = {{"left", false, "Left"},     {"a", false, "Left"},        {"right", false, "Right"},
                 {"d", false, "Right"},       {"up", false, "Throttle"},   {"w", false, "Throttle"},
                 {"down", false, "Brake"},    {"s", false, "Brake"},       {"dpleft", true, "Left"},
                 {"dpright", true, "Right"},  {"rightshoulder", true, "Throttle"}, {"leftshoulder", true, "Brake"}};
    for (const Case& c : cases) {
        ChaseKeysProbe* probe = probes_[c.button];
        // Several cases share a button: "a" finds Left already at one press from "left", and must
        // bring it to two.
        const int downs = probe->downs, ups = probe->ups;
        c.gamepad ? Pad(c.key, true) : Key(c.key, true);
        // With the two frames inside Key or Pad the input is down for twelve frames, so a press
        // repeated per frame would show in downs.
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_TRUE(probe->held) << c.key;
        EXPECT_EQ(probe->downs, downs + 1) << c.key << ": one press while held";
        for (auto& [name, other] : probes_)
            if (other != probe) {
                EXPECT_FALSE(other->held) << c.key << " pressed " << name;
            }
        // Each case ends with its input released, or the next case would find this button still
        // held.
        c.gamepad ? Pad(c.key, false) : Key(c.key, false);
        EXPECT_FALSE(probe->held) << c.key;
        EXPECT_EQ(probe->ups, ups + 1) << c.key;
    }
}

TEST_F(ChaseKeysTest, SteeringAndThrottleAtOnceAndOneShotPerFirePress) {
    // Both keys are fed before a frame runs, so they go down together; Key would put two frames
    // between them.
    Input::FeedKey("left", true);
    Input::FeedKey("up", true);
    Frame();
    Frame();
    EXPECT_TRUE(probes_["Left"]->held);
    EXPECT_TRUE(probes_["Throttle"]->held);
    Key("space", true);
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(probes_["Fire"]->downs, 1) << "a held fire key fires once";
    // Space is still down here: unlike steering, the fire button is let go without waiting for the
    // key.
    EXPECT_FALSE(probes_["Fire"]->held);
    Key("space", false);
    Key("space", true);
    EXPECT_EQ(probes_["Fire"]->downs, 2);
    Key("space", false);
    EXPECT_TRUE(probes_["Left"]->held) << "the steering stays held meanwhile";
    Input::FeedKey("left", false);
    Input::FeedKey("up", false);
    Frame();
    Frame();
    EXPECT_FALSE(probes_["Left"]->held);
    EXPECT_FALSE(probes_["Throttle"]->held);
}

TEST_F(ChaseKeysTest, ButtonsLetGoWhenTheControlsStop) {
    Key("right", true);
    EXPECT_TRUE(probes_["Right"]->held);
    // The key stays down until after the check, so the release can only come from disabling the
    // controls.
    controls_->set_enabled(false);
    Frame();
    Frame();
    EXPECT_FALSE(probes_["Right"]->held);
    Key("right", false);
}

}  // namespace
