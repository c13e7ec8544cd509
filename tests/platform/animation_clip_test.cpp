// Clips and controllers: reading their data, evaluating curves, and the shipped clip files.
#include "platform/animation/animation_clip.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/animation/animation_library.h"
#include "platform/paths.h"

using engine::AnimationClip;
using engine::AnimationError;
using engine::AnimationLibrary;
using engine::json;

namespace {

// The text is parsed here, before FromJson sees it, so the tables below must hold well-formed
// JSON; a syntax error would never reach the reader under test. The name ends up in error messages
// and in each event's clip member, and the default "Test" is what ReadsFieldCurvesEventsAndLoops
// looks for.
AnimationClip Clip(const char* text, const char* name = "Test") {
    return AnimationClip::FromJson(json::parse(text), name);
}

TEST(AnimationClip, CurvesInterpolateLinearSmoothAndStep) {
    // A key's interpolation governs the stretch that starts at it: "smooth" on the key at 1 shapes
    // 1 to 2, and "step" on the key at 2 holds until 3. A key without one is linear. At t = 1.25
    // the smooth weight is 0.15625, so x = 10 + 10 * 0.15625 = 11.5625 and y = 20 - 20 * 0.15625 =
    // 16.875.
    AnimationClip clip = Clip(R"({"curves": [
        {"property": "localPosition", "keys": [
            {"time": 0, "value": [0, 0, 0]},
            {"time": 1, "value": [10, 20, 0], "interpolation": "smooth"},
            {"time": 2, "value": [20, 0, 0], "interpolation": "step"},
            {"time": 3, "value": [0, 0, 0]},
            {"time": 3, "value": [5, 5, 5]}]}]})");
    const auto& c = clip.curves[0];
    struct Case {
        float t;
        float x, y;
    } cases[] = {
        {-1, 0, 0},                  // before the first key
        {0.25f, 2.5f, 5},            // linear
        {1.25f, 11.5625f, 16.875f},  // smooth: smoothstep(0.25) = 0.15625
        {1.5f, 15, 10},              // smooth, halfway
        {2.5f, 20, 0},               // step holds
        {3, 5, 5},                   // of two keys at one time the later wins
        {9, 5, 5},                   // after the last key
    };
    for (auto& k : cases) {
        auto v = c.Evaluate(k.t).AsVec3();
        EXPECT_NEAR(v.x, k.x, 1e-4) << "t = " << k.t;
        EXPECT_NEAR(v.y, k.y, 1e-4) << "t = " << k.t;
    }
    EXPECT_FLOAT_EQ(clip.length, 3) << "the length defaults to the last key";
}

TEST(AnimationClip, ReadsFieldCurvesEventsAndLoops) {
    // The event at 1.5 is written before the one at 0.5 on purpose, so the order checked below can
    // only come from sorting.
    AnimationClip clip = Clip(R"({"length": 2, "loop": true, "curves": [
        {"path": "Icon", "property": "Image.color", "keys": [{"time": 0, "value": "#FF000080"}]},
        {"property": "CanvasGroup.alpha", "keys": [{"time": 0, "value": 0.5}]},
        {"path": "Lamp/Bulb", "property": "active", "keys": [{"time": 0, "value": false}, {"time": 1, "value": true}]}],
        "events": [{"time": 1.5, "function": "Late", "argument": 3}, {"time": 0.5, "function": "Early"}]})");
    EXPECT_TRUE(clip.loop);
    EXPECT_FLOAT_EQ(clip.length, 2);
    ASSERT_EQ(clip.curves.size(), 3u);
    // For a component field the kind follows the first key's value: a "#..." string makes a colour
    // curve, a plain number a float curve. Later keys must then match it, as the malformed cases
    // below show.
    EXPECT_EQ(clip.curves[0].kind, engine::ValueKind::Color);
    EXPECT_EQ(clip.curves[0].target.component, "Image");
    EXPECT_EQ(clip.curves[0].target.field, "color");
    // The last two hex digits are the alpha: 0x80 is 128, and 128 / 255 is about 0.502.
    EXPECT_NEAR(clip.curves[0].keys[0].value.AsColor().a, 128 / 255.0f, 1e-6);
    EXPECT_EQ(clip.curves[1].kind, engine::ValueKind::Float);
    // These keys name no interpolation, yet the value stays false right up to the second key and
    // changes exactly at 1.
    EXPECT_FALSE(clip.curves[2].Evaluate(0.99f).AsBool()) << "flags never blend";
    EXPECT_TRUE(clip.curves[2].Evaluate(1).AsBool());
    ASSERT_EQ(clip.events.size(), 2u);
    EXPECT_EQ(clip.events[0].function, "Early") << "events are kept in time order";
    EXPECT_EQ(clip.events[1].argument, 3);
    EXPECT_EQ(clip.events[1].clip, "Test");
}

