// The copy of the profile on the game server: registration, the profile fields in their order,
// a delivery of money, and failures that change nothing.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/log.h"
#include "tests/career/career_fixture.h"

namespace {

using careertest::CareerTest;
using careertest::GatewayServer;

// The start of the game sends one registerUser request, and an id in the answer makes the profile
// registered. From then on UpdateServerData sends getUserData, while a profile with id 0 tries to
// register again. Each test sets the server's replies before the call that triggers a request,
// then waits with AwaitRequests and looks at the list of requests, the stored variables and the
// profile. After a test stores a value by hand, UpdateVariables carries it into the profile's
// fields. An answer is JSON whose data is a string holding JSON again, hence the escaped quotes.
constexpr const char* kRegistered = R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":42}"})";

std::string Delivery(int money) {
    // The amount is spliced in unquoted, so the inner JSON has a number. Delivery(500) yields a
    // delivery with money 500 and items 3.
    return R"({"result":1,"data":"{\"action\":\"getUserData\",\"delivery\":{\"money\":)" +
           std::to_string(money) + R"(,\"items\":3}}"})";
}

class ServerSync : public CareerTest {
protected:
    // Waits until the server has seen `count` requests and their answers were handled.
    void AwaitRequests(size_t count) {
        // The count is the total since the server started, not the number of new requests. When it
        // is already reached, only the pause below remains.
        FramesUntil([&] { return server.requests().size() >= count; });
        ASSERT_GE(server.requests().size(), count);
        // A request seen by the server is not yet an answer handled by the game. Thirty frames
        // with 3 ms each give the answer both real time to arrive, about 90 ms, and frames to be
        // processed in.
        for (int i = 0; i < 30; ++i) {
            coretest::RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    }
};

TEST_F(ServerSync, RegistersStoresTheIdAndSendsTheProfileOnTheNextTrigger) {
    // The replies must be in place before StartGame, since the start itself sends the
    // registration.
    server.Reply("registerUser", 200, kRegistered);
    server.Reply("getUserData", 200, R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
    PlayerData& profile = StartGame();
    AwaitRequests(1);
    // Whole field lists are compared, so an extra field or another order fails too.
    EXPECT_EQ(server.requests()[0],
              (GatewayServer::Fields{{"action", "registerUser"},
                                     {"init_version", engine::Device::ApplicationVersion()}}));
    // The id must reach both the live profile and the stored variables, or it would be gone after
    // a restart.
    EXPECT_EQ(profile.id, 42);
    EXPECT_EQ(Stored("id"), 42);
    EXPECT_EQ(server.requests().size(), 1u)
        << "the start registers once, though a new profile's level is migrated";

    // The five counters get different values, so two fields sent in each other's place would show.
    Store("patrol_tutorial_step", 3);
    Store("tasks_completed", 4);
    Store("shifts_started", 5);
    Store("chases_started", 6);
    Store("chases_successful", 2);
    // The blank, the ampersand and the equals sign have a meaning in form data, so the name
    // arrives whole only if it is encoded on the way.
    Metrics().SetVariable("username", "Ivan & Co=1");
    profile.UpdateVariables();
    profile.UpdateServerData();
    AwaitRequests(2);
    const GatewayServer::Fields expected = {
        {"action", "getUserData"},
        {"id", "42"},
        {"money", std::to_string(Stored("money"))},
        {"level", "1"},
        {"tutorial_last", "3"},
        {"tasks_completed", "4"},
        {"shifts_started", "5"},
        {"chases_started", "6"},
        {"chases_successful", "2"},
        {"game_version", "1.0.0/ru"},
        {"username", "Ivan & Co=1"},
        {"platform", engine::Device::Platform()},
        {"lang", "English"},
        {"version", engine::Device::ApplicationVersion()},
        {"token", ""},  // this server's registration gave none
    };
    EXPECT_EQ(server.requests()[1], expected);
}

TEST_F(ServerSync, AnIdBeyondWhatTheVariablesNumberHoldsComesBackExactly) {
    // 2^24 + 1: the variable's 32-bit number would read it back as 16777216.
    server.Reply("registerUser", 200, R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":16777217}"})");
    server.Reply("getUserData", 200, R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
    PlayerData& profile = StartGame();
    AwaitRequests(1);
    // Clearing the field first makes sure the id read below comes from storage and is not left
    // over from the registration.
    profile.id = 0;
    profile.UpdateVariables();
    EXPECT_EQ(profile.id, 16777217);
    profile.UpdateServerData();
    AwaitRequests(2);
    // The second field of the update is the id, and it too must carry every digit.
    EXPECT_EQ(server.requests()[1].at(1), (std::pair<std::string, std::string>{"id", "16777217"}));
}

TEST_F(ServerSync, TheTokenOfTheRegistrationIsStoredSentWithUpdatesAndNeverLogged) {
    const std::string token = "3f9c0a7b5e";
    server.Reply(
        "registerUser", 200,
        R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":42,\"token\":\")" + token + R"(\"}"})");
    server.Reply("getUserData", 200, Delivery(0));
    PlayerData& profile = StartGame();
    AwaitRequests(1);
    EXPECT_EQ(Stored("id"), 42);
    // The token is kept as the text of its variable, not as a number.
    EXPECT_EQ(Metrics().GetVariable("token").text, token);
    profile.UpdateServerData();
    AwaitRequests(2);
    // The update carries the token as its last field.
    ASSERT_EQ(server.requests()[1].back(), (std::pair<std::string, std::string>{"token", token}));
    // The log is searched after both the registration and an update, so a leak from either would
    // be found.
    for (const std::string& line : engine::Log::Recent(1000))
        EXPECT_EQ(line.find(token), std::string::npos) << line;
}

TEST_F(ServerSync, AnUpdateThatHandsOutATokenStoresIt) {
    PlayerData& profile = StartGame();
    AwaitRequests(1);  // the registration, answered with an error
    // An id stored by hand stands in for the failed registration, so the updates below go out as
    // getUserData.
    Store("id", 7);
    profile.UpdateVariables();
    struct Case {
        const char* inner;  // the answer's inner JSON
        const char* stored;
    };
    // The cases build on each other. The first stores a token and the second replaces it; the last
    // three bring an empty text, a text with a blank and a number, and each must leave the second
    // one's token in place.
    const Case cases[] = {
        {R"({\"action\":\"getUserData\",\"delivery\":{\"money\":0},\"token\":\"a1b2\"})", "a1b2"},
        {R"({\"action\":\"getUserData\",\"token\":\"c3d4\"})", "c3d4"},
        {R"({\"action\":\"getUserData\",\"token\":\"\"})", "c3d4"},
        {R"({\"action\":\"getUserData\",\"token\":\"has blank\"})", "c3d4"},
        {R"({\"action\":\"getUserData\",\"token\":5})", "c3d4"},
    };
    // The registration is already counted, so the first case waits for request number 2.
    size_t sent = 1;
    for (const Case& c : cases) {
        // The inner text is already escaped and can be put between the quotes as it is.
        server.Reply("getUserData", 200, std::string(R"({"result":1,"data":")") + c.inner + R"("})");
        profile.UpdateServerData();
        AwaitRequests(++sent);
        EXPECT_EQ(Metrics().GetVariable("token").text, c.stored) << c.inner;
    }
}

TEST_F(ServerSync, ADeliveryOfMoneyIsAddedAndOneOfZeroChangesNothing) {
    PlayerData& profile = StartGame();
    AwaitRequests(1);  // the registration, answered with an error
    Store("id", 7);
    Store("money", 100);
    // The profile must know the id and the 100 coins before the update, as the delivery is added
    // to them: 100 + 500 = 600.
    profile.UpdateVariables();
    server.Reply("getUserData", 200, Delivery(500));
    profile.UpdateServerData();
    AwaitRequests(2);
    EXPECT_EQ(Stored("money"), 600);
    EXPECT_EQ(profile.money, 600);

    // Rounding or cutting 2.5 to whole coins would give 602 or 603, so an unchanged 600 shows that
    // the delivery was refused.
    server.Reply("getUserData", 200,
                 R"({"result":1,"data":"{\"action\":\"getUserData\",\"delivery\":{\"money\":2.5}}"})");
    profile.UpdateServerData();
    AwaitRequests(3);
    EXPECT_EQ(Stored("money"), 600) << "a part of a coin is not a delivery";

    // An answer with a delivery of 0 is valid and leaves both the stored money and the field
    // alone.
    server.Reply("getUserData", 200, Delivery(0));
    profile.UpdateServerData();
    AwaitRequests(4);
    EXPECT_EQ(Stored("money"), 600);
    EXPECT_EQ(profile.money, 600);
}

TEST_F(ServerSync, FailuresAndOddAnswersChangeNothingAndRegistrationIsTriedAgain) {
    // The bodies cover broken inner JSON, a missing id, a list in place of an object, an id given
    // as text, one too large for 32 bits and an answer without data.
    const std::string answers[] = {
        "",  // HTTP 500 below
        R"({"result":1,"data":"not json"})",
        R"({"result":1,"data":"{\"action\":\"registerUser\"}"})",  // no id
        R"({"result":1,"data":"[1,2]"})",
        R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":\"abc\"}"})",
        R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":99999999999}"})",
        R"({"result":1})",
    };
    PlayerData& profile = StartGame();
    AwaitRequests(1);  // no reply configured: the server answers 500
    EXPECT_EQ(profile.id, 0);
    size_t sent = 1;
    for (const std::string& body : answers) {
        // The empty body comes first, while no reply is configured yet, so that round gets the
        // server's error.
        if (!body.empty()) server.Reply("registerUser", 200, body);
        profile.UpdateServerData();
        AwaitRequests(++sent);
        // As the id is still 0, each update turns into a new try to register.
        EXPECT_EQ(server.requests().back()[0].second, "registerUser") << body;
        EXPECT_EQ(Stored("id"), 0) << body;
    }
}

