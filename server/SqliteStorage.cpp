// SQLite storage: the schema and its migrations, and the transactions of each operation.
#include "server/SqliteStorage.h"

namespace rwserver {

namespace {

// The schema, one step per version; a database at version N runs the steps after N.
const char* const kSqliteMigrations[] = {
    // 1: players and their profile copies, deliveries of money.
    "CREATE TABLE players ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  init_version TEXT NOT NULL,"
    "  registered_at INTEGER NOT NULL,"
    "  updated_at INTEGER NOT NULL DEFAULT 0,"
    "  updates INTEGER NOT NULL DEFAULT 0,"
    "  money INTEGER, level INTEGER, tutorial_last INTEGER, tasks_completed INTEGER,"
    "  shifts_started INTEGER, chases_started INTEGER, chases_successful INTEGER,"
    "  game_version TEXT, username TEXT, platform TEXT, lang TEXT, version TEXT);"
    "CREATE INDEX players_updated_at ON players(updated_at);"
    "CREATE INDEX players_level ON players(level);"
    "CREATE TABLE deliveries ("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT,"
    "  player_id INTEGER NOT NULL REFERENCES players(id),"
    "  money INTEGER NOT NULL,"
    "  granted_at INTEGER NOT NULL,"
    "  paid_at INTEGER);"
    "CREATE INDEX deliveries_pending ON deliveries(player_id) WHERE paid_at IS NULL;",
    // 2: the digest of each player's token; players registered before it have none.
    "ALTER TABLE players ADD COLUMN token_digest TEXT;",
};

// Reads the message from the connection, which holds only the latest error, so call it before
// another SQLite call on the same handle. [[noreturn]] lets Step() end on it without a return
// value.
[[noreturn]] void SqliteFail(sqlite3* db, const std::string& what) {
    throw StorageError(what + ": " + (db ? sqlite3_errmsg(db) : "out of memory"));
}

// One prepared statement with its parameters bound by position (from 1).
class SqliteQuery {
public:
    // The destructor does not run when this throws, but nothing leaks: SQLite leaves the statement
    // null when preparing fails.
    SqliteQuery(sqlite3* db, const char* sql) : db_(db) {
        if (sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr) != SQLITE_OK) SqliteFail(db, "prepare");
    }
    ~SqliteQuery() { sqlite3_finalize(statement_); }
    SqliteQuery(const SqliteQuery&) = delete;
    SqliteQuery& operator=(const SqliteQuery&) = delete;

    SqliteQuery& Bind(int at, int64_t value) {
        Check(sqlite3_bind_int64(statement_, at, value));
        return *this;
    }
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the string may die before the statement
    // runs. The length is passed explicitly, so no terminating zero is looked for.
    SqliteQuery& Bind(int at, const std::string& value) {
        Check(sqlite3_bind_text(statement_, at, value.data(), static_cast<int>(value.size()),
                                SQLITE_TRANSIENT));
        return *this;
    }
    // An empty optional is bound as SQL NULL, which UpdateProfile relies on to mean "keep the
    // stored digest".
    SqliteQuery& Bind(int at, const std::optional<std::string>& value) {
        if (value) return Bind(at, *value);
        Check(sqlite3_bind_null(statement_, at));
        return *this;
    }
    // True while a row is there.
    bool Step() {
        int rc = sqlite3_step(statement_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        SqliteFail(db_, "step");
    }
    // Steps to the end and drops any rows. An INSERT or UPDATE does its work in the first Step(),
    // which returns false at once.
    void Run() {
        while (Step()) {
        }
    }
    // Ready to run again with new parameters.
    void Reset() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    bool IsNull(int column) { return sqlite3_column_type(statement_, column) == SQLITE_NULL; }
    int64_t Int(int column) { return sqlite3_column_int64(statement_, column); }
    // The text is fetched before its byte count, because fetching may convert the value and so
    // change its length. NULL becomes an empty string; use OptionalText() where the difference
    // matters.
    std::string Text(int column) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
        return text ? std::string(text, sqlite3_column_bytes(statement_, column)) : std::string();
    }
    std::optional<std::string> OptionalText(int column) {
        if (IsNull(column)) return std::nullopt;
        return Text(column);
    }

private:
    void Check(int rc) {
        if (rc != SQLITE_OK) SqliteFail(db_, "bind");
    }
    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
};

// Runs every statement in the text, which lets one migration step hold several separated by
// semicolons. The message is SQLite's own allocation, so it is copied before sqlite3_free and the
// throw.
void SqliteExec(sqlite3* db, const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw StorageError(std::string("SQLite: ") + message);
    }
}

