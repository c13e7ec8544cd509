// A listener removed while an event is being delivered is not called any more: a window that
// unsubscribes in OnDisable, closed by an earlier listener of the same event, hears nothing.
#include <gtest/gtest.h>

#include <functional>

#include "foundation/EventsServer.h"
#include "foundation/SceneLoader.h"
#include "platform/scene_manager.h"
#include "tests/foundation/hub_fixture.h"

using engine::GameObject;
using engine::SceneManager;
using engine::World;

namespace {

// Subscribes while enabled through the two functions it is given; counts what it hears.
class ListeningWindow : public engine::Behaviour {
public:
    // Returns the id that unsubscribe will later be given; a window whose function is empty stays
    // unsubscribed.
    std::function<int(ListeningWindow&)> subscribe;
    std::function<void(int)> unsubscribe;
    int heard = 0;
    // Zero means no subscription. OnDisable clears it, so a second disable removes nothing and the
    // next enable takes a fresh id.
    int id = 0;
    void OnEnable() override {
        if (subscribe) id = subscribe(*this);
    }
    void OnDisable() override {
        if (unsubscribe && id) unsubscribe(id);
        id = 0;
    }
};

class RemovedListeners : public foundationtest::HubTest {
protected:
    // A window object, asleep until its subscription is wired.
    ListeningWindow* MakeWindow(std::function<int(ListeningWindow&)> subscribe, std::function<void(int)> unsubscribe) {
        GameObject* o = World::Current().CreateObject("Window");
        // Deactivated before the component is added, so OnEnable waits for the functions to be
        // set. Enabled too early, the window would skip subscribing, and a count of zero would
        // prove nothing.
        o->SetActive(false);
        auto* w = o->AddComponent<ListeningWindow>();
        w->subscribe = std::move(subscribe);
        w->unsubscribe = std::move(unsubscribe);
        o->SetActive(true);
        return w;
    }
};

TEST_F(RemovedListeners, SceneLoadedCallbacks) {
    WriteScene("Town", R"({"objects": [{"name": "House"}]})");
    ListeningWindow* window = nullptr;
    // Registered before the window subscribes, so it is called first. It holds window by reference
    // because the window is made only afterwards.
    int closer = SceneManager::AddSceneLoaded([&](engine::Scene&, engine::LoadSceneMode) {
        window->gameObject()->SetActive(false);
    });
    window = MakeWindow(
        [](ListeningWindow& w) {
            return SceneManager::AddSceneLoaded([&w](engine::Scene&, engine::LoadSceneMode) { ++w.heard; });
        },
        [](int id) { SceneManager::RemoveSceneLoaded(id); });
    ASSERT_NE(SceneManager::LoadSceneNow("Town", engine::LoadSceneMode::Additive), nullptr);
    // The window was subscribed when the load began. The closer deactivates it, OnDisable removes
    // its callback, and the delivery under way has to skip it.
    EXPECT_EQ(window->heard, 0);
    // The closer refers to a local of this test, so it is removed before that local goes away.
    SceneManager::RemoveSceneLoaded(closer);
}

TEST_F(RemovedListeners, GameEvents) {
    GameObject* o = World::Current().CreateObject("EventsServer");
    o->SetActive(false);
    auto* server = o->AddComponent<EventsServer>();
    // The invoker is set while the object is inactive, so it is in place before the components are
    // enabled.
    o->AddComponent<PlayerEventHost>()->invoker = o;
    o->SetActive(true);
    ListeningWindow* window = nullptr;
    server->AddListener<PlayerEvent>([&](const PlayerEvent&) { window->gameObject()->SetActive(false); });
    window = MakeWindow(
        [server](ListeningWindow& w) {
            return server->AddListener<PlayerEvent>([&w](const PlayerEvent&) { ++w.heard; });
        },
        [server](int id) { server->RemoveListener<PlayerEvent>(id); });
    server->Invoke(PlayerEvent{});
    EXPECT_EQ(window->heard, 0);
    // A listener added by a listener hears the next event, not this one.
    int late = 0;
    // The first Invoke after this only registers the inner listener, so late stays 0. The next one
    // calls it once and registers another that has to wait, so late is 1 and not 2.
    server->AddListener<PlayerEvent>([&](const PlayerEvent&) {
        server->AddListener<PlayerEvent>([&](const PlayerEvent&) { ++late; });
    });
    server->Invoke(PlayerEvent{});
    EXPECT_EQ(late, 0);
    server->Invoke(PlayerEvent{});
    EXPECT_EQ(late, 1);
}

TEST_F(RemovedListeners, SceneChangesAndProgress) {
    WriteScene("A", R"({"objects": [{"name": "InA"}]})");
    WriteScene("B", R"({"objects": [{"name": "InB"}]})");
    ASSERT_NE(SceneManager::LoadSceneNow("A"), nullptr);
    GameObject* o = World::Current().CreateObject("Loader");
    engine::DontDestroyOnLoad(o);
    auto* loader = o->AddComponent<SceneLoader>();
    ListeningWindow* changes = nullptr;
    ListeningWindow* progress = nullptr;
    // Both closing listeners are added before the windows subscribe, which puts them earlier in
    // the delivery.
    loader->AddOnSceneChanged([&](const std::string&, const std::string&) {
        changes->gameObject()->SetActive(false);
    });
    loader->AddProgressListener([&](const std::string&, float) { progress->gameObject()->SetActive(false); });
    changes = MakeWindow(
        [loader](ListeningWindow& w) {
            return loader->AddOnSceneChanged([&w](const std::string&, const std::string&) { ++w.heard; });
        },
        [loader](int id) { loader->RemoveOnSceneChanged(id); });
    progress = MakeWindow(
        [loader](ListeningWindow& w) {
            return loader->AddProgressListener([&w](const std::string&, float) { ++w.heard; });
        },
        [loader](int id) { loader->RemoveProgressListener(id); });
    // Loading B replaces scene A. The windows have to outlive that, since the closing listeners
    // and the checks below use plain pointers to them.
    engine::DontDestroyOnLoad(changes->gameObject());
    engine::DontDestroyOnLoad(progress->gameObject());
    // An empty name selects the direct change, which raises the scene change but reports no
    // progress.
    loader->loadingSceneName = "";
    loader->Load("B");
    coretest::RunFrames(3);
    EXPECT_EQ(SceneManager::LoadedSceneNames(), (std::vector<std::string>{"B"}));
    // Shows that the closing listener did run, so the zero below does not come from an event that
    // was never raised.
    EXPECT_FALSE(changes->gameObject()->activeSelf()) << "the change was told";
    EXPECT_EQ(changes->heard, 0);
    // Progress is told while loading through a loading scene.
    WriteScene("LoadingScene", R"({"objects": [{"name": "Loading", "components": [{"type": "LoadingSceneAgent"}]}]})");
    loader->loadingSceneName = "LoadingScene";
    progress->gameObject()->SetActive(true);
    // Guards against an empty test: without a live subscription here, hearing nothing during the
    // second load would mean nothing.
    ASSERT_NE(progress->id, 0);
    loader->Load("A");
    for (int i = 0; i < 100 && (loader->busy() || SceneManager::GetSceneByName("LoadingScene")); ++i)
        coretest::RunFrames(1);
    EXPECT_FALSE(progress->gameObject()->activeSelf()) << "progress was told";
    EXPECT_EQ(progress->heard, 0);
}

}  // namespace
