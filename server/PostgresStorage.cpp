// PostgreSQL storage on libpqxx: the schema and its migrations, and each operation's transaction.
#include "server/PostgresStorage.h"

#include <pqxx/pqxx>

namespace rwserver {

namespace {

// The schema, one step per version, as in the SQLite storage.
const char* const kPostgresMigrations[] = {
    // 1: players and their profile copies, deliveries of money.
    "CREATE TABLE players ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  init_version TEXT NOT NULL,"
    "  registered_at BIGINT NOT NULL,"
    "  updated_at BIGINT NOT NULL DEFAULT 0,"
    "  updates BIGINT NOT NULL DEFAULT 0,"
    "  money BIGINT, level BIGINT, tutorial_last BIGINT, tasks_completed BIGINT,"
    "  shifts_started BIGINT, chases_started BIGINT, chases_successful BIGINT,"
    "  game_version TEXT, username TEXT, platform TEXT, lang TEXT, version TEXT);"
    "CREATE INDEX players_updated_at ON players(updated_at);"
    "CREATE INDEX players_level ON players(level);"
    "CREATE TABLE deliveries ("
    "  id BIGSERIAL PRIMARY KEY,"
    "  player_id BIGINT NOT NULL REFERENCES players(id),"
    "  money BIGINT NOT NULL,"
    "  granted_at BIGINT NOT NULL,"
    "  paid_at BIGINT);"
    "CREATE INDEX deliveries_pending ON deliveries(player_id) WHERE paid_at IS NULL;",
    // 2: the digest of each player's token; players registered before it have none.
    "ALTER TABLE players ADD COLUMN token_digest TEXT;",
};
// The number of steps is also the newest schema version, so adding a step at the end of the array
// raises it. A step already applied to a database never runs there again, so a change to an
// existing step reaches new databases only.
constexpr int kPostgresMigrationCount =
    static_cast<int>(sizeof kPostgresMigrations / sizeof kPostgresMigrations[0]);

// The key of the advisory lock that lets one process at a time migrate.
constexpr int64_t kMigrationLock = 0x526f616477617463;  // "Roadwatc"

// Reading a NULL as a std::string throws in libpqxx, so the check comes first. It also keeps NULL
// apart from a stored empty text.
std::optional<std::string> PgOptionalText(const pqxx::field& f) {
    if (f.is_null()) return std::nullopt;
    return f.as<std::string>();
}

}  // namespace

struct PgConnection {
    explicit PgConnection(const std::string& url) : c(url) {}
    pqxx::connection c;
};

int PostgresStorage::SchemaVersion() {
    return kPostgresMigrationCount;
}

// The lease lasts for the whole call. When work throws, its transaction object is destroyed during
// unwinding, before a handler runs, so anything uncommitted is rolled back. broken_connection
// derives from failure and must be caught first. A StorageError thrown inside work is not a
// pqxx::failure and passes through unchanged.
template <class Work>
auto PostgresStorage::WithConnection(Work&& work) {
    auto lease = pool_.Take();
    try {
        return work(lease->c);
    } catch (const pqxx::broken_connection& e) {
        lease.MarkBroken();
        throw StorageError(std::string("PostgreSQL connection lost: ") + e.what());
    } catch (const pqxx::failure& e) {
        // Some other failures also come with a dead connection, such as in_doubt_error when the
        // link drops during a commit. Asking the connection itself keeps it from being reused,
        // while a plain SQL error leaves it usable.
        if (!lease->c.is_open()) lease.MarkBroken();
        throw StorageError(std::string("PostgreSQL: ") + e.what());
    }
}

// The pool's factory captures this and reads url_, so url_ must stay declared before pool_ and the
// object must stay at its address. A count of 0 is raised to 1, because the migration below
// already needs a connection.
PostgresStorage::PostgresStorage(const std::string& url, size_t connections)
    : url_(url), pool_(connections < 1 ? 1 : connections, [this]() -> std::unique_ptr<PgConnection> {
          try {
              return std::make_unique<PgConnection>(url_);
          } catch (const pqxx::broken_connection& e) {
              throw StorageError(std::string("cannot connect to PostgreSQL: ") + e.what());
          }
      }) {
    WithConnection([](pqxx::connection& c) {
        pqxx::work migration(c);
        // The lock is taken before anything else because two processes could collide even on
        // CREATE TABLE IF NOT EXISTS. It is held until the transaction ends, so a process that
        // waited here then reads the version its predecessor committed.
        migration.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
        migration.exec("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
        pqxx::result row = migration.exec("SELECT version FROM schema_version");
        // A new database has the table but no row, which counts as version 0 and makes every step
        // run.
        int version = row.empty() ? 0 : row[0][0].as<int>();
        // An older server must not touch a schema it does not know. The throw leaves the
        // transaction uncommitted, so nothing changes.
        if (version > kPostgresMigrationCount)
            throw StorageError("the database has schema version " + std::to_string(version) +
                               ", newer than this server's " + std::to_string(kPostgresMigrationCount));
        // Step n sits at index n - 1, so the current version is the index of the first step still
        // to run. A database at version 1 skips index 0 and runs index 1, which adds token_digest.
        for (int step = version; step < kPostgresMigrationCount; ++step)
            migration.exec(kPostgresMigrations[step]);
        // The table holds a single row: inserted the first time, updated in place afterwards. A
        // database that is already current is not written to.
        if (row.empty())
            migration.exec_params("INSERT INTO schema_version (version) VALUES ($1)",
                                  kPostgresMigrationCount);
        else if (version != kPostgresMigrationCount)
            migration.exec_params("UPDATE schema_version SET version = $1", kPostgresMigrationCount);
        // PostgreSQL runs schema changes inside transactions, so the steps and the new version
        // number take effect together. A step that fails leaves the old schema with its old
        // number, and the next start can try again.
        migration.commit();
        return 0;
    });
}

// Defined here, where PgConnection is complete, because destroying the pool destroys its
// connections and the header only declares that type.
PostgresStorage::~PostgresStorage() = default;

// The database assigns the id and RETURNING hands it back from the same statement. The profile
// columns stay NULL and updates stays 0, which FindPlayer takes to mean that no profile has
// arrived.
int64_t PostgresStorage::RegisterPlayer(const std::string& initVersion, const std::string& tokenDigest,
                                        int64_t now) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work t(c);
        pqxx::row row = t.exec_params1(
            "INSERT INTO players (init_version, registered_at, token_digest) VALUES ($1, $2, $3) RETURNING "
            "id",
            initVersion, now, tokenDigest);
        t.commit();
        return row[0].as<int64_t>();
    });
}