// BEGIN IMMEDIATE ... COMMIT; rolled back when left without Commit().
class SqliteTransaction {
public:
    // A write takes the lock at BEGIN IMMEDIATE, so what it reads cannot be changed by another
    // writer before it writes. A plain BEGIN only groups reads, and takes no lock until the first
    // one.
    explicit SqliteTransaction(sqlite3* db, bool write) : db_(db) {
        SqliteExec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
    }
    // Declare the transaction after the lease and before its queries: destruction runs backwards,
    // so the queries are finalized first, then the rollback runs, and then the connection goes
    // back to the pool. The result is ignored because a destructor must not throw.
    ~SqliteTransaction() {
        if (open_) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    // If COMMIT throws, open_ is still true and the destructor rolls back.
    void Commit() {
        SqliteExec(db_, "COMMIT");
        open_ = false;
    }

private:
    sqlite3* db_;
    bool open_ = true;
};

// Doubles as the newest schema version, now 2. Adding a step raises it; a step already applied to
// a database is never run there again, so schema changes belong in a new step at the end.
constexpr int kSqliteMigrationCount =
    static_cast<int>(sizeof kSqliteMigrations / sizeof kSqliteMigrations[0]);

}  // namespace

struct SqliteStorage::Connection {
    sqlite3* db = nullptr;

