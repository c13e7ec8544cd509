// Set-up for the career tests: the shipped start-up scene on a fresh data folder, a stand-in
// game server on the loopback interface that answers the "gateway" script, and helpers that
// read and write the progress database.
#pragma once

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "foundation/Global.h"
#include "platform/device.h"
#include "platform/notifications/local_notifications.h"
#include "services/HTTPClient.h"
#include "tests/foundation/hub_fixture.h"

namespace careertest {

// Answers POST /olvek/gateway.php with the reply chosen for the request's "action"; every
// request's fields are kept in the order they were sent.
class GatewayServer {
public:
    using Fields = std::vector<std::pair<std::string, std::string>>;

    GatewayServer() {
        server_.set_keep_alive_max_count(1);
        server_.Post("/olvek/gateway.php", [this](const httplib::Request& q, httplib::Response& r) {
            Fields fields = Decode(q.body);
            std::string action;
            for (auto& [k, v] : fields)
                if (k == "action") action = v;
            std::lock_guard lock(mutex_);
            requests_.push_back(fields);
            auto reply = replies_.find(action);
            if (reply == replies_.end()) {
                r.status = 500;
                return;
            }
            r.status = reply->second.first;
            r.set_content(reply->second.second, "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~GatewayServer() {
        server_.stop();
        thread_.join();
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/olvek/"; }
    // The answer to requests whose "action" is `action`: an HTTP status and a body.
    void Reply(const std::string& action, int status, const std::string& body) {
        std::lock_guard lock(mutex_);
        replies_[action] = {status, body};
    }
    std::vector<Fields> requests() {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    static Fields Decode(const std::string& body) {
        Fields out;
        size_t at = 0;
        while (at <= body.size() && !body.empty()) {
            size_t end = body.find('&', at);
            if (end == std::string::npos) end = body.size();
            std::string pair = body.substr(at, end - at);
            size_t eq = pair.find('=');
            out.emplace_back(
                httplib::detail::decode_url(pair.substr(0, eq), true),
                eq == std::string::npos ? "" : httplib::detail::decode_url(pair.substr(eq + 1), true));
            at = end + 1;
        }
        return out;
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> replies_;
    std::vector<Fields> requests_;
};

// The Unix time of today's `hour`:`minute` local time.
inline std::chrono::system_clock::time_point LocalToday(int hour, int minute = 0) {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = 0;
    local.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

inline long long UnixSeconds(std::chrono::system_clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
}

class CareerTest : public foundationtest::HubTest {
protected:
    void SetUp() override {
        HubTest::SetUp();
        engine::Paths::SetContent(ROADWATCH_TEST_SOURCE_DIR "/content");
        engine::Device::OverrideLanguage("English");
        engine::LocalNotifications::Unload();
        HTTPClient::SetServerOverride(server.base());
    }
    void TearDown() override {
        engine::Device::UnpinNow();
        HubTest::TearDown();
        engine::LocalNotifications::Unload();
        engine::Device::OverrideLanguage("");
        HTTPClient::SetServerOverride("");
    }

    // Opens "Globals" and runs the first frames, in which the profile starts.
    PlayerData& StartGame() {
        engine::SceneManager::LoadSceneNow("Globals");
        coretest::RunFrames(2);
        return *G::O->PlayerData;
    }
    static DataManager& Metrics() { return *G::O->Metrics; }
    static DataManager& Dictionary() { return *G::O->Dictionary; }
    static int Stored(const std::string& name) { return Metrics().GetVariable(name).AsInt(); }
    static void Store(const std::string& name, int value) { Metrics().SetVariable(name, value); }

    // Runs frames until `done` holds or ten seconds of real time have passed.
    static void FramesUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            coretest::RunFrames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    GatewayServer server;
};

}  // namespace careertest
