// The game event server: listeners in order, the trace text, a missing host and the invoker check.
#include <gtest/gtest.h>

#include "foundation/EventsServer.h"
#include "platform/reflection.h"
#include "tests/foundation/hub_fixture.h"

using engine::GameObject;
using engine::World;

namespace {

// Checks how the event server delivers, traces and refuses events. SetUp puts the server and a
// host for PlayerEvent on one object, but none for TestEvent. Tests add lambdas as listeners,
// invoke an event and compare what the lambdas recorded with what the log holds. Later tests add a
// TestEvent host, with and without its invoker, to see what happens when it wakes.
class Events : public foundationtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        // The host checks its invoker when it wakes: wire it while the object sleeps.
        GameObject* o = World::Current().CreateObject("EventsServer");
        o->SetActive(false);
        server_ = o->AddComponent<EventsServer>();
        o->AddComponent<PlayerEventHost>()->invoker = o;
        o->SetActive(true);
    }
    // The log lines written since the test began that start with "EVENT: ".
    static std::vector<std::string> Traces() {
        std::vector<std::string> out;
        // Searching backwards from position 0 can match only at the start of the line, so this is
        // a prefix test. A trace is one log entry even though its text contains a newline.
        for (auto& line : engine::Log::Recent(2000))
            if (line.rfind("EVENT: ", 0) == 0) out.push_back(line);
        return out;
    }
    EventsServer* server_ = nullptr;
};

TEST_F(Events, ListenersAreCalledInOrderWithTheSameEvent) {
    // The address of the event is recorded along with the listener's number, to show that both
    // listeners receive the caller's own object and not a copy.
    std::vector<std::pair<int, const PlayerEvent*>> calls;
    server_->AddListener<PlayerEvent>([&](const PlayerEvent& e) { calls.emplace_back(1, &e); });
    server_->AddListener<PlayerEvent>([&](const PlayerEvent& e) {
        calls.emplace_back(2, &e);
        EXPECT_EQ(e.level, 5);
    });
    PlayerEvent event;
    event.level = 5;
    server_->Invoke(event);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0], std::make_pair(1, static_cast<const PlayerEvent*>(&event)));
    EXPECT_EQ(calls[1], std::make_pair(2, static_cast<const PlayerEvent*>(&event)));
    EXPECT_TRUE(Traces().empty()) << "no trace unless debugTrace is set";
}