    // A constructor that throws gets no destructor call, so both failure paths close the handle
    // themselves. SQLITE_OPEN_NOMUTEX drops SQLite's own locking, so a connection must be used by
    // one thread at a time, which is what leasing is for.
    explicit Connection(const std::filesystem::path& file) {
        int rc = sqlite3_open_v2(file.c_str(), &db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // SQLite usually hands out a handle even when opening fails. It owns the message, so
            // the text is copied before closing.
            std::string message = db ? sqlite3_errmsg(db) : "out of memory";
            sqlite3_close(db);
            throw StorageError("cannot open " + file.string() + ": " + message);
        }
        sqlite3_extended_result_codes(db, 1);
        // A statement that meets another connection's lock retries for up to 10000 ms before it
        // fails as busy.
        sqlite3_busy_timeout(db, 10000);
        try {
            // With the write-ahead log, readers go on while one connection writes. The journal
            // mode is stored in the file, but the next two settings belong to the connection and
            // must be set on each one. FULL syncs the log at every commit, so a committed payout
            // survives a power cut; foreign keys are normally not enforced unless switched on.
            SqliteExec(db, "PRAGMA journal_mode=WAL");
            SqliteExec(db, "PRAGMA synchronous=FULL");
            SqliteExec(db, "PRAGMA foreign_keys=ON");
        } catch (...) {
            sqlite3_close(db);
            throw;
        }
    }
    ~Connection() { sqlite3_close(db); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
};

int SqliteStorage::SchemaVersion() {
    return kSqliteMigrationCount;
}

// At least one connection is asked for, since the constructor itself needs a lease to migrate.
SqliteStorage::SqliteStorage(const std::filesystem::path& dataDir, size_t connections)
    : file_(dataDir / kFileName),
      pool_(connections < 1 ? 1 : connections, [this] { return std::make_unique<Connection>(file_); }) {
    std::error_code error;
    // SQLite creates a missing file but not its folder, so this comes before the first lease. A
    // folder that already exists is no error.
    std::filesystem::create_directories(dataDir, error);
    if (error)
        throw StorageError("cannot create the data folder " + dataDir.string() + ": " + error.message());
    auto lease = pool_.Take();
    sqlite3* db = lease->db;
    // The version is read under the write lock. Of two processes starting together, the second
    // waits, then reads the version the first one wrote and runs no step.
    SqliteTransaction migration(db, true);
    SqliteQuery read(db, "PRAGMA user_version");
    int version = read.Step() ? static_cast<int>(read.Int(0)) : 0;
    if (version > kSqliteMigrationCount)
        throw StorageError(file_.string() + " has schema version " + std::to_string(version) +
                           ", newer than this server's " + std::to_string(kSqliteMigrationCount));
    // Version N starts at index N, the step after N: a new file at 0 runs both steps, and one at 1
    // runs only the token_digest step.
    for (int step = version; step < kSqliteMigrationCount; ++step) SqliteExec(db, kSqliteMigrations[step]);
    if (version != kSqliteMigrationCount)
        SqliteExec(db, ("PRAGMA user_version=" + std::to_string(kSqliteMigrationCount)).c_str());
    migration.Commit();
}

SqliteStorage::~SqliteStorage() = default;

int64_t SqliteStorage::RegisterPlayer(const std::string& initVersion, const std::string& tokenDigest,
                                      int64_t now) {
    // The writer mutex is taken before the lease, here and in the other writing methods, so
    // threads queuing to write do not hold connections that readers could use.
    std::lock_guard writing(writer_);
    auto lease = pool_.Take();
    sqlite3* db = lease->db;
    SqliteTransaction transaction(db, true);
    SqliteQuery insert(db,
                       "INSERT INTO players (init_version, registered_at, token_digest) VALUES (?, ?, ?)");
    insert.Bind(1, initVersion).Bind(2, now).Bind(3, tokenDigest).Run();
    // The row id is kept per connection, so inserts made elsewhere cannot change it while this
    // lease is held.
    int64_t id = sqlite3_last_insert_rowid(db);
    transaction.Commit();
    return id;
}

UpdateResult SqliteStorage::UpdateProfile(int64_t id, const ProfileCopy& p, const TokenRule& rule,
                                          int64_t now) {
    std::lock_guard writing(writer_);
    auto lease = pool_.Take();
    sqlite3* db = lease->db;
    SqliteTransaction transaction(db, true);
    // Starts as UnknownPlayer with nothing delivered, which is what the first early return
    // reports.
    UpdateResult result;
    std::optional<std::string> stored;
    {
        SqliteQuery find(db, "SELECT token_digest FROM players WHERE id = ?");
        find.Bind(1, id);
        if (!find.Step()) return result;  // unknown player
        stored = find.OptionalText(0);
    }
    // The rule runs inside the write transaction, so the digest it judged is still the stored one
    // when the update is written. Of two first updates from a player without a digest, the second
    // sees what the first stored.
    TokenDecision decision = rule(stored);
    if (!decision.accepted) {
        result.outcome = UpdateOutcome::Refused;
        return result;
    }
    // COALESCE keeps the stored digest when the rule gives no new one. The bind positions follow
    // the order of the question marks, so a new column shifts the numbers after it.
    SqliteQuery write(db,
                      "UPDATE players SET money = ?, level = ?, tutorial_last = ?, tasks_completed = ?,"
                      " shifts_started = ?, chases_started = ?, chases_successful = ?, game_version = ?,"
                      " username = ?, platform = ?, lang = ?, version = ?, updated_at = ?,"
                      " updates = updates + 1, token_digest = COALESCE(?, token_digest) WHERE id = ?");
    write.Bind(1, p.money).Bind(2, p.level).Bind(3, p.tutorial_last).Bind(4, p.tasks_completed);
    write.Bind(5, p.shifts_started).Bind(6, p.chases_started).Bind(7, p.chases_successful);
    write.Bind(8, p.game_version).Bind(9, p.username).Bind(10, p.platform).Bind(11, p.lang);
    write.Bind(12, p.version).Bind(13, now).Bind(14, decision.newDigest).Bind(15, id).Run();

    std::vector<int64_t> pendingIds, pendingMoney;
    {
        // The rows are copied out and the query closed before any is marked paid, as marking
        // changes the very column this query filters on.
        SqliteQuery pending(
            db, "SELECT id, money FROM deliveries WHERE player_id = ? AND paid_at IS NULL ORDER BY id");
        pending.Bind(1, id);
        while (pending.Step()) {
            pendingIds.push_back(pending.Int(0));
            pendingMoney.push_back(pending.Int(1));
        }
    }
    // Pays a prefix of the list, oldest first. With 2000000000, 100000000 and 100000000 pending,
    // the first two make 2100000000; the third would pass 2147483647, so paying is 2 and it stays
    // pending.
    size_t paying = PayableDeliveries(pendingMoney);
    SqliteQuery pay(db, "UPDATE deliveries SET paid_at = ? WHERE id = ? AND paid_at IS NULL");
    for (size_t i = 0; i < paying; ++i) {
        pay.Bind(1, now).Bind(2, pendingIds[i]).Run();
        pay.Reset();
        result.delivered += pendingMoney[i];
    }
    // The marks and the profile are committed together before the sum is returned. If this throws,
    // the deliveries stay pending and no sum is reported.
    transaction.Commit();
    result.outcome = UpdateOutcome::Stored;
    return result;
}

bool SqliteStorage::Grant(int64_t id, int64_t money, int64_t now) {
    std::lock_guard writing(writer_);
    auto lease = pool_.Take();
    sqlite3* db = lease->db;
    SqliteTransaction transaction(db, true);
    SqliteQuery find(db, "SELECT 1 FROM players WHERE id = ?");
    find.Bind(1, id);
    // Checked under the write lock; returning here rolls back an empty transaction.
    if (!find.Step()) return false;
    SqliteQuery insert(db, "INSERT INTO deliveries (player_id, money, granted_at) VALUES (?, ?, ?)");
    insert.Bind(1, id).Bind(2, money).Bind(3, now).Run();
    transaction.Commit();
    return true;
}

// Reads take no writer mutex, and a single SELECT sees one consistent state without an explicit
// transaction.
std::optional<StoredPlayer> SqliteStorage::FindPlayer(int64_t id) {
    auto lease = pool_.Take();
    SqliteQuery find(
        lease->db,
        "SELECT id, init_version, registered_at, token_digest, updated_at, updates, money, level,"
        " tutorial_last, tasks_completed, shifts_started, chases_started, chases_successful,"
        " game_version, username, platform, lang, version FROM players WHERE id = ?");
    find.Bind(1, id);
    if (!find.Step()) return std::nullopt;
    StoredPlayer player;
    player.id = find.Int(0);
    player.init_version = find.Text(1);
    player.registered_at = find.Int(2);
    player.token_digest = find.OptionalText(3);
    player.updated_at = find.Int(4);
    player.updates = find.Int(5);
    // Before the first update the profile columns are NULL and would read as zeros and empty
    // strings, so the count decides whether there is a profile at all.
    if (player.updates > 0) {
        ProfileCopy p;
        p.money = find.Int(6);
        p.level = find.Int(7);
        p.tutorial_last = find.Int(8);
        p.tasks_completed = find.Int(9);
        p.shifts_started = find.Int(10);
        p.chases_started = find.Int(11);
        p.chases_successful = find.Int(12);
        p.game_version = find.Text(13);
        p.username = find.Text(14);
        p.platform = find.Text(15);
        p.lang = find.Text(16);
        p.version = find.Text(17);
        player.profile = std::move(p);
    }
    return player;
}

std::vector<StoredDelivery> SqliteStorage::Deliveries(int64_t id) {
    auto lease = pool_.Take();
    SqliteQuery list(lease->db,
                     "SELECT id, money, granted_at, paid_at FROM deliveries WHERE player_id = ? ORDER BY id");
    list.Bind(1, id);
    std::vector<StoredDelivery> out;
    while (list.Step()) {
        StoredDelivery d;
        d.id = list.Int(0);
        d.money = list.Int(1);
        d.granted_at = list.Int(2);
        // A NULL would read as 0, a valid time, so a pending delivery is left without a value.
        if (!list.IsNull(3)) d.paid_at = list.Int(3);
        out.push_back(d);
    }
    return out;
}

PlayersSummary SqliteStorage::Summarise(int64_t now, size_t topLevelCount) {
    auto lease = pool_.Take();
    sqlite3* db = lease->db;
    // Both queries run in one read transaction, so the count and the levels describe the same
    // moment. It is never committed: rolling back a read loses nothing.
    SqliteTransaction snapshot(db, false);
    PlayersSummary summary;
    // The comparison yields 1 or 0, so the sum counts active players; over an empty table SUM is
    // NULL, hence COALESCE. With now at 100000 the limit is 13600, and a player updated exactly
    // then counts.
    SqliteQuery count(db, "SELECT COUNT(*), COALESCE(SUM(updated_at >= ?), 0) FROM players");
    count.Bind(1, now - 86400);
    if (count.Step()) {
        summary.players = count.Int(0);
        summary.activeLastDay = count.Int(1);
    }
    // The limit counts levels, not players: levels 7, 7 and 5 with a limit of 2 give (7, 2) and
    // (5, 1). Players without an update have no level and are left out.
    SqliteQuery levels(db,
                       "SELECT level, COUNT(*) FROM players WHERE level IS NOT NULL GROUP BY level"
                       " ORDER BY level DESC LIMIT ?");
    levels.Bind(1, static_cast<int64_t>(topLevelCount));
    while (levels.Step()) summary.topLevels.emplace_back(levels.Int(0), levels.Int(1));
    return summary;
}

}  // namespace rwserver
