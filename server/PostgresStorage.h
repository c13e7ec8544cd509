// The storage in a PostgreSQL database, so that several server processes behind a load
// balancer share one set of players. An update locks its player's row for the transaction, so
// two processes answering the same player at the same moment pay a delivery out once.
#pragma once

#include <memory>
#include <string>

#include "server/ConnectionPool.h"
#include "server/Storage.h"

namespace rwserver {

struct PgConnection;  // one libpqxx connection

class PostgresStorage : public Storage {
public:
    // `url` is a libpq connection address (postgresql://user@host/db...). Creates and migrates the
    // schema when needed; several processes starting at once take turns.
    PostgresStorage(const std::string& url, size_t connections);
    ~PostgresStorage() override;

    int64_t RegisterPlayer(const std::string& initVersion, const std::string& tokenDigest,
                           int64_t now) override;
    UpdateResult UpdateProfile(int64_t id, const ProfileCopy& profile, const TokenRule& rule,
                               int64_t now) override;
    bool Grant(int64_t id, int64_t money, int64_t now) override;
    std::optional<StoredPlayer> FindPlayer(int64_t id) override;
    std::vector<StoredDelivery> Deliveries(int64_t id) override;
    PlayersSummary Summarise(int64_t now, size_t topLevelCount) override;

    static int SchemaVersion();

private:
    // Runs `work` on a leased connection; a lost connection is reopened by the next lease, and
    // every database error becomes a StorageError (without the address, which may hold a password).
    template <class Work>
    auto WithConnection(Work&& work);

    std::string url_;
    ConnectionPool<PgConnection> pool_;
};

}  // namespace rwserver
