// The game-server client against a loopback server: statuses, the answer's result and data,
// log lines, field encoding, start failures and the server override.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/http/http.h"
#include "platform/http/main_thread_queue.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/object.h"
#include "services/HTTPClient.h"
#include "tests/platform/http_loopback_server.h"

namespace {

// What a listener has received. The listener and the test share it, so an answer that comes after
// the test has stopped waiting still has a valid place to write to; the count tells no answer from
// one and from several.
struct Delivery {
    int calls = 0;
    ResponseData response;
    std::thread::id thread;
};

// The data is optional because no data and empty data are different answers: "object" gives an
// empty string with result 3, while "status400" gives none at all.
struct Expected {
    RequestStatus status;
    int result;
    std::optional<std::string> data;
};

// Listeners run inside a frame, so waiting means running frames. After 20 s the function returns
// without reporting anything, and the caller has to check what it waited for.
void FramesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        engine::World::Current().Frame(1.0f / 60);
        // Frames advance the game by a fixed step while the server answers in real time; the pause
        // lets the network threads work.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Compares whole lines, not parts of them, so an expected line must include its closing comma and
// space. Only the latest 500 lines are searched.
bool Logged(const std::string& line) {
    auto recent = engine::Log::Recent(500);
    return std::find(recent.begin(), recent.end(), line) != recent.end();
}

class HTTPClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::World::Reset();
        engine::Log::ClearRecent();
    }
    // The override belongs to the class and not to one client, so without this it would carry over
    // into the tests that follow.
    void TearDown() override { HTTPClient::SetServerOverride(""); }

    // A client woken with the fields that `configure` sets, as a scene would build it.
    HTTPClient* Client(const std::function<void(HTTPClient&)>& configure = {}) {
        auto& world = engine::World::Current();
        // The fields have to be set before the client wakes, hence the order: begin the build, add
        // the component, fill it in, end the build, activate.
        world.BeginBuild();
        auto* object = world.CreateObject("HTTPClient");
        auto* client = object->AddComponent<HTTPClient>();
        // Set before `configure` runs, so a test can put another address in its place.
        client->host = server.base();
        if (configure) configure(*client);
        world.EndBuild();
        world.Activate(object);
        return client;
    }

    // Returns at once with an empty record that a later frame fills in. The listener holds its own
    // share of the record, not a reference to a local.
    std::shared_ptr<Delivery> Send(HTTPClient* client, const std::string& method, const RequestData& data) {
        auto d = std::make_shared<Delivery>();
        client->SendRequest(method, data, [d](const ResponseData& r) {
            ++d->calls;
            d->response = r;
            d->thread = std::this_thread::get_id();
        });
        return d;
    }

    ResponseData Complete(HTTPClient* client, const std::string& method, const RequestData& data = {}) {
        auto d = Send(client, method, data);
        FramesUntil([&] { return d->calls > 0; });
        // Frames after the first answer give a second, unwanted one the chance to show up in the
        // count.
        for (int i = 0; i < 3; ++i) engine::World::Current().Frame(1.0f / 60);
        EXPECT_EQ(d->calls, 1) << method;
        // The listener must run on the thread that runs the frames, because game code called from
        // it may touch the world.
        EXPECT_EQ(d->thread, std::this_thread::get_id()) << method;
        return d->response;
    }

    static void ExpectResponse(const ResponseData& r, const Expected& e, const std::string& what) {
        // Compared by name, so a failure prints a readable status instead of a number.
        EXPECT_EQ(RequestStatusName(r.status), std::string(RequestStatusName(e.status))) << what;
        EXPECT_EQ(r.result, e.result) << what;
        EXPECT_EQ(r.data, e.data) << what;
    }

    rwtest::LoopbackServer server;
};

// The inner JSON document, which the server sends as a string within its answer. The client hands
// it over as text, so whoever needs its fields has to parse it again.
const std::string kRegistered = R"({"action":"registerUser","id":42})";
using S = RequestStatus;

