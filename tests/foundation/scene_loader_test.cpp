// The scene loader: a change through the loading scene, ignored second loads, progress reports,
// removing the loading scene, its log lines, a direct change without a loading scene, and scenes
// the game does not have or cannot build.
#include <gtest/gtest.h>

#include <algorithm>

#include "foundation/SceneLoader.h"
#include "platform/clock.h"
#include "tests/foundation/hub_fixture.h"

using engine::SceneManager;
using Entries = std::vector<std::string>;

namespace {

// Drives a SceneLoader from Load until it settles and checks what it reports on the way. Load
// records the previous and next scene names at once, and the work through the loading scene then
// spreads over frames. The scene change is raised when the new scene becomes active, but the
// loader stays busy, ignoring further loads, until the loading scene is gone. Listeners and the
// log are the witnesses, so the tests compare recorded entries and lines with exact lists. Failed
// loads have to end in the previous scene with the loader free again.
class Loader : public foundationtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        WriteScene("LoadingScene",
                   R"({"objects": [{"name": "Loading", "components": [{"type": "LoadingSceneAgent"}]}]})");
        // Each scene holds one object named after it, such as InA, so finding that object shows
        // which scene was built.
        for (const char* name : {"A", "B", "C"})
            WriteScene(name, std::string(R"({"objects": [{"name": "In)") + name + R"("}]})");
        // A is loaded before the loader exists, so every test starts with A as the previous scene.
        ASSERT_NE(SceneManager::LoadSceneNow("A"), nullptr);
        engine::GameObject* o = engine::World::Current().CreateObject("Loader");
        // The loader has to survive the scene changes it makes itself.
        engine::DontDestroyOnLoad(o);
        loader_ = o->AddComponent<SceneLoader>();
        loader_->loadingSceneName = "LoadingScene";
        loader_->AddOnSceneChanged([this](const std::string& prev, const std::string& next) {
            // An entry reads like A>B@7: previous scene, next scene and the frame in which the
            // change was raised.
            changes_.push_back(prev + ">" + next + "@" + std::to_string(engine::Time::frameCount));
        });
    }

    // Runs frames until the loader is idle with no loading scene left; returns the frames run.
    int RunUntilSettled(int limit = 300) {
        for (int i = 1; i <= limit; ++i) {
            coretest::RunFrames(1);
            // Both conditions are asked, so a loader that comes free while its loading scene is
            // left behind does not count as settled. The check follows the frame, so at least one
            // frame runs even when the loader is idle.
            if (!loader_->busy() && !SceneManager::GetSceneByName("LoadingScene")) return i;
        }
        ADD_FAILURE() << "the loader did not settle";
        return limit;
    }

    // The loader's own log lines, without the "<b>Loader</b>: " in front.
    static Entries LoaderLines() {
        // Matched only at the start of a line, so the loader's errors, which begin with ERROR, are
        // not among these lines.
        const std::string prefix = "<b>Loader</b>: ";
        Entries out;
        for (auto& line : engine::Log::Recent(2000))
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }

    SceneLoader* loader_ = nullptr;
    Entries changes_;
};

TEST_F(Loader, ChangesSceneThroughTheLoadingScene) {
    bool loadingSceneShown = false;
    std::vector<std::string> loadedOrder;
    SceneManager::AddSceneLoaded([&](engine::Scene& s, engine::LoadSceneMode) {
        loadedOrder.push_back(s.name);
        // Looked up inside the callback, because the loading scene is gone again by the time the
        // loader has settled.
        if (s.name == "LoadingScene") loadingSceneShown = engine::World::Current().Find("Loading") != nullptr;
    });
    loader_->Load("B");
    // Busy and both names are set by Load itself, before any frame runs.
    EXPECT_TRUE(loader_->busy());
    EXPECT_EQ(loader_->prevSceneName, "A");
    EXPECT_EQ(loader_->nextSceneName, "B");
    RunUntilSettled();

    EXPECT_TRUE(loadingSceneShown);
    EXPECT_EQ(loadedOrder, (Entries{"LoadingScene", "B"}));
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"B"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "B");
    ASSERT_EQ(changes_.size(), 1u);
    // Only the first four characters are compared, since the frame number after the @ is not what
    // this test is about.
    EXPECT_EQ(changes_[0].substr(0, 4), "A>B@");
    EXPECT_TRUE(loader_->loading.isDone);
    EXPECT_FLOAT_EQ(loader_->loading.progress, 1);
    EXPECT_EQ(loader_->loading.operation, nullptr) << "the finished operation is let go";
    EXPECT_NE(engine::World::Current().Find("Loader"), nullptr) << "the loader's own object is untouched";
}

