// The ads agent over the stand-in SDK: start-up, the per-frame queue of statuses reported from
// the SDK's thread, the outcomes of a rewarded video and the console commands that drive it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/ads/video_window.h"
#include "platform/console.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/AdsAgent.h"

using engine::ads::AdsSdk;

namespace {

constexpr float kFrame = 1.0f / 60;

class AdsAgentTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        AdsSdk::Reset();
        engine::Log::ClearRecent();
    }
    void TearDown() override { AdsSdk::Reset(); }

    AdsAgent* MakeAgent(const std::string& key = "roadwatch-test-key", bool testing = false) {
        auto* object = engine::World::Current().CreateObject("AdsAgent");
        agent = object->AddComponent<AdsAgent>();
        agent->androidAppKey = key;
        agent->testingMode = testing;
        agent->OnAdsEvent.AddListener([this](AdsStatus s) {
            events.push_back(s);
            threads.push_back(std::this_thread::get_id());
        });
        return agent;
    }
    // Runs frames covering `seconds`, letting the SDK's thread deliver before each one.
    void Step(float seconds) {
        for (int i = 0, n = static_cast<int>(std::ceil(seconds / kFrame)); i < n; ++i) {
            AdsSdk::WaitForCallbacks();
            engine::World::Current().Frame(kFrame);
        }
    }
    // An agent whose first rewarded video has loaded and been reported.
    void Loaded() {
        MakeAgent();
        Step(AdsSdk::kLoadSeconds + 0.1f);
        ASSERT_TRUE(AdsSdk::IsRewardedVideoLoaded());
        events.clear();
    }
    static std::vector<std::string> StatusLines() {
        const std::string prefix = "<b>AdsAgent</b>: Rewarded Video status: ";
        std::vector<std::string> out;
        for (auto& line : engine::Log::Recent(500))
            if (line.rfind(prefix, 0) == 0) out.push_back(line.substr(prefix.size()));
        return out;
    }
    static bool Logged(const std::string& line) {
        auto recent = engine::Log::Recent(500);
        return std::find(recent.begin(), recent.end(), line) != recent.end();
    }

    AdsAgent* agent = nullptr;
    std::vector<AdsStatus> events;
    std::vector<std::thread::id> threads;
};

using A = AdsStatus;

TEST_F(AdsAgentTest, StartsTheSdkAndReportsWhatLoaded) {
    MakeAgent("roadwatch-test-key", true);
    Step(kFrame);
    auto status = AdsSdk::Status();
    EXPECT_TRUE(status.initialized);
    EXPECT_TRUE(status.testing);
    EXPECT_EQ(status.adTypes, engine::ads::Interstitial | engine::ads::RewardedVideo);
    EXPECT_EQ(status.disabledNetworks, std::vector<std::string>{"mobvista"});
    EXPECT_FALSE(AdsSdk::IsRewardedVideoLoaded());

    Step(AdsSdk::kLoadSeconds + 0.1f);
    EXPECT_TRUE(AdsSdk::IsRewardedVideoLoaded());
    EXPECT_TRUE(Logged("<b>AdsAgent</b>: Interstitial loaded"));
    EXPECT_EQ(StatusLines(), std::vector<std::string>{"Loaded"});
    EXPECT_TRUE(events.empty()) << "a load raised an outcome";
}

TEST_F(AdsAgentTest, WithoutAnApplicationKeyNothingLoads) {
    MakeAgent("");
    Step(AdsSdk::kLoadSeconds + 0.1f);
    EXPECT_FALSE(AdsSdk::IsRewardedVideoLoaded());
    EXPECT_TRUE(Logged("<b>AdsAgent</b>: Interstitial failed"));
    EXPECT_EQ(StatusLines(), std::vector<std::string>{"FailedToLoad"});
    EXPECT_EQ(events, std::vector<A>{A::RewardVideoClosed});
}