TEST_F(HTTPClientTest, AnswersBecomeStatusesResultsAndData) {
    struct Case {
        const char* script;
        Expected form;   // the default transport (POST)
        Expected query;  // the alternative transport (GET)
    };
    // The two transports agree on every row but the last two. For a successful answer whose body
    // cannot be read, POST reports OK with result 0 and no data, while GET reports that the server
    // is not responding.
    const Case cases[] = {
        {"register", {S::OK, 1, kRegistered}, {S::OK, 1, kRegistered}},
        {"object", {S::OK, 3, ""}, {S::OK, 3, ""}},
        {"status400", {S::BadRequest, 0, {}}, {S::BadRequest, 0, {}}},
        {"missing", {S::ServerNotResponding, 0, {}}, {S::ServerNotResponding, 0, {}}},
        {"status500", {S::ServerNotResponding, 0, {}}, {S::ServerNotResponding, 0, {}}},
        {"notjson", {S::OK, 0, {}}, {S::ServerNotResponding, 0, {}}},
        {"empty", {S::OK, 0, {}}, {S::ServerNotResponding, 0, {}}},
    };
    // Both clients live in one world and serve all the cases in turn, so an answer must not leave
    // anything behind that changes the next one.
    HTTPClient* form = Client();
    HTTPClient* query = Client([](HTTPClient& c) { c.useSystemHttp = true; });
    for (auto& c : cases) {
        ExpectResponse(Complete(form, c.script), c.form, std::string("POST ") + c.script);
        ExpectResponse(Complete(query, c.script), c.query, std::string("GET ") + c.script);
    }
    auto inner = engine::json::parse(*Complete(form, "register").data);
    EXPECT_EQ(inner["action"], "registerUser");
    EXPECT_EQ(inner["id"], 42);
}

// A refused connection and a time-out give the same status on both transports. They differ in the
// data, which only the refused GET request carries.
TEST_F(HTTPClientTest, NoListenerAndTimeOutAreNoConnection) {
    std::string closed =
        "http://127.0.0.1:" + std::to_string(rwtest::LoopbackServer::ClosedPort()) + "/olvek/";
    struct Pending {
        std::string what;
        bool systemHttp;
        std::shared_ptr<Delivery> delivery;
    };
    std::vector<Pending> refused, late;
    // All four at once, so the suite waits for one time limit only.
    for (bool systemHttp : {false, true}) {
        std::string what = systemHttp ? "GET" : "POST";
        refused.push_back({what, systemHttp,
                           Send(Client([&](HTTPClient& c) {
                                    c.host = closed;
                                    c.useSystemHttp = systemHttp;
                                }),
                                "gateway", {})});
        late.push_back({what + " time-out", systemHttp,
                        Send(Client([&](HTTPClient& c) {
                                 c.timeoutSeconds = 1;
                                 c.useSystemHttp = systemHttp;
                             }),
                             "slow", {})});
    }
    // Done only when all four have been answered at least once; whether any was answered twice is
    // checked below.
    FramesUntil([&] {
        for (auto* list : {&refused, &late})
            for (auto& p : *list)
                if (p.delivery->calls == 0) return false;
        return true;
    });
    // The slow answers are let go only after the clients have given up, so none of them can arrive
    // ahead of the time limit.
    server.ReleaseSlow();
    for (auto& p : refused) {
        const ResponseData& r = p.delivery->response;
        EXPECT_EQ(p.delivery->calls, 1) << p.what;
        EXPECT_EQ(r.status, S::NoConnection) << p.what;
        EXPECT_EQ(r.result, 0) << p.what;
        // The alternative transport hands the transport's message over as data.
        EXPECT_EQ(r.data.has_value(), p.systemHttp) << p.what;
        // The wording comes from the transport and may vary, so the test asks only that there is
        // some text.
        if (r.data) {
            EXPECT_FALSE(r.data->empty());
        }
    }
    for (auto& p : late) {
        EXPECT_EQ(p.delivery->calls, 1) << p.what;
        ExpectResponse(p.delivery->response, {S::NoConnection, 0, {}}, p.what);
    }
}

