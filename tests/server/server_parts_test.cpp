// The server's parts on their own: form decoding, tokens, the payout cap, the rate limit, the
// command line and the SQLite schema's migration.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "server/FormFields.h"
#include "server/RateLimiter.h"
#include "server/ServerOptions.h"
#include "server/SqliteStorage.h"
#include "server/Token.h"
#include "tests/server/server_fixture.h"

namespace {

using rwserver::FormFields;

TEST(ServerForm, FieldsAreDecodedInTheirOrderAndBrokenEscapesAreRefused) {
    struct Case {
        const char* text;
        std::optional<FormFields> fields;
    };
    const Case cases[] = {
        {"a=1&b=x%20y+z", FormFields{{"a", "1"}, {"b", "x y z"}}},
        {"name=Ann%26id%3D9&id=5", FormFields{{"name", "Ann&id=9"}, {"id", "5"}}},
        {"z=%D0%9F&&a=&flag", FormFields{{"z", "П"}, {"a", ""}, {"flag", ""}}},
        {"", FormFields{}},
        {"a=%zz", std::nullopt},
        {"a=%4", std::nullopt},
        {"a%=1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(rwserver::DecodeForm(c.text), c.fields) << c.text;
    EXPECT_EQ(rwserver::RepeatedField({{"a", "1"}, {"b", "2"}, {"a", "3"}}), "a");
    EXPECT_EQ(rwserver::RepeatedField({{"a", "1"}, {"b", "2"}}), std::nullopt);
}

TEST(ServerToken, TokensAreFreshHexAndOnlyTheirDigestsAreCompared) {
    const std::string a = rwserver::NewToken(), b = rwserver::NewToken();
    EXPECT_EQ(a.size(), 64u);
    EXPECT_NE(a, b);
    EXPECT_EQ(rwserver::TokenDigest("abc"),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_TRUE(rwserver::SameDigest(rwserver::TokenDigest(a), rwserver::TokenDigest(a)));
    EXPECT_FALSE(rwserver::SameDigest(rwserver::TokenDigest(a), rwserver::TokenDigest(b)));
    EXPECT_FALSE(rwserver::SameDigest(rwserver::TokenDigest(a), ""));
}

TEST(ServerPayout, OneAnswerPaysTheDeliveriesThatFitTheGamesIntegerAndLeavesTheRest) {
    struct Case {
        std::vector<int64_t> pending;
        size_t paid;
    };
    const Case cases[] = {
        {{}, 0},
        {{500}, 1},
        {{100, 20, 3}, 3},
        {{2147483647}, 1},
        {{2000000000, 200000000, 5}, 1},  // the second would overflow; it waits, and so does the third
    };
    for (const Case& c : cases) EXPECT_EQ(rwserver::PayableDeliveries(c.pending), c.paid) << c.pending.size();
}

TEST(ServerRateLimit, EachAddressHasItsOwnBucketThatRefillsWithTime) {
    rwserver::RateLimiter limiter(2, 3);  // two a second, three at once
    auto t0 = rwserver::RateLimiter::Clock::time_point{} + std::chrono::hours(1);
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.Allow("10.0.0.1", t0)) << i;
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0));
    EXPECT_TRUE(limiter.Allow("10.0.0.2", t0)) << "another address is not held back";
    EXPECT_TRUE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(500)));
    EXPECT_FALSE(limiter.Allow("10.0.0.1", t0 + std::chrono::milliseconds(500)));
    rwserver::RateLimiter open(0, 1);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(open.Allow("10.0.0.1", t0));
    EXPECT_EQ(open.TrackedAddresses(), 0u);
}