TEST_F(AdsAgentTest, StatusesFromTheSdkThreadAreHandledInOrderInTheNextFrame) {
    Loaded();
    agent->ShowRewardedVideo();
    EXPECT_TRUE(Logged("<b>AdsAgent</b>: Rewarded Video Called. Is loaded: True"));
    AdsSdk::FinishRewardedVideo();
    AdsSdk::WaitForCallbacks();
    EXPECT_EQ(agent->QueuedStatuses(), 3u);  // shown, finished, closed
    EXPECT_TRUE(events.empty()) << "handled before a frame ran";

    engine::World::Current().Frame(kFrame);
    EXPECT_EQ(events, (std::vector<A>{A::RewardVideoFinished, A::RewardVideoClosed}));
    for (auto id : threads) EXPECT_EQ(id, std::this_thread::get_id());
    EXPECT_EQ(StatusLines(), (std::vector<std::string>{"Loaded", "Shown", "Finished", "Closed"}));

    engine::World::Current().Frame(kFrame);
    EXPECT_EQ(events.size(), 2u);
}

TEST_F(AdsAgentTest, StatusesQueuedWhileHandlingWaitForTheNextFrame) {
    Loaded();
    // On the reward, ask for another video at once: none is loaded, so the SDK fails the show
    // while this frame's statuses are still being handled.
    agent->OnAdsEvent.AddListener([this](AdsStatus s) {
        if (s != A::RewardVideoFinished) return;
        agent->ShowRewardedVideo();
        AdsSdk::WaitForCallbacks();
    });
    agent->ShowRewardedVideo();
    AdsSdk::FinishRewardedVideo();
    AdsSdk::WaitForCallbacks();
    engine::World::Current().Frame(kFrame);
    EXPECT_EQ(events, (std::vector<A>{A::RewardVideoFinished, A::RewardVideoClosed}));
    EXPECT_EQ(agent->QueuedStatuses(), 1u);
    EXPECT_TRUE(Logged("<b>AdsAgent</b>: Rewarded Video Called. Is loaded: False"));

    engine::World::Current().Frame(kFrame);
    EXPECT_EQ(events, (std::vector<A>{A::RewardVideoFinished, A::RewardVideoClosed, A::RewardVideoClosed}));
    EXPECT_EQ(StatusLines().back(), "ShowFailed");
}

TEST_F(AdsAgentTest, ShowingBeforeAVideoLoadedReleasesTheCaller) {
    MakeAgent();
    Step(kFrame);
    agent->ShowRewardedVideo();
    EXPECT_TRUE(Logged("<b>AdsAgent</b>: Rewarded Video Called. Is loaded: False"));
    Step(kFrame);
    EXPECT_EQ(events, std::vector<A>{A::RewardVideoClosed});
    EXPECT_EQ(StatusLines(), std::vector<std::string>{"ShowFailed"});
}

TEST_F(AdsAgentTest, EveryEndingOfTheVideoReachesTheListeners) {
    struct Case {
        const char* ending;
        float playFor;
        const char* command;  // console command, or null
        std::vector<A> outcome;
    };
    const Case cases[] = {
        {"watched to its end",
         AdsSdk::kVideoSeconds + 0.1f,
         nullptr,
         {A::RewardVideoFinished, A::RewardVideoClosed}},
        {"finished by the script", 0.5f, "ads-finish", {A::RewardVideoFinished, A::RewardVideoClosed}},
        {"closed once skippable", AdsSdk::kSkippableAfterSeconds + 0.1f, "ads-close", {A::RewardVideoClosed}},
        {"failed", 0.5f, "ads-fail", {A::RewardVideoClosed}},
    };
    for (auto& c : cases) {
        SetUp();
        Loaded();
        agent->ShowRewardedVideo();
        Step(c.playFor);
        if (c.command) {
            auto answer = engine::Console::Execute(c.command);
            EXPECT_EQ(answer["ok"], true) << c.ending << ": " << answer.dump();
        }
        Step(kFrame);
        EXPECT_EQ(events, c.outcome) << c.ending;
        EXPECT_FALSE(AdsSdk::Video().playing) << c.ending;
        Step(AdsSdk::kLoadSeconds + 0.1f);
        EXPECT_TRUE(AdsSdk::IsRewardedVideoLoaded()) << c.ending << ": the next video was not loaded";
    }
}

