// The storage in one SQLite file (write-ahead log) in the server's data folder. Several request
// threads, and several server processes on the same machine, share it; writes take the file's
// write lock at their start, so two updates of one player never interleave.
#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

namespace rwserver {

class SqliteStorage : public Storage {
public:
    static constexpr const char* kFileName = "roadwatch-server.db";

    // Opens (creating and migrating when needed) DIR/roadwatch-server.db with `connections`
    // connections for the request threads.
    SqliteStorage(const std::filesystem::path& dataDir, size_t connections);
    ~SqliteStorage() override;

    int64_t RegisterPlayer(const std::string& initVersion, const std::string& tokenDigest,
                           int64_t now) override;
    UpdateResult UpdateProfile(int64_t id, const ProfileCopy& profile, const TokenRule& rule,
                               int64_t now) override;
    bool Grant(int64_t id, int64_t money, int64_t now) override;
    std::optional<StoredPlayer> FindPlayer(int64_t id) override;
    std::vector<StoredDelivery> Deliveries(int64_t id) override;
    PlayersSummary Summarise(int64_t now, size_t topLevelCount) override;

    // The schema version this server writes.
    static int SchemaVersion();

    struct Connection;

private:
    std::filesystem::path file_;
    ConnectionPool<Connection> pool_;
    // SQLite has one writer at a time; the request threads queue here rather than sleeping in
    // SQLite's busy handler. Other processes on the file still wait through the busy timeout.
    std::mutex writer_;
};

}  // namespace rwserver