TEST_F(Loader, ASecondLoadInTheSameFrameIsIgnored) {
    std::vector<std::string> loaded;
    SceneManager::AddSceneLoaded([&](engine::Scene& s, engine::LoadSceneMode) { loaded.push_back(s.name); });
    loader_->Load("B");
    loader_->Load("C");
    // The ignored call must not touch the names either, or the change would be reported with the
    // wrong scene.
    EXPECT_EQ(loader_->nextSceneName, "B");
    RunUntilSettled();
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "B");
    EXPECT_EQ(std::count(loaded.begin(), loaded.end(), "C"), 0);
    EXPECT_EQ(changes_.size(), 1u);
}

TEST_F(Loader, ProgressListenersSeeStrictlyChangingValuesEndingWithOne) {
    std::vector<std::pair<std::string, float>> seen;
    int removedCalls = 0;
    loader_->AddProgressListener([&](const std::string& scene, float p) { seen.emplace_back(scene, p); });
    int removed = loader_->AddProgressListener([&](const std::string&, float) { ++removedCalls; });
    loader_->RemoveProgressListener(removed);
    loader_->Load("B");
    RunUntilSettled();

    // Two reports are the least that allow a comparison. The first must already be above zero, so
    // a start at 0 is not told.
    ASSERT_GE(seen.size(), 2u);
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].first, "B");
        EXPECT_GT(seen[i].second, 0);
        if (i > 0) {
            EXPECT_GT(seen[i].second, seen[i - 1].second) << "at " << i;
        }
    }
    EXPECT_FLOAT_EQ(seen.back().second, 1);
    EXPECT_EQ(
        std::count_if(seen.begin(), seen.end(), [](auto& s) { return std::abs(s.second - 0.9f) < 1e-6; }), 1)
        << "the 90 % mark is reported once, then activation is allowed";
    EXPECT_EQ(removedCalls, 0);
}

struct HideCase {
    float delay;
    int framesShownAfterActivation;  // at 60 frames per second
};

class HidingTheLoadingScene : public Loader, public ::testing::WithParamInterface<HideCase> {};

TEST_P(HidingTheLoadingScene, HappensAfterTheDelayAndFreesTheLoader) {
    const HideCase c = GetParam();
    loader_->delayBeforHideLoadingScene = c.delay;
    loader_->Load("B");
    int activeFrame = -1, goneFrame = -1;
    for (int i = 0; i < 200 && goneFrame < 0; ++i) {
        coretest::RunFrames(1);
        int frame = static_cast<int>(engine::Time::frameCount);
        // There may be no active scene in between, so the pointer is checked before its name is
        // read.
        bool bActive = SceneManager::GetActiveScene() && SceneManager::GetActiveScene()->name == "B";
        if (bActive && activeFrame < 0) activeFrame = frame;
        // Looked at only once B is active, because the loading scene is also absent before it has
        // been loaded.
        if (activeFrame >= 0 && !SceneManager::GetSceneByName("LoadingScene")) goneFrame = frame;
        if (activeFrame >= 0 && goneFrame < 0) {
            EXPECT_TRUE(loader_->busy()) << "frame " << frame;
            loader_->Load("C");  // ignored while the loading scene is still shown
            EXPECT_EQ(loader_->nextSceneName, "B");
        }
    }
    ASSERT_GE(activeFrame, 0);
    // With no delay the loading scene still stays for one frame after activation; with 0.5 seconds
    // at 60 frames per second it stays for 30.
    EXPECT_EQ(goneFrame - activeFrame, c.framesShownAfterActivation);
    EXPECT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0], "A>B@" + std::to_string(activeFrame))
        << "raised when the new scene becomes active";

    // The loader is free in the very frame in which the loading scene is gone, so the next Load is
    // accepted without another frame.
    EXPECT_FALSE(loader_->busy());
    loader_->Load("C");
    EXPECT_EQ(loader_->nextSceneName, "C");
    RunUntilSettled();
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"C"}));
    EXPECT_EQ(changes_.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(Delay, HidingTheLoadingScene, ::testing::Values(HideCase{0, 1}, HideCase{0.5f, 30}));

TEST_F(Loader, WritesItsLogLinesInOrder) {
    std::vector<size_t> linesWhenChanged;
    // Counts the loader's lines at the moment of the change: the start, the device id and three
    // progress lines make five, and the completed line comes sixth.
    loader_->AddOnSceneChanged(
        [&](const std::string&, const std::string&) { linesWhenChanged.push_back(LoaderLines().size()); });
    loader_->Load("B");
    RunUntilSettled();
    EXPECT_EQ(LoaderLines(), (Entries{"Loading started", "DEVICE ID: " + engine::Device::UniqueIdentifier(),
                                      "Loading progress: 0.45", "Loading progress: 0.9",
                                      "Loading progress: 1", "Loading completed"}));
    EXPECT_EQ(linesWhenChanged, (std::vector<size_t>{5}))
        << "the change is raised before \"Loading completed\"";
}

TEST_F(Loader, WithoutALoadingSceneTheChangeIsDirectAndRaisedOnce) {
    loader_->loadingSceneName = "";
    int progressCalls = 0;
    loader_->AddProgressListener([&](const std::string&, float) { ++progressCalls; });
    loader_->Load("B");
    // The direct change never makes the loader busy, though the scene itself is replaced only when
    // the next frame runs.
    EXPECT_FALSE(loader_->busy());
    coretest::RunFrames(1);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"B"}));
    ASSERT_EQ(changes_.size(), 1u);
    EXPECT_EQ(changes_[0], "A>B@1");
    coretest::RunFrames(5);
    EXPECT_EQ(changes_.size(), 1u);
    EXPECT_EQ(progressCalls, 0);
    EXPECT_TRUE(LoaderLines().empty());

    // One frame and then five have run, so this load takes effect in frame 7, the number in the
    // second entry.
    loader_->Load("C");
    coretest::RunFrames(1);
    EXPECT_EQ(changes_, (Entries{"A>B@1", "B>C@7"}));
}