TEST_F(ServerSync, ComingBackFromTheBackgroundSendsARegisteredProfileOnly) {
    using engine::Application;
    PlayerData& profile = StartGame();
    AwaitRequests(1);  // the registration, answered with an error
    Application::SetPaused(true);
    Application::SetPaused(false);
    // The count of 1 is already met, so this call only lets time pass.
    AwaitRequests(1);  // time for a request that should not come
    EXPECT_EQ(server.requests().size(), 1u) << "an unregistered profile is not sent on coming back";

    Store("id", 7);
    profile.UpdateVariables();
    // Each half of the trip is checked on its own, as a request sent on pausing would otherwise
    // pass for the one sent on return.
    Application::SetPaused(true);
    AwaitRequests(1);
    EXPECT_EQ(server.requests().size(), 1u) << "going to the background sends nothing";

    Application::SetPaused(false);
    AwaitRequests(2);
    ASSERT_EQ(server.requests().size(), 2u);
    const GatewayServer::Fields sent = server.requests()[1];
    // Only the first two fields matter here, and the size check above guarantees that the request
    // exists before it is read.
    const GatewayServer::Fields head(sent.begin(), sent.begin() + 2);
    EXPECT_EQ(head, (GatewayServer::Fields{{"action", "getUserData"}, {"id", "7"}}));
}

}  // namespace
