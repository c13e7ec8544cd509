// The HTTP transport against loopback servers: encoding, delivery on the main thread, limits,
// refused connections and certificate checks.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "platform/http/http.h"
#include "platform/http/main_thread_queue.h"
#include "platform/object.h"
#include "tests/platform/http_loopback_server.h"

using engine::Http;
using engine::HttpMethod;
using engine::HttpRequest;
using engine::HttpResponse;

namespace {

// Sends requests through Http to a LoopbackServer and checks the outcome handed to the callback.
// The transfer runs in the background, but its outcome waits in a queue until a World frame runs
// on the test's thread. The helpers follow that split: one wait runs frames and so lets callbacks
// happen, the other just sleeps and leaves outcomes queued. What the callback saw is kept in a
// shared record, including how often and on which thread it was called.
struct Delivery {
    int calls = 0;
    HttpResponse response;
    std::thread::id thread;
};

// Gives up silently after 20 seconds, so callers have to check the result themselves.
void FramesUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        engine::World::Current().Frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Runs no frames, so a finished transfer can be observed before its outcome is delivered.
void WaitUntil(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

std::shared_ptr<Delivery> Send(const HttpRequest& request) {
    // The callback shares ownership of the record, so a delivery that comes after the test has let
    // go still writes to live memory.
    auto d = std::make_shared<Delivery>();
    Http::Send(request, [d](const HttpResponse& r) {
        ++d->calls;
        d->response = r;
        d->thread = std::this_thread::get_id();
    });
    return d;
}

HttpResponse Complete(const HttpRequest& request) {
    auto d = Send(request);
    FramesUntil([&] { return d->calls > 0; });
    // A count of 0 means the wait ran out, and the response returned is then a default one.
    EXPECT_EQ(d->calls, 1);
    return d->response;
}

HttpRequest Request(HttpMethod method, const std::string& url, engine::HttpFields fields = {}) {
    HttpRequest r;
    r.method = method;
    r.url = url;
    r.fields = std::move(fields);
    // Shorter than the 20 seconds FramesUntil waits, so a stalled transfer can report its time
    // limit before the helper gives up.
    r.timeoutSeconds = 10;
    return r;
}

class HttpTransport : public ::testing::Test {
protected:
    void SetUp() override { engine::World::Reset(); }
    // A new server for each test, so seen() starts out empty.
    rwtest::LoopbackServer server;
};

TEST_F(HttpTransport, FieldsArriveIntactInBothMethods) {
    // The values contain the separators of form encoding. Sent unescaped, the username would split
    // at each "&" and the server would see five fields instead of three.
    engine::HttpFields fields = {
        {"action", "getUserData"}, {"username", "Ann & Bob=1&id=9"}, {"city", "Київ +"}};
    for (HttpMethod method : {HttpMethod::Post, HttpMethod::Get}) {
        HttpResponse r = Complete(Request(method, server.base() + "echo.php", fields));
        EXPECT_EQ(r.statusCode, 200);
        auto seen = server.seen();
        ASSERT_FALSE(seen.empty());
        const auto& s = seen.back();
        EXPECT_EQ(s.method, method == HttpMethod::Post ? "POST" : "GET");
        ASSERT_EQ(s.params.size(), 3u) << s.body;
        for (auto& [name, value] : fields) {
            ASSERT_EQ(s.params.count(name), 1u) << name;
            EXPECT_EQ(s.params.find(name)->second, value);
        }
        if (method == HttpMethod::Post) {
            EXPECT_EQ(s.contentType, "application/x-www-form-urlencoded");
            EXPECT_EQ(s.expect, "");
            // Searching from position 0 for a match at 0 makes this a prefix test. It pins the
            // space as %20 and stops before the encoded city.
            EXPECT_EQ(s.body.rfind("action=getUserData&username=Ann%20%26%20Bob%3D1%26id%3D9&city=", 0), 0u)
                << s.body;
        }
    }
}

TEST_F(HttpTransport, OutcomeArrivesOnceOnTheMainThreadWhenAFrameRuns) {
    auto d = Send(Request(HttpMethod::Post, server.base() + "register.php"));
    // No frame has run yet, so the transfer is finished while its outcome is still queued:
    // InFlight is 0 and Pending is 1.
    WaitUntil([] { return Http::InFlight() == 0; });
    EXPECT_EQ(d->calls, 0) << "delivered without a frame";
    EXPECT_EQ(engine::MainThreadQueue::Pending(), 1u);
    engine::World::Current().Frame(1.0f / 60);
    ASSERT_EQ(d->calls, 1);
    EXPECT_EQ(d->thread, std::this_thread::get_id());
    EXPECT_EQ(d->response.statusCode, 200);
    EXPECT_EQ(d->response.body, rwtest::LoopbackServer::kRegisterAnswer);
    EXPECT_FALSE(d->response.error);
    // More frames must not deliver the same outcome again.
    for (int i = 0; i < 5; ++i) engine::World::Current().Frame(1.0f / 60);
    EXPECT_EQ(d->calls, 1);
}

TEST_F(HttpTransport, AnEarlierWorldsOutcomesAreDropped) {
    auto old = Send(Request(HttpMethod::Post, server.base() + "register.php"));
    // Waiting here puts the first outcome in the queue before the reset, so the test covers
    // outcomes that were ready but not yet delivered.
    WaitUntil([] { return Http::InFlight() == 0; });
    engine::World::Reset();
    auto fresh = Send(Request(HttpMethod::Post, server.base() + "register.php"));
    FramesUntil([&] { return fresh->calls > 0; });
    EXPECT_EQ(fresh->calls, 1);
    EXPECT_EQ(old->calls, 0);
}

TEST_F(HttpTransport, TransportFailuresAreReportedWithTheirText) {
    struct Case {
        const char* what;
        HttpRequest request;
        bool timedOut;
    };
    HttpRequest slow = Request(HttpMethod::Post, server.base() + "slow.php");
    // Far below the 20 seconds the "slow" script may wait, so the client's limit ends the request.
    slow.timeoutSeconds = 0.3;
    Case cases[] = {
        {"refused",
         Request(HttpMethod::Post,
                 "http://127.0.0.1:" + std::to_string(rwtest::LoopbackServer::ClosedPort()) + "/x.php"),
         false},
        {"time limit", slow, true},
        {"answer too large", Request(HttpMethod::Get, server.base() + "big.php"), false},
    };
    for (auto& c : cases) {
        HttpResponse r = Complete(c.request);
        // The checks below dereference the error, so a missing one has to end the test here.
        ASSERT_TRUE(r.error) << c.what;
        EXPECT_FALSE(r.error->empty()) << c.what;
        EXPECT_EQ(r.timedOut, c.timedOut) << c.what << ": " << *r.error;
    }
    server.ReleaseSlow();
}

TEST_F(HttpTransport, RedirectsAreNotFollowed) {
    HttpResponse r = Complete(Request(HttpMethod::Post, server.base() + "redirect.php"));
    // A redirect counts as an ordinary answer with its own status, not as a transport error.
    EXPECT_EQ(r.statusCode, 302);
    EXPECT_FALSE(r.error);
    EXPECT_EQ(server.seen().size(), 1u);
}

TEST_F(HttpTransport, HttpsChecksTheCertificate) {
    rwtest::LoopbackServer secure{rwtest::LoopbackServer::Https{}};
    HttpRequest trusted = Request(HttpMethod::Post, secure.base() + "register.php");
    // A self-signed certificate is its own issuer, so the same file can serve as the authority
    // that vouches for it.
    trusted.caFile = secure.certificateFile();
    HttpResponse ok = Complete(trusted);
    // The streamed message is evaluated just when the check fails, and then the error is present
    // to dereference.
    EXPECT_FALSE(ok.error) << *ok.error;
    EXPECT_EQ(ok.statusCode, 200);
    EXPECT_EQ(ok.body, rwtest::LoopbackServer::kRegisterAnswer);

    HttpResponse untrusted = Complete(Request(HttpMethod::Post, secure.base() + "register.php"));
    EXPECT_TRUE(untrusted.error) << "a self-signed certificate was accepted";
    // Status 0 shows that no HTTP answer was taken over the refused connection.
    EXPECT_EQ(untrusted.statusCode, 0);
}

TEST_F(HttpTransport, AddressesThatCannotBeUsedDoNotStart) {
    for (const char* url : {"", "not an address", "ftp://127.0.0.1/gateway.php", "file:///etc/passwd"}) {
        // An unusable address is reported by an exception from Send itself, not through the
        // callback, and the count below confirms nothing was started.
        EXPECT_THROW(Http::Send(Request(HttpMethod::Post, url), [](const HttpResponse&) {}),
                     engine::HttpError)
            << url;
    }
    EXPECT_EQ(Http::InFlight(), 0u);
}

}  // namespace
