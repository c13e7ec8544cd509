// The service hub and start-up: the shipped "Globals" scene, the first-scene chooser, and the
// names and defaults of the tuning table and the blackboard.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/EventsServer.h"
#include "foundation/SceneLoader.h"
#include "foundation/Settings.h"
#include "foundation/StartupComponents.h"
#include "foundation/Variables.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "tests/foundation/hub_fixture.h"

using engine::json;
using engine::SceneManager;
using Entries = std::vector<std::string>;

namespace {

// Covers start-up from the first scene to the tables that the hub offers. The shipped "Globals"
// scene is loaded as it is, while small scenes built by StartScene try the first-scene chooser
// with other indexes and list lengths. The remaining tests read the type registry, for the order
// of the hub's services and for the default values of Settings and Variables. Scenes are loaded at
// once, but the change to the next scene needs frames to be run.
class StartUp : public foundationtest::HubTest {
protected:
    void TearDown() override {
        // The refresh rate is shared by the whole process, so the 75 set by the test must not
        // reach later ones.
        engine::Device::SetRefreshRate(60);
        HubTest::TearDown();
    }
};

TEST_F(StartUp, TheShippedGlobalsSceneSetsUpTheHubAndOpensProfile) {
    engine::Paths::SetContent(ROADWATCH_TEST_SOURCE_DIR "/content");
    engine::Device::SetRefreshRate(75);
    // Both values differ from the ones expected after loading, 0 and 75, so the checks prove that
    // loading the scene wrote them.
    engine::Application::vSyncCount = 1;
    engine::Application::targetFrameRate = -1;

    ASSERT_NE(SceneManager::LoadSceneNow("Globals"), nullptr);
    // All of this holds at creation, before any frame has run.
    ASSERT_NE(G::O, nullptr);
    EXPECT_EQ(G::O->gameObject()->name, "Global");
    EXPECT_EQ(G::O->gameObject()->scene()->name, "DontDestroyOnLoad");
    EXPECT_EQ(engine::Application::vSyncCount, 0);
    EXPECT_EQ(engine::Application::targetFrameRate, 75);
    auto lines = engine::Log::Recent(2000);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SETTINGS APPLIED"), lines.end());
    // The services are used through these pointers right below, so a missing one has to end the
    // test here.
    ASSERT_TRUE(G::O->Settings && G::O->Variables && G::O->EventsServer && G::O->SceneLoader);
    EXPECT_FLOAT_EQ(G::O->Settings->speedMod, 6);
    // This list comes from the scene, since the default in the class is empty, as the table of
    // defaults at the end shows.
    EXPECT_EQ(G::O->Settings->overtakeProhibited, (std::vector<int>{9, 10, 11}));
    EXPECT_EQ(G::O->SceneLoader->loadingSceneName, "LoadingScene");

    Global* hub = G::O;
    // The reference tells whether the hub still exists after the scene change. Comparing the raw
    // pointer alone could not, as it keeps its value when the object is gone.
    engine::Ref<Global> hubRef(hub);
    coretest::RunFrames(30);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"Profile"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Profile");
    EXPECT_TRUE(hubRef) << "the hub survives the change of scene";
    EXPECT_EQ(G::O, hub);
    EXPECT_FALSE(G::O->SceneLoader->busy());
}

// A start-up scene of our own: the hub, a loader without a loading scene, and the chooser.
std::string StartScene(int index, int entries) {
    // Entry 0 is empty and every other entry is named after its index: 4 entries give "",
    // "Scene1", "Scene2" and "Scene3".
    json names = json::array();
    for (int i = 0; i < entries; ++i) names.push_back(i == 0 ? "" : "Scene" + std::to_string(i));
    json scene = json::parse(R"({"objects": [
      {"name": "Hub", "components": [
         {"type": "Global", "fields": {"SceneLoader": {"ref": "Hub/Loader"}}}, {"type": "DoNotDestroy"}],
       "children": [{"name": "Loader", "components": [{"type": "SceneLoader", "fields": {"loadingSceneName": ""}}]}]},
      {"name": "Chooser", "components": [{"type": "onGlobalsLoaded"}]}]})");
    // Leads to the chooser, the second object and its only component. It has no "fields" in the
    // text above, so this access creates them. The names used here must stay in step with the
    // order of the objects in that text.
    auto& fields = scene["objects"][1]["components"][0]["fields"];
    fields["nextSceneIndex"] = index;
    fields["scenesIndexes"] = names;
    return scene.dump();
}