TEST(AnimationClip, RejectsMalformedDataNamingTheEntry) {
    // The whole message is compared, so rewording an error means changing its row here. Curves,
    // keys and events are counted from 0 in the messages.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"([1])", "animation clip 'Bad': expected an object"},
        {R"({"loops": true})", "animation clip 'Bad': unknown member 'loops'"},
        {R"({"curves": [{"property": "position", "keys": [{"time": 0, "value": [0, 0, 0]}]}]})",
         "animation clip 'Bad', curve 0: unknown property 'position' (localPosition, localRotation, "
         "localScale, active, "
         "opacity or Component.field)"},
        {R"({"curves": [{"property": "localScale", "keys": []}]})",
         "animation clip 'Bad', curve 0: 'keys' must be a list of at least one key"},
        {R"({"curves": [{"property": "localScale", "keys": [{"time": 0, "value": 1}]}]})",
         "animation clip 'Bad', curve 0, key 0: expected [x, y, z], got 1"},
        {R"({"curves": [{"property": "opacity", "keys": [{"time": 1, "value": 1}, {"time": 0.5, "value": 0}]}]})",
         "animation clip 'Bad', curve 0, key 1: keys must be in time order"},
        {R"({"curves": [{"property": "opacity", "keys": [{"time": -1, "value": 1}]}]})",
         "animation clip 'Bad', curve 0, key 0: 'time' must be a number of seconds not below 0"},
        {R"({"curves": [{"property": "Image.color", "keys": [{"time": 0, "value": "#12"}]}]})",
         "animation clip 'Bad', curve 0, key 0: expected a colour \"#RRGGBB(AA)\" or [r, g, b, a], got "
         "\"#12\""},
        {R"({"curves": [{"property": "Image.color", "keys": [{"time": 0, "value": "#FFFFFF"}, {"time": 1, "value": 2}]}]})",
         "animation clip 'Bad', curve 0, key 1: expected a colour \"#RRGGBB(AA)\" or [r, g, b, a], got 2"},
        {R"({"curves": [{"path": "a//b", "property": "active", "keys": [{"time": 0, "value": true}]}]})",
         "animation clip 'Bad', curve 0: bad path 'a//b'"},
        {R"({"curves": [{"property": "opacity", "interpolation": "cubic", "keys": [{"time": 0, "value": 1}]}]})",
         "animation clip 'Bad', curve 0: interpolation must be \"linear\", \"smooth\" or \"step\""},
        {R"({"curves": [{"property": "opacity", "keys": [{"time": 0, "value": 1}]},
                        {"property": "opacity", "keys": [{"time": 0, "value": 0}]}]})",
         "animation clip 'Bad', curve 1: a second curve for opacity"},
        {R"({"events": [{"time": 1}]})", "animation clip 'Bad', event 0: missing 'function'"},
        {R"({"length": 1, "events": [{"time": 2, "function": "F"}]})",
         "animation clip 'Bad': a key or event lies past the clip's length 1"},
        {R"({"loop": true})", "animation clip 'Bad': a looping clip needs a length above 0"},
    };
    for (auto& c : cases) {
        try {
            // The returned clip is dropped because only the exception matters, and the name "Bad"
            // has to match the prefix written in the table.
            Clip(c.text, "Bad");
            // Reached only when the reader took the bad text. ADD_FAILURE does not return, so the
            // remaining rows are still tried.
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AnimationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

TEST(AnimatorController, RejectsMalformedStates) {
    // State indexes count from 0, and a duplicate is reported at the later of the two states. A
    // missing default state belongs to no single entry, so that message carries no index.
    struct Case {
        const char* text;
        const char* message;
    } cases[] = {
        {R"({"states": [{"clip": "A"}]})", "animator controller 'C', state 0: missing 'name'"},
        {R"({"states": [{"name": "A", "speed": -1}]})",
         "animator controller 'C', state 0: 'speed' must be a number not below 0"},
        {R"({"states": [{"name": "A"}, {"name": "A"}]})",
         "animator controller 'C', state 1: a second state named 'A'"},
        {R"({"defaultState": "B", "states": [{"name": "A"}]})",
         "animator controller 'C': no state named 'B' for 'defaultState'"},
    };
    for (auto& c : cases) {
        try {
            engine::AnimatorController::FromJson(json::parse(c.text), "C");
            ADD_FAILURE() << "accepted " << c.text;
        } catch (const AnimationError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}

// Gives each test a content folder of its own. The library and the content path are static and
// outlive a test, so both are set up before and put back after; otherwise one test's clips would
// answer another test's lookups.
class AnimationLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Kept so that TearDown can put it back: ShippedAnimations reads the real content path,
        // and would otherwise look in a folder that has been removed.
        saved_ = engine::Paths::Content();
        // The process id keeps test processes running side by side from writing into, or deleting,
        // each other's folder.
        dir_ = std::filesystem::temp_directory_path() / ("rw-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_ / "animations");
        engine::Paths::SetContent(dir_.string());
        AnimationLibrary::Clear();
    }
    void TearDown() override {
        engine::Paths::SetContent(saved_);
        AnimationLibrary::Clear();
        std::filesystem::remove_all(dir_);
    }
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before the library reads it. Only the animations folder itself is created, so a
    // relative name with a subfolder would need that folder made first.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(dir_ / "animations" / relative) << text;
    }
    std::string saved_;
    std::filesystem::path dir_;
};

TEST_F(AnimationLibraryTest, LoadsOnceAndReportsMissingOrBrokenFiles) {
    Write("Pop.json", R"({"curves": [{"property": "opacity", "keys": [{"time": 0.5, "value": 1}]}]})");
    Write("Broken.json", "{\"curves\": [");
    auto clip = AnimationLibrary::Clip("Pop");
    EXPECT_FLOAT_EQ(clip->length, 0.5f);
    // Pointers are compared, so this holds only if the second call hands back the same clip rather
    // than an equal one read again.
    EXPECT_EQ(AnimationLibrary::Clip("Pop"), clip) << "read once and kept";
    try {
        AnimationLibrary::Clip("Missing");
        ADD_FAILURE();
    } catch (const AnimationError& e) {
        // rfind with position 0 can match only at the start, which makes this a "starts with"
        // test. The text after the bracket is left open because it may differ between runs.
        EXPECT_EQ(std::string(e.what()).rfind("animation clip 'Missing' not found (", 0), 0u) << e.what();
    }
    try {
        AnimationLibrary::Clip("Broken");
        ADD_FAILURE();
    } catch (const AnimationError& e) {
        EXPECT_NE(std::string(e.what()).find("is not valid JSON"), std::string::npos) << e.what();
    }
}

TEST_F(AnimationLibraryTest, RefusesNamesThatLeaveTheAnimationsFolder) {
    Write("Ok.json", R"({})");
    for (const char* name : {"", "../Ok", "/etc/passwd", "a//b", "sub/..", "Ok\\x", "Ok.json\n"}) {
        // Both checks are needed: Clip throws the same error type for a file that is merely
        // missing, so only ValidName shows that the name itself was refused.
        EXPECT_FALSE(AnimationLibrary::ValidName(name)) << name;
        EXPECT_THROW(AnimationLibrary::Clip(name), AnimationError) << name;
    }
    // No such file is written here; the answer depends on the form of the name alone, and slashes,
    // spaces, digits and dashes are allowed.
    EXPECT_TRUE(AnimationLibrary::ValidName("Popups/Window Show-2"));
}

// Every clip and controller that ships reads cleanly, and every state's clip exists.
TEST(ShippedAnimations, AllClipsAndControllersRead) {
    // Drops clips kept from earlier tests, so that the loops below really read the files.
    AnimationLibrary::Clear();
    namespace fs = std::filesystem;
    fs::path root = fs::path(engine::Paths::Content()) / "animations";
    ASSERT_TRUE(fs::is_directory(root)) << root;
    int clips = 0;
    for (auto& entry : fs::directory_iterator(root)) {
        // Also passes over the controllers folder, which is handled below. The iterator does not
        // go into subfolders.
        if (entry.path().extension() != ".json") continue;
        std::string name = entry.path().stem().string();
        EXPECT_NO_THROW(AnimationLibrary::Clip(name)) << name;
        ++clips;
    }
    // With an empty folder the loop would check nothing and still pass.
    EXPECT_GT(clips, 0);
    for (auto& entry : fs::directory_iterator(root / "controllers")) {
        std::string name = entry.path().stem().string();
        std::shared_ptr<const engine::AnimatorController> c;
        // An assertion rather than an expectation, since c is dereferenced next and would be null
        // after a throw.
        ASSERT_NO_THROW(c = AnimationLibrary::Controller(name)) << name;
        for (auto& s : c->states)
            EXPECT_NO_THROW(AnimationLibrary::Clip(s.clip.empty() ? s.name : s.clip)) << s.name;
    }
    // The loop above sees only files that are there, so a deleted or renamed clip would slip past
    // it; these names must exist whatever the folder holds.
    for (const char* named :
         {"ButtonTap", "TopBarBounce", "LinkerShow", "LinkerHide", "ThingPoint", "TaxiSwitchCargo",
          "TaxiSwitchLicence", "TaxiSwitchDocs", "TaxiSwitchCargoDocs"})
        EXPECT_NO_THROW(AnimationLibrary::Clip(named)) << named;
    EXPECT_NO_THROW(AnimationLibrary::Controller("Button"));
    AnimationLibrary::Clear();
}

}  // namespace