// Two clients talk to the same server and differ only in the certificate file. The one without it
// gets no connection rather than an HTTP status, since the failure comes before any request is
// answered.
TEST_F(HTTPClientTest, HttpsWorksWithTheServersCertificateOnly) {
    rwtest::LoopbackServer secure{rwtest::LoopbackServer::Https{}};
    for (bool systemHttp : {false, true}) {
        std::string what = systemHttp ? "GET" : "POST";
        HTTPClient* trusting = Client([&](HTTPClient& c) {
            c.host = secure.base();
            c.caFile = secure.certificateFile();
            c.useSystemHttp = systemHttp;
        });
        ExpectResponse(Complete(trusting, "register"), {S::OK, 1, kRegistered}, what);
        HTTPClient* doubting = Client([&](HTTPClient& c) {
            c.host = secure.base();
            c.useSystemHttp = systemHttp;
        });
        EXPECT_EQ(Complete(doubting, "register").status, S::NoConnection) << what;
    }
}

TEST_F(HTTPClientTest, TheListenerRunsOnlyWhenAFrameRuns) {
    auto d = Send(Client(), "register", RequestData().Add("action", "registerUser"));
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Waits without running a frame, unlike FramesUntil. The request is finished when this ends,
    // and the listener still must not have been called.
    while (engine::Http::InFlight() > 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_EQ(d->calls, 0);
    engine::World::Current().Frame(1.0f / 60);
    EXPECT_EQ(d->calls, 1);
    EXPECT_EQ(d->thread, std::this_thread::get_id());
}

TEST_F(HTTPClientTest, AFieldValueCannotAddOrChangeFields) {
    RequestData data;
    // Joined in without encoding, this name would be read as username=Ann, id=9 and a new field
    // money. Encoded, the server sees three fields, the id is still 5 and the name arrives
    // unchanged.
    data.Add("action", "getUserData").Add("id", 5).Add("username", "Ann&id=9&money=100000=");
    for (bool systemHttp : {false, true}) {
        Complete(Client([&](HTTPClient& c) { c.useSystemHttp = systemHttp; }), "echo", data);
        // The latest request the server received, copied. Each transport is checked in turn, as
        // one sends the fields in the body and the other in the query.
        const auto seen = server.seen().back();
        ASSERT_EQ(seen.params.size(), 3u) << seen.body;
        EXPECT_EQ(seen.params.count("id"), 1u);
        EXPECT_EQ(seen.params.find("id")->second, "5");
        EXPECT_EQ(seen.params.count("money"), 0u);
        EXPECT_EQ(seen.params.find("username")->second, "Ann&id=9&money=100000=");
        EXPECT_EQ(seen.path, "/olvek/echo.php");
    }
}

TEST_F(HTTPClientTest, RequestsAndAnswersAreLoggedInTheBehaviourFormat) {
    RequestData data;
    data.Add("action", "registerUser").Add("init_version", "1.0.0");
    Complete(Client(), "register", data);
    EXPECT_TRUE(Logged("<b>HTTPClient</b>: REQUEST: " + server.base() +
                       "register.php, action=registerUser&init_version=1.0.0, "));
    // POST logs the number of the status followed by an error field, which is null here. GET logs
    // the status by name and has no such field.
    EXPECT_TRUE(Logged(std::string("<b>HTTPClient</b>: REQUEST RESPONSE: 200, null, ") +
                       rwtest::LoopbackServer::kRegisterAnswer));

    Complete(Client([](HTTPClient& c) { c.useSystemHttp = true; }), "register", data);
    // This line shows the script without its .php ending, although both transports ask the server
    // for the path with it.
    EXPECT_TRUE(Logged("<b>HTTPClient</b>: REQUEST SENT: " + server.base() +
                       "register, action=registerUser&init_version=1.0.0, "));
    EXPECT_TRUE(Logged(std::string("<b>HTTPClient</b>: REQUEST RESPONSE: OK, ") +
                       rwtest::LoopbackServer::kRegisterAnswer));

    // The lines from the first half would otherwise be found by the search for REQUEST below.
    engine::Log::ClearRecent();
    for (bool systemHttp : {false, true})
        Complete(Client([&](HTTPClient& c) {
                     c.enableLog = false;
                     c.useSystemHttp = systemHttp;
                 }),
                 "register", data);
    for (auto& line : engine::Log::Recent(500)) EXPECT_EQ(line.find("REQUEST"), std::string::npos) << line;
}

// Neither transport can start a request for an ftp address. The listener is then not called at
// all, so a caller that waits for an answer would wait for ever.
TEST_F(HTTPClientTest, ARequestThatCannotStartIsLoggedAndNeverAnswered) {
    for (bool systemHttp : {false, true}) {
        engine::Log::ClearRecent();
        HTTPClient* client = Client([&](HTTPClient& c) {
            c.host = "ftp://127.0.0.1/olvek/";
            c.enableLog = false;
            c.useSystemHttp = systemHttp;
        });
        auto d = Send(client, "gateway", RequestData().Add("action", "registerUser"));
        // Logged even though enableLog is off: that switch silences the request lines, not this
        // failure.
        EXPECT_TRUE(Logged("<b>HTTPClient</b>: !!!!!!!!!!!!!!!!!!!!"));
        // Ten frames give a late answer time to appear; after them nothing may be in flight or
        // queued.
        for (int i = 0; i < 10; ++i) engine::World::Current().Frame(1.0f / 60);
        EXPECT_EQ(engine::Http::InFlight(), 0u);
        EXPECT_EQ(engine::MainThreadQueue::Pending(), 0u);
        EXPECT_EQ(d->calls, 0);
    }
}

TEST_F(HTTPClientTest, TheServerOverrideReplacesTheScenesAddress) {
    std::string base = server.base();
    // The client's address still ends in "/" afterwards, so the override puts it back. Script
    // names are appended straight to the address and depend on it.
    HTTPClient::SetServerOverride(base.substr(0, base.size() - 1));  // without the trailing "/"
    HTTPClient* client = Client([](HTTPClient& c) { c.host = "http://192.0.2.1/elsewhere/"; });
    EXPECT_EQ(client->host, base);
    EXPECT_EQ(Complete(client, "register").result, 1);

    // The override takes effect while a client is being set up, so a new client is built to see
    // the scene's address return.
    HTTPClient::SetServerOverride("");
    EXPECT_EQ(Client([](HTTPClient& c) { c.host = "http://192.0.2.1/elsewhere/"; })->host,
              "http://192.0.2.1/elsewhere/");
}

}  // namespace