// Locks the player's row, lets the rule judge the token, stores the profile and pays deliveries,
// all in one transaction. The early returns skip the commit, so they roll back and release the
// lock.
UpdateResult PostgresStorage::UpdateProfile(int64_t id, const ProfileCopy& p, const TokenRule& rule,
                                            int64_t now) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work t(c);
        UpdateResult result;
        // FOR UPDATE makes a second update of the same player wait here until the first one ends.
        // It then finds the first one's deliveries already marked paid.
        pqxx::result found = t.exec_params("SELECT token_digest FROM players WHERE id = $1 FOR UPDATE", id);
        if (found.empty()) return result;
        // The rule runs while the row is locked, so the digest it judges cannot change before the
        // statement below replaces it. A slow rule would hold up other updates of this player.
        TokenDecision decision = rule(PgOptionalText(found[0][0]));
        if (!decision.accepted) {
            result.outcome = UpdateOutcome::Refused;
            return result;
        }
        // COALESCE keeps the stored digest when the decision brings no new one and $14 is NULL.
        // Raising updates above 0 is what lets FindPlayer read the profile columns.
        t.exec_params(
            "UPDATE players SET money = $1, level = $2, tutorial_last = $3, tasks_completed = $4,"
            " shifts_started = $5, chases_started = $6, chases_successful = $7, game_version = $8,"
            " username = $9, platform = $10, lang = $11, version = $12, updated_at = $13,"
            " updates = updates + 1, token_digest = COALESCE($14, token_digest) WHERE id = $15",
            p.money, p.level, p.tutorial_last, p.tasks_completed, p.shifts_started, p.chases_started,
            p.chases_successful, p.game_version, p.username, p.platform, p.lang, p.version, now,
            decision.newDigest ? decision.newDigest->c_str() : nullptr, id);
        // Ordering by id puts the oldest deliveries first, and the loop below pays from the front.
        pqxx::result pending = t.exec_params(
            "SELECT id, money FROM deliveries WHERE player_id = $1 AND paid_at IS NULL ORDER BY id", id);
        std::vector<int64_t> pendingMoney;
        for (const auto& row : pending) pendingMoney.push_back(row[1].as<int64_t>());
        // The result is a count taken from the front of the list, and must not exceed its length.
        // If deliveries 4, 7 and 9 are pending and the count is 2, then 4 and 7 are paid now and 9
        // stays pending for a later update.
        size_t paying = PayableDeliveries(pendingMoney);
        for (size_t i = 0; i < paying; ++i) {
            t.exec_params("UPDATE deliveries SET paid_at = $1 WHERE id = $2", now,
                          pending[i][0].as<int64_t>());
            result.delivered += pendingMoney[i];
        }
        t.commit();
        // Set only after the commit succeeded. If the commit throws, the caller gets a
        // StorageError and no delivered sum.
        result.outcome = UpdateOutcome::Stored;
        return result;
    });
}

