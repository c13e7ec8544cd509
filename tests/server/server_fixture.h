// Set-up for the server tests: the server on a loopback port over SQLite in a temporary folder
// or over a fresh PostgreSQL database, and the real game (its start-up scene, profile and
// HTTPClient) pointed at it. Each test runs on both storages.
#pragma once

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "server/GameServer.h"
#include "server/ServerCommands.h"
#include "server/SqliteStorage.h"
#include "tests/career/career_fixture.h"
#include "tests/server/postgres_cluster.h"

namespace servertest {

enum class Backend { SQLite, PostgreSQL };

inline std::string BackendName(const ::testing::TestParamInfo<Backend>& info) {
    return info.param == Backend::SQLite ? "SQLite" : "PostgreSQL";
}

// A temporary folder removed with the object.
class TempFolder {
public:
    TempFolder() {
        char pattern[] = "/tmp/rw-server-test-XXXXXX";
        if (::mkdtemp(pattern)) path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// One server on 127.0.0.1 over a storage, serving on its own thread; its log lines are kept.
class RunningServer {
public:
    RunningServer(rwserver::Storage& storage, rwserver::GameServerSettings settings = {}) {
        settings.keepAliveSeconds = 1;  // a stop waits this long for the game's idle connection
        settings.log = [this](const std::string& line) {
            std::lock_guard lock(mutex_);
            lines_.push_back(line);
        };
        server_ = std::make_unique<rwserver::GameServer>(storage, settings);
        port_ = server_->Bind("127.0.0.1", 0);
        thread_ = std::thread([this] { server_->Run(); });
        // Bound before Run(), so connections made now wait in the backlog until it listens.
    }
    ~RunningServer() {
        server_->Stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::string base(const std::string& prefix = "/olvek") const {
        return "http://127.0.0.1:" + std::to_string(port_) + prefix + "/";
    }
    std::vector<std::string> lines() {
        std::lock_guard lock(mutex_);
        return lines_;
    }

private:
    std::unique_ptr<rwserver::GameServer> server_;
    int port_ = -1;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

// The storage under test: its options (for the operator's commands) and a fresh instance.
class StorageUnderTest {
public:
    explicit StorageUnderTest(Backend backend) : backend_(backend) {
        options_.dataDir = folder_.path();
        if (backend == Backend::PostgreSQL) {
            PostgresCluster& cluster = PostgresCluster::Shared();
            if (!cluster.unavailable().empty()) {
                skipReason_ = cluster.unavailable();
                return;
            }
            options_.databaseUrl = cluster.NewDatabase();
        }
    }
    const std::string& skipReason() const { return skipReason_; }
    const rwserver::ServerOptions& options() const { return options_; }
    std::unique_ptr<rwserver::Storage> Open(size_t connections = 4) const {
        return rwserver::OpenStorage(options_, connections);
    }

    // Runs one statement on the database with the player's id bound as its one parameter, as
    // an operator with the database's own tools would (to make a player from before tokens).
    void Execute(const std::string& sql, int64_t id) const {
        if (backend_ == Backend::PostgreSQL) {
            pqxx::connection c(options_.databaseUrl);
            pqxx::work t(c);
            t.exec_params(sql, id);
            t.commit();
            return;
        }
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((folder_.path() / rwserver::SqliteStorage::kFileName).c_str(), &db),
                  SQLITE_OK);
        std::string text = sql;
        for (size_t at = text.find("$1"); at != std::string::npos; at = text.find("$1"))
            text.replace(at, 2, "?");
        sqlite3_stmt* statement = nullptr;
        ASSERT_EQ(sqlite3_prepare_v2(db, text.c_str(), -1, &statement, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db);
        sqlite3_bind_int64(statement, 1, id);
        EXPECT_EQ(sqlite3_step(statement), SQLITE_DONE) << sqlite3_errmsg(db);
        sqlite3_finalize(statement);
        sqlite3_close(db);
    }

private:
    Backend backend_;
    TempFolder folder_;
    rwserver::ServerOptions options_;
    std::string skipReason_;
};

// The game against the server on one storage.
class ServerGameTest : public careertest::CareerTest, public ::testing::WithParamInterface<Backend> {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        under_ = std::make_unique<StorageUnderTest>(GetParam());
        if (!under_->skipReason().empty()) GTEST_SKIP() << under_->skipReason();
        storage_ = under_->Open();
        server_ = std::make_unique<RunningServer>(*storage_, Settings());
        HTTPClient::SetServerOverride(server_->base());
    }
    void TearDown() override {
        CareerTest::TearDown();
        server_.reset();
        storage_.reset();
    }
    // The settings of the server each test starts with.
    virtual rwserver::GameServerSettings Settings() { return {}; }

    rwserver::Storage& storage() { return *storage_; }
    RunningServer& server() { return *server_; }
    const StorageUnderTest& under() { return *under_; }

    // Starts the game and waits until it has registered; returns its id.
    int RegisteredGame() {
        StartGame();
        FramesUntil([&] { return Stored("id") > 0; });
        return Stored("id");
    }
    std::string StoredToken() { return Metrics().GetVariable("token").text; }

    // Sends one request through the game's HTTPClient and waits for its listener.
    ResponseData Send(const RequestData& data) {
        auto answer = std::make_shared<std::optional<ResponseData>>();
        G::O->HTTPClient.Get()->SendRequest("gateway", data,
                                            [answer](const ResponseData& r) { *answer = r; });
        FramesUntil([&] { return answer->has_value(); });
        EXPECT_TRUE(answer->has_value()) << data.queryString();
        return answer->value_or(ResponseData{});
    }

    // An update as the game sends it, for player `id`, with a token when one is given.
    static RequestData Update(int id, std::optional<std::string> token, int money = 100) {
        RequestData data;
        data.Add("action", "getUserData")
            .Add("id", id)
            .Add("money", money)
            .Add("level", 3)
            .Add("tutorial_last", 2)
            .Add("tasks_completed", 1)
            .Add("shifts_started", 4)
            .Add("chases_started", 1)
            .Add("chases_successful", 0)
            .Add("game_version", "1.0.0/ru")
            .Add("username", "Ann")
            .Add("platform", "Linux")
            .Add("lang", "English")
            .Add("version", "1.0.0");
        if (token) data.AddSecret("token", *token);
        return data;
    }

    // The inner answer of a response.
    static engine::json Inner(const ResponseData& response) {
        return engine::json::parse(response.data.value_or(""), nullptr, false);
    }

private:
    std::unique_ptr<StorageUnderTest> under_;
    std::unique_ptr<rwserver::Storage> storage_;
    std::unique_ptr<RunningServer> server_;
};

}  // namespace servertest