namespace {

// The query string is the form for the log and masks the secret. The fields keep the real value,
// in the order they were added, which is why the token is at index 1.
TEST(RequestSecrets, ASecretFieldIsSentAsItIsAndHiddenInTheLog) {
    RequestData data;
    data.Add("action", "getUserData").AddSecret("token", "f00d").Add("id", 5);
    EXPECT_EQ(data.queryString(), "action=getUserData&token=<hidden>&id=5");
    EXPECT_EQ(data.fields()[1], (std::pair<std::string, std::string>{"token", "f00d"}));
}

TEST(RequestSecrets, AnAnswersTokenIsHiddenInTheLoggedBodyAndOtherBodiesStayAsTheyCame) {
    // The token sits in a JSON document that is itself a string, so its quotes are escaped in the
    // body. Hiding it must leave the rest, such as the id, as it was.
    const std::string withToken =
        R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":4,\"token\":\"f00d\"}"})";
    const std::string logged = HTTPClient::LoggedBody(withToken);
    EXPECT_EQ(logged.find("f00d"), std::string::npos) << logged;
    EXPECT_NE(logged.find(R"(\"id\":4)"), std::string::npos) << logged;
    // Each body contains the word token without being an answer that carries one: as the value of
    // another field, in text that is not JSON, and in data that is an object instead of a string.
    // All must come back character for character.
    for (const std::string& body : {std::string(R"({"result":1,"data":"{\"action\":\"token\"}"})"),
                                    std::string("token, not json"), std::string(R"({"data":{"token":1}})")})
        EXPECT_EQ(HTTPClient::LoggedBody(body), body);
}

}  // namespace