// One start of the chooser: the index it is given, the length of its list and the scene expected
// to be active in the end.
struct ChooserCase {
    int index;
    int entries;
    const char* opened;  // the scene active afterwards
};

class FirstScene : public foundationtest::HubTest, public ::testing::WithParamInterface<ChooserCase> {};

TEST_P(FirstScene, IsTheEntryOfTheIndexAndNoneForZero) {
    const ChooserCase c = GetParam();
    WriteScene("Start", StartScene(c.index, c.entries));
    // Only three scenes are written, although a list of 11 names goes up to "Scene10". The cases
    // must therefore keep to indexes 0 to 3.
    for (int i = 1; i <= 3; ++i) WriteScene("Scene" + std::to_string(i), R"({"objects": []})");
    ASSERT_NE(SceneManager::LoadSceneNow("Start"), nullptr);
    coretest::RunFrames(10);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, c.opened);
    // The list must hold exactly one name, so the start scene has to be unloaded when another one
    // opens.
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{c.opened}));
}

// Index 0 opens nothing and leaves "Start" in place. The last case takes index 3 from a list of 4,
// the highest index that is still valid.
INSTANTIATE_TEST_SUITE_P(Index, FirstScene,
                         ::testing::Values(ChooserCase{0, 11, "Start"}, ChooserCase{1, 11, "Scene1"},
                                           ChooserCase{2, 11, "Scene2"}, ChooserCase{3, 4, "Scene3"}));

class Chooser : public foundationtest::HubTest {};

TEST_F(Chooser, AnIndexPastTheListIsReportedAndLoadsNothing) {
    // A list of 11 names ends at index 10, so 12 lies past its end. The message must name the
    // index, and the start scene stays active.
    WriteScene("Start", StartScene(12, 11));
    ASSERT_NE(SceneManager::LoadSceneNow("Start"), nullptr);
    coretest::RunFrames(5);
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "Start");
    EXPECT_TRUE(coretest::LogContains("onGlobalsLoaded: no scene name at index 12"));
}

TEST_F(Chooser, StartsWithElevenEmptyNames) {
    onGlobalsLoaded chooser;
    // The vector built from the number 11 holds eleven empty strings. SceneIndex goes up to 13, so
    // an index can be valid for the enum and still lie outside this list.
    EXPECT_EQ(chooser.scenesIndexes, std::vector<std::string>(11));
    EXPECT_EQ(chooser.nextSceneIndex, SceneIndex::Scene0);
    EXPECT_EQ(static_cast<int>(SceneIndex::Scene13), 13);
}

// Reads only the type registry and creates no world or hub, so it needs no fixture.
TEST(Hub, RegistersItsServicesInTheHubsOrder) {
    const Entries order = {"Settings",   "Variables",    "Dictionary",  "Metrics",
                           "L10n",       "EventsServer", "SceneLoader", "SimpleAudioManager",
                           "PlayerData", "Hephaestus",   "HTTPClient",  "AdsAgent",
                           "mainGUI",    "popupGUI"};
    const engine::TypeInfo* hub = engine::Registry::Instance().Find("Global");
    ASSERT_NE(hub, nullptr);
    Entries registered;
    for (auto& f : hub->fields) registered.push_back(f.name);
    // Services are registered as they come into being; those present keep the hub's order.
    Entries expected;
    // Keeps the names that are registered, in the order of the full list. A registered service
    // that the list does not know is missing from `expected`, so the comparison fails for it too.
    for (auto& name : order)
        if (std::find(registered.begin(), registered.end(), name) != registered.end())
            expected.push_back(name);
    EXPECT_EQ(registered, expected);
    // The filter above would hide a service that is not registered at all, so the four that must
    // be there are checked by name.
    for (const char* always : {"Settings", "Variables", "EventsServer", "SceneLoader"})
        EXPECT_NE(std::find(registered.begin(), registered.end(), always), registered.end()) << always;
}