TEST_F(Loader, ReloadingTheActiveSceneBuildsItAfresh) {
    // The reference goes empty when its object is destroyed, so it tells the old InA from the new
    // one, which has the same name.
    engine::Ref<engine::GameObject> old(engine::World::Current().Find("InA"));
    loader_->Load("A");
    RunUntilSettled();
    EXPECT_FALSE(old);
    EXPECT_NE(engine::World::Current().Find("InA"), nullptr);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"A"}));
    EXPECT_EQ(changes_.size(), 1u);
}

// The player must never be left on the loading screen: a scene the game does not have is an
// error in the log, the game stays where it was and the next load goes through.
TEST_F(Loader, AnUnknownSceneIsAnErrorAndTheGameStaysWhereItWas) {
    for (const char* loadingScene : {"LoadingScene", ""}) {
        loader_->loadingSceneName = loadingScene;
        // Cleared in each round, otherwise the error of the first round would satisfy the check in
        // the second.
        engine::Log::ClearRecent();
        loader_->Load("NoSuchScene");
        // An unknown name is turned down inside Load, before anything is unloaded, so the loader
        // is free at once on both paths.
        EXPECT_FALSE(loader_->busy()) << loadingScene;
        RunUntilSettled();
        EXPECT_EQ(SceneManager::GetActiveScene()->name, "A");
        EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"A"})) << "no loading scene left behind";
        auto lines = engine::Log::Recent(50);
        EXPECT_NE(std::find(lines.begin(), lines.end(),
                            "ERROR: <b>Loader</b>: No scene named 'NoSuchScene'; staying in 'A'"),
                  lines.end());
        EXPECT_TRUE(changes_.empty());
    }
    loader_->loadingSceneName = "LoadingScene";
    loader_->Load("B");
    RunUntilSettled();
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "B");
    EXPECT_EQ(changes_.size(), 1u);
}

// A scene file that exists but cannot be built fails only once the previous scene is gone: the
// loader brings the previous scene back, removes the loading scene and takes the next load.
TEST_F(Loader, ASceneThatFailsToBuildBringsThePreviousSceneBack) {
    // The file can be read, but the component type does not exist, so the scene fails only when it
    // is built.
    WriteScene("Broken", R"({"objects": [{"name": "X", "components": [{"type": "NoSuchComponent"}]}]})");
    engine::Log::ClearRecent();
    loader_->Load("Broken");
    // Unlike an unknown name, this failure is not noticed by Load, so the loader does start work.
    EXPECT_TRUE(loader_->busy());
    RunUntilSettled();
    EXPECT_FALSE(loader_->busy());
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (Entries{"A"}));
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "A");
    // A had been unloaded by then, so finding InA shows that the scene was built again and not
    // only named as active.
    EXPECT_NE(engine::World::Current().Find("InA"), nullptr);
    auto lines = engine::Log::Recent(100);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "ERROR: <b>Loader</b>: Scene 'Broken' could not be loaded; back to 'A'"),
              lines.end());
    // Coming back to A after a failure is not a scene change, so listeners hear nothing.
    EXPECT_TRUE(changes_.empty());
    loader_->Load("C");
    RunUntilSettled();
    EXPECT_EQ(SceneManager::GetActiveScene()->name, "C");
}

}  // namespace