// The insert selects from players, so an unknown id inserts no row instead of breaking the foreign
// key. The empty RETURNING result then becomes false. The money waits with paid_at NULL until
// UpdateProfile pays it.
bool PostgresStorage::Grant(int64_t id, int64_t money, int64_t now) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::work t(c);
        pqxx::result inserted = t.exec_params(
            "INSERT INTO deliveries (player_id, money, granted_at) SELECT id, $2, $3 FROM players WHERE id = "
            "$1"
            " RETURNING id",
            id, money, now);
        t.commit();
        return !inserted.empty();
    });
}

std::optional<StoredPlayer> PostgresStorage::FindPlayer(int64_t id) {
    return WithConnection([&](pqxx::connection& c) -> std::optional<StoredPlayer> {
        pqxx::read_transaction t(c);
        pqxx::result found = t.exec_params(
            "SELECT id, init_version, registered_at, token_digest, updated_at, updates, money, level,"
            " tutorial_last, tasks_completed, shifts_started, chases_started, chases_successful,"
            " game_version, username, platform, lang, version FROM players WHERE id = $1",
            id);
        if (found.empty()) return std::nullopt;
        const pqxx::row& r = found[0];
        StoredPlayer player;
        player.id = r[0].as<int64_t>();
        player.init_version = r[1].as<std::string>();
        player.registered_at = r[2].as<int64_t>();
        player.token_digest = PgOptionalText(r[3]);
        player.updated_at = r[4].as<int64_t>();
        player.updates = r[5].as<int64_t>();
        // Before the first update the profile columns are NULL and reading them as numbers or text
        // would throw. The profile is therefore left unset until updates is at least 1.
        if (player.updates > 0) {
            ProfileCopy p;
            p.money = r[6].as<int64_t>();
            p.level = r[7].as<int64_t>();
            p.tutorial_last = r[8].as<int64_t>();
            p.tasks_completed = r[9].as<int64_t>();
            p.shifts_started = r[10].as<int64_t>();
            p.chases_started = r[11].as<int64_t>();
            p.chases_successful = r[12].as<int64_t>();
            p.game_version = r[13].as<std::string>();
            p.username = r[14].as<std::string>();
            p.platform = r[15].as<std::string>();
            p.lang = r[16].as<std::string>();
            p.version = r[17].as<std::string>();
            player.profile = std::move(p);
        }
        return player;
    });
}

// An unknown player and one without deliveries both give an empty list. Paid and pending
// deliveries come back together, oldest id first.
std::vector<StoredDelivery> PostgresStorage::Deliveries(int64_t id) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        pqxx::result rows = t.exec_params(
            "SELECT id, money, granted_at, paid_at FROM deliveries WHERE player_id = $1 ORDER BY id", id);
        std::vector<StoredDelivery> out;
        for (const auto& r : rows) {
            StoredDelivery d;
            d.id = r[0].as<int64_t>();
            d.money = r[1].as<int64_t>();
            d.granted_at = r[2].as<int64_t>();
            // paid_at stays unset for a delivery that is still pending.
            if (!r[3].is_null()) d.paid_at = r[3].as<int64_t>();
            out.push_back(d);
        }
        return out;
    });
}

PlayersSummary PostgresStorage::Summarise(int64_t now, size_t topLevelCount) {
    return WithConnection([&](pqxx::connection& c) {
        pqxx::read_transaction t(c);
        PlayersSummary summary;
        // The day is the last 86400 seconds, not a calendar day: with now at 1000000, a player
        // counts as active from updated_at 913600 on. Players who never sent an update have
        // updated_at 0 and so count only in the total.
        pqxx::row counts = t.exec_params1(
            "SELECT COUNT(*), COUNT(*) FILTER (WHERE updated_at >= $1) FROM players", now - 86400);
        summary.players = counts[0].as<int64_t>();
        summary.activeLastDay = counts[1].as<int64_t>();
        // The limit applies to distinct levels, not to players. With levels 9, 9, 7 and 3 and a
        // limit of 2, the result is (9, 2) and (7, 1). Players without a profile have a NULL level
        // and are left out.
        pqxx::result levels = t.exec_params(
            "SELECT level, COUNT(*) FROM players WHERE level IS NOT NULL GROUP BY level ORDER BY level DESC"
            " LIMIT $1",
            static_cast<int64_t>(topLevelCount));
        for (const auto& r : levels) summary.topLevels.emplace_back(r[0].as<int64_t>(), r[1].as<int64_t>());
        return summary;
    });
}

}  // namespace rwserver