TEST_F(AdsAgentTest, TheVideoCanBeClosedOnlyOnceSkippable) {
    Loaded();
    agent->ShowRewardedVideo();
    Step(1.0f);
    auto state = engine::Console::Execute("ads-state");
    EXPECT_EQ(state["playing"], true);
    EXPECT_NEAR(state["elapsed"].get<double>(), 1.0, 0.05);
    EXPECT_EQ(state["skippable"], false);
    EXPECT_EQ(state["placement"], "default");
    auto refused = engine::Console::Execute("ads-close");
    EXPECT_EQ(refused["ok"], false);
    EXPECT_TRUE(AdsSdk::Video().playing);

    Step(AdsSdk::kSkippableAfterSeconds - 1.0f + 0.1f);
    EXPECT_TRUE(AdsSdk::Video().skippable);
    EXPECT_EQ(engine::Console::Execute("ads-close")["ok"], true);
    EXPECT_EQ(engine::Console::Execute("ads-fail")["ok"], false) << "nothing plays any more";
}

TEST_F(AdsAgentTest, TheVideoPlaysInAWindowOverTheGame) {
    Loaded();
    auto& world = engine::World::Current();
    EXPECT_EQ(world.Find(engine::ads::RewardedVideoWindow::kName), nullptr);
    agent->ShowRewardedVideo();
    engine::GameObject* window = world.Find(engine::ads::RewardedVideoWindow::kName);
    ASSERT_NE(window, nullptr);
    engine::GameObject* close = world.FindIncludingInactive("RewardedVideo/Close");
    ASSERT_NE(close, nullptr);
    auto* secondsLeft = world.Find("RewardedVideo/SecondsLeft")->GetComponent<engine::Text>();
    auto* progress = world.Find("RewardedVideo/Track/Progress")->GetComponent<engine::Image>();

    Step(1.2f);
    EXPECT_FALSE(close->activeSelf()) << "the video could be closed at once";
    EXPECT_EQ(secondsLeft->text, "4");
    EXPECT_NEAR(progress->fillAmount, 1.2f / AdsSdk::kVideoSeconds, 0.02f);

    // A tap on the picture is a click on the advertisement: reported, no outcome.
    world.Find("RewardedVideo/Picture")->GetComponent<engine::Button>()->Press();
    Step(kFrame);
    EXPECT_EQ(StatusLines().back(), "Clicked");
    EXPECT_TRUE(events.empty());

    Step(AdsSdk::kSkippableAfterSeconds - 1.2f + 0.1f);
    ASSERT_TRUE(close->activeSelf());
    close->GetComponent<engine::Button>()->Press();
    Step(2 * kFrame);
    EXPECT_EQ(events, std::vector<A>{A::RewardVideoClosed});
    EXPECT_EQ(world.Find(engine::ads::RewardedVideoWindow::kName), nullptr) << "the window stayed open";
}

TEST_F(AdsAgentTest, AVideoThatExpiresBeforeItIsShownReleasesTheCaller) {
    Loaded();
    EXPECT_EQ(engine::Console::Execute("ads-expire")["ok"], true);
    EXPECT_FALSE(AdsSdk::IsRewardedVideoLoaded());
    EXPECT_EQ(engine::Console::Execute("ads-expire")["ok"], false) << "nothing is loaded any more";
    Step(kFrame);
    EXPECT_EQ(events, std::vector<A>{A::RewardVideoClosed});
    EXPECT_EQ(StatusLines().back(), "Expired");
    Step(AdsSdk::kLoadSeconds + 0.1f);
    EXPECT_TRUE(AdsSdk::IsRewardedVideoLoaded());
}

TEST_F(AdsAgentTest, ListenersGetEachOutcomeOncePerRegistration) {
    Loaded();
    int twice = 0, removed = 0;
    auto count = [&twice](AdsStatus) { ++twice; };
    agent->OnAdsEvent.AddListener(count);
    agent->OnAdsEvent.AddListener(count);
    int id = agent->OnAdsEvent.AddListener([&removed](AdsStatus) { ++removed; });
    agent->OnAdsEvent.RemoveListener(id);
    agent->ShowRewardedVideo();
    AdsSdk::FailRewardedVideo();
    Step(kFrame);
    EXPECT_EQ(twice, 2);
    EXPECT_EQ(removed, 0);
}

TEST_F(AdsAgentTest, AnAgentThatIsGoneGetsNoCallbacks) {
    Loaded();
    agent->ShowRewardedVideo();
    engine::World::Current().DestroyImmediate(agent->gameObject());
    AdsSdk::FinishRewardedVideo();
    Step(kFrame);
    EXPECT_TRUE(events.empty());
}

}  // namespace