TEST_F(Events, ARemovedListenerIsNotCalledAndAnUnknownOneIsIgnored) {
    int first = 0, second = 0;
    int id = server_->AddListener<PlayerEvent>([&](const PlayerEvent&) { ++first; });
    server_->AddListener<PlayerEvent>([&](const PlayerEvent&) { ++second; });
    server_->RemoveListener<PlayerEvent>(id);
    // Removing the same id twice, or an id that was never given out, must do nothing. The second
    // listener still has to be called once afterwards.
    server_->RemoveListener<PlayerEvent>(id);
    server_->RemoveListener<PlayerEvent>(12345);
    server_->Invoke(PlayerEvent{});
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(Events, ATracedEventListsItsFieldsInOrder) {
    server_->debugTrace = true;
    PlayerEvent event;
    event.level = 5;
    // Set from inside the listener: one trace already in the log at that moment means the trace is
    // written before the listeners are called.
    bool tracedBeforeListeners = false;
    server_->AddListener<PlayerEvent>(
        [&](const PlayerEvent&) { tracedBeforeListeners = Traces().size() == 1; });
    server_->Invoke(event);
    // Each field is written as its name, a colon, a space, the value and three spaces, so the
    // spaces at the end belong to the expected text.
    EXPECT_EQ(Traces(), (std::vector<std::string>{"EVENT: PlayerEvent\nname: NewLevel   level: 5   "}));
    EXPECT_TRUE(tracedBeforeListeners);

    TestEvent test;
    EXPECT_EQ(EventsServer::TraceText("TestEvent", test), "EVENT: TestEvent\nphase: began   ");
    // With an empty value the separators stay, which leaves four spaces after the colon: one
    // before the value and three behind it.
    test.phase = "";
    EXPECT_EQ(EventsServer::TraceText("TestEvent", test), "EVENT: TestEvent\nphase:    ")
        << "an empty value writes nothing";
}

enum class Operation { Add, Remove, Invoke };

class MissingHost : public Events, public ::testing::WithParamInterface<Operation> {};

// Each operation is tried on TestEvent, which has no host here, and must throw the same message.
// The PlayerEvent listener and the trace switch are there to show that the failure calls nobody
// and logs no event.
TEST_P(MissingHost, FailsWithTheNotDetectedMessageAndCallsNobody) {
    server_->debugTrace = true;
    int playerCalls = 0;
    server_->AddListener<PlayerEvent>([&](const PlayerEvent&) { ++playerCalls; });
    try {
        switch (GetParam()) {
            case Operation::Add:
                server_->AddListener<TestEvent>([](const TestEvent&) {});
                break;
            case Operation::Remove:
                server_->RemoveListener<TestEvent>(1);
                break;
            case Operation::Invoke:
                server_->Invoke(TestEvent{});
                break;
        }
        // Reached only when the operation did not throw. An exception of another type passes the
        // catch below and is reported by the test framework.
        ADD_FAILURE() << "no error";
    } catch (const EventsServerException& e) {
        EXPECT_STREQ(e.what(), "Event host of TestEvent is not detected");
    }
    EXPECT_EQ(playerCalls, 0);
    EXPECT_TRUE(Traces().empty()) << "nothing is traced either";
}

INSTANTIATE_TEST_SUITE_P(Events, MissingHost,
                         ::testing::Values(Operation::Add, Operation::Remove, Operation::Invoke));

TEST_F(Events, AHostWithoutAnInvokerFailsWhenItWakes) {
    // The failure is reported with the object's path and the host is switched off; the caller
    // and the rest of the object carry on.
    GameObject* o = World::Current().CreateObject("Other");
    // The object is already active, so the host wakes inside AddComponent, before an invoker could
    // be set.
    auto* host = o->AddComponent<TestEventHost>();
    EXPECT_TRUE(coretest::LogContains("Invoker is not defined for event 'TestEvent'"));
    EXPECT_TRUE(coretest::LogContains("on 'Other' failed in Awake"));
    EXPECT_FALSE(host->enabled());

    // In a scene file the fault is reported the same way and the scene's other parts work.
    WriteScene("NoInvoker", R"({"objects": [{"name": "Server", "components": [
        {"type": "EventsServer"}, {"type": "PlayerEventHost"}]}]})");
    ASSERT_NE(engine::SceneManager::LoadSceneNow("NoInvoker"), nullptr);
    EXPECT_TRUE(coretest::LogContains("Invoker is not defined for event 'PlayerEvent'"));
    EXPECT_TRUE(coretest::LogContains("PlayerEventHost on 'Server' failed in Awake"));
    GameObject* server = World::Current().Find("Server");
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(server->GetComponent<PlayerEventHost>()->enabled());
    // Only the failing host is switched off; the server beside it on the same object stays in use.
    EXPECT_TRUE(server->GetComponent<EventsServer>()->isActiveAndEnabled());
}

TEST_F(Events, TheConsoleCanRaiseATestEvent) {
    GameObject* o = server_->gameObject();
    // The object sleeps while the host is added and wired, because the host checks its invoker on
    // waking.
    o->SetActive(false);
    o->AddComponent<TestEventHost>()->invoker = o;
    o->SetActive(true);
    std::vector<std::string> phases;
    server_->AddListener<TestEvent>([&](const TestEvent& e) { phases.push_back(e.phase); });
    // Calls the operation by its name, as the console does, and its argument becomes the phase.
    // The plain event invoked next carries the default phase, hence "ended" and then "began".
    engine::CallOperation(server_, "InvokeTestEvent", {"ended"});
    server_->Invoke(TestEvent{});
    EXPECT_EQ(phases, (std::vector<std::string>{"ended", "began"}));
}

}  // namespace