// The value is JSON text, so one table can hold numbers, strings, lists and objects alike.
struct Default {
    const char* type;
    const char* field;
    const char* value;
};

class Defaults : public foundationtest::HubTest, public ::testing::WithParamInterface<Default> {};

// Scene files and the console reach these fields by their game names.
TEST_P(Defaults, AreRegisteredUnderTheGameNames) {
    const Default c = GetParam();
    auto* o = engine::World::Current().CreateObject("Tables");
    // Every type name other than "Settings" gives a Variables table, so a misspelt one would be
    // looked up there. The cast gives both branches a common pointer type.
    engine::Component* table = std::string(c.type) == "Settings"
                                   ? static_cast<engine::Component*>(o->AddComponent<Settings>())
                                   : o->AddComponent<Variables>();
    json value = engine::GetField(table, c.field);
    json expected = json::parse(c.value);
    // A value written with a decimal point is compared with a tolerance, because 0.6 kept as a
    // float reads back as about 0.60000002. Whole numbers, flags, strings and lists must match
    // exactly.
    if (expected.is_number_float())
        EXPECT_NEAR(value.get<double>(), expected.get<double>(), 1e-6) << c.field;
    else
        EXPECT_EQ(value, expected) << c.field;
}

// How a number is written picks the comparison: "5.0" is checked with the tolerance, "5" exactly.
// Both tables have a speedLimit, 60.0 in Settings and 0 in Variables, so the type name is needed
// to tell them apart.
INSTANTIATE_TEST_SUITE_P(
    Tables, Defaults,
    ::testing::Values(
        Default{"Settings", "appVersion", R"("1.0.0/ru")"}, Default{"Settings", "alwaysTrafficMode", "false"},
        Default{"Settings", "crossMaxSpeed", "75.0"}, Default{"Settings", "crossMinSpeed", "50.0"},
        Default{"Settings", "chaseAddTilesNumber", "5"}, Default{"Settings", "regularMod", "2.5"},
        Default{"Settings", "rushHourMod", "0.6"}, Default{"Settings", "nightMod", "5.0"},
        Default{"Settings", "trafficMaxDelay", "4.0"}, Default{"Settings", "minSpawnDistance", "3.5"},
        Default{"Settings", "flowSpeedK", "-10.0"}, Default{"Settings", "playerSpeedK", "5.0"},
        Default{"Settings", "nightModePrc", "20"}, Default{"Settings", "speedMod", "6.0"},
        Default{"Settings", "drunkTimeInterval", "1.0"}, Default{"Settings", "drunkDelay", "1.0"},
        Default{"Settings", "drunkPercent", "1"}, Default{"Settings", "delaySpeedingMinValue", "5.0"},
        Default{"Settings", "delaySpeedingMaxValue", "10.0"}, Default{"Settings", "delayLineMinValue", "5.0"},
        Default{"Settings", "delayLineMaxValue", "10.0"}, Default{"Settings", "overtakeProhibited", "[]"},
        Default{"Settings", "speedLimit", "60.0"}, Default{"Settings", "speeding", "10"},
        Default{"Settings", "crossesLine", "1"}, Default{"Settings", "puddleDistance", "6.5"},
        Default{"Settings", "puddleMinDistance", "-50.0"}, Default{"Settings", "puddleMaxDistance", "50.0"},
        Default{"Settings", "ads", R"({"checksForAds": 5})"}, Default{"Variables", "speedLimit", "0"},
        Default{"Variables", "lastActiveCarDictID", "0"}, Default{"Variables", "violations", "[]"},
        Default{"Variables", "hiddenViolations", "[]"}, Default{"Variables", "dayLightChase", "true"},
        Default{"Variables", "wreckedCarID", "0"}, Default{"Variables", "distanceToTarget", "-1.0"},
        Default{"Variables", "premiumRadarLevel", "59"}, Default{"Variables", "premiumCameraLevel", "79"}));

}  // namespace