TEST(ServerOptions, TheCommandLineIsReadAndBadValuesAreRefused) {
    auto parse = [](std::vector<const char*> args, const char* env = nullptr) {
        args.insert(args.begin(), "roadwatch-server");
        return rwserver::ParseServerOptions(static_cast<int>(args.size()), args.data(), env);
    };
    rwserver::ServerOptions serve =
        parse({"--listen", "0.0.0.0:9090", "--prefix", "game/", "--data-dir", "/srv/rw"});
    EXPECT_EQ(serve.command, rwserver::ServerCommand::Serve);
    EXPECT_EQ(serve.listenAddress, "0.0.0.0");
    EXPECT_EQ(serve.listenPort, 9090);
    EXPECT_EQ(serve.prefix, "/game");
    EXPECT_EQ(serve.dataDir, "/srv/rw");
    EXPECT_EQ(serve.databaseUrl, "");

    rwserver::ServerOptions grant = parse({"grant", "42", "500", "--database", "postgresql:///rw"});
    EXPECT_EQ(grant.command, rwserver::ServerCommand::Grant);
    EXPECT_EQ(grant.grantPlayer, 42);
    EXPECT_EQ(grant.grantMoney, 500);
    EXPECT_EQ(grant.databaseUrl, "postgresql:///rw");
    EXPECT_EQ(parse({"players"}, "postgres://db/rw").databaseUrl, "postgres://db/rw");
    EXPECT_EQ(parse({"--listen", "[::1]:8080"}).listenAddress, "::1");

    const std::vector<std::vector<const char*>> bad = {
        {"--listen", "8080"},
        {"--listen", "host:http"},
        {"--listen", "host:70000"},
        {"--prefix", "/a b"},
        {"--prefix", "/../etc"},
        {"--rate", "-1"},
        {"--database", "mysql://x"},
        {"grant", "42"},
        {"grant", "0", "5"},
        {"grant", "4", "0"},
        {"grant", "4", "-50"},
        {"grant", "4", "99999999999"},
        {"players", "extra"},
        {"launch"},
        {"--threads"},
        {"--verbose"},
    };
    for (auto& args : bad) EXPECT_THROW(parse(args), rwserver::OptionsError) << args[0];
    try {
        parse({"--database", "mysql://user:secret@host/db"});
    } catch (const rwserver::OptionsError& e) {
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos)
            << "an address may hold a password";
    }
}

TEST(ServerSqliteSchema, ADatabaseFromBeforeTokensIsMigratedAndKeepsItsPlayers) {
    servertest::TempFolder folder;
    const std::string file = (folder.path() / rwserver::SqliteStorage::kFileName).string();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    // The first schema, by hand, with one player and a delivery waiting for it.
    const char* first =
        "CREATE TABLE players (id INTEGER PRIMARY KEY AUTOINCREMENT, init_version TEXT NOT NULL,"
        " registered_at INTEGER NOT NULL, updated_at INTEGER NOT NULL DEFAULT 0, updates INTEGER NOT NULL "
        "DEFAULT 0,"
        " money INTEGER, level INTEGER, tutorial_last INTEGER, tasks_completed INTEGER, shifts_started "
        "INTEGER,"
        " chases_started INTEGER, chases_successful INTEGER, game_version TEXT, username TEXT, platform TEXT,"
        " lang TEXT, version TEXT);"
        "CREATE TABLE deliveries (id INTEGER PRIMARY KEY AUTOINCREMENT, player_id INTEGER NOT NULL,"
        " money INTEGER NOT NULL, granted_at INTEGER NOT NULL, paid_at INTEGER);"
        "INSERT INTO players (init_version, registered_at) VALUES ('0.9', 100);"
        "INSERT INTO deliveries (player_id, money, granted_at) VALUES (1, 40, 100);"
        "PRAGMA user_version=1;";
    ASSERT_EQ(sqlite3_exec(db, first, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    {
        rwserver::SqliteStorage storage(folder.path(), 1);
        auto player = storage.FindPlayer(1);
        ASSERT_TRUE(player);
        EXPECT_EQ(player->init_version, "0.9");
        EXPECT_FALSE(player->token_digest);
        ASSERT_EQ(storage.Deliveries(1).size(), 1u);
        EXPECT_EQ(storage.RegisterPlayer("1.0.0", "d", 200), 2);
    }
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA user_version=99", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    EXPECT_THROW(rwserver::SqliteStorage(folder.path(), 1), rwserver::StorageError)
        << "a database from a newer server is left alone";
}

}  // namespace
