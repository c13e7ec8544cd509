// The server against the real game: registration with a token, profile copies in the game's
// field order, deliveries paid once, forged and malformed requests refused with nothing
// written, the GET transport, the request log; on SQLite and on PostgreSQL.
#include <httplib.h>

#include <atomic>
#include <sstream>

#include "platform/http/http.h"
#include "platform/log.h"
#include "server/Token.h"
#include "tests/server/server_fixture.h"

namespace {

using servertest::Backend;
using servertest::ServerGameTest;

// Accepts hex digits of either case and requires exactly 64 of them, so an empty or shortened
// token fails. The cast matters because isxdigit is undefined for a negative char.
bool IsHexToken(const std::string& token) {
    if (token.size() != 64) return false;
    for (char c : token)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

// Follows one profile from the game's start to the stored row. The registration leaves a token
// digest and no profile; the first update then fills the profile, and the request log is checked
// last.
TEST_P(ServerGameTest, TheGameRegistersKeepsItsTokenAndItsNextTriggerStoresTheProfile) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    const std::string token = StoredToken();
    EXPECT_TRUE(IsHexToken(token)) << token;
    auto player = storage().FindPlayer(id);
    ASSERT_TRUE(player);
    ASSERT_TRUE(player->token_digest);
    EXPECT_EQ(*player->token_digest, rwserver::TokenDigest(token)) << "the server keeps the digest only";
    EXPECT_EQ(player->init_version, engine::Device::ApplicationVersion());
    EXPECT_FALSE(player->profile) << "nothing but the registration yet";

    Store("patrol_tutorial_step", 3);
    Store("tasks_completed", 4);
    Store("shifts_started", 5);
    Store("chases_started", 6);
    Store("chases_successful", 2);
    Store("money", 1234);
    // The space, the ampersand, the equals sign and the Cyrillic letters would each damage a form
    // body if escaping failed at either end. The comparison below shows the name comes back byte
    // for byte.
    Metrics().SetVariable("username", "Ivan & Co=1 Петров");
    PlayerData& profile = *G::O->PlayerData;
    profile.UpdateVariables();
    profile.UpdateServerData();
    // The request is answered while frames run, so the test steps the game until the server's own
    // count moves. Dereferencing the lookup relies on the ASSERT_TRUE above having found the
    // player.
    FramesUntil([&] { return storage().FindPlayer(id)->updates > 0; });

    player = storage().FindPlayer(id);
    ASSERT_TRUE(player->profile);
    rwserver::ProfileCopy expected;
    expected.money = 1234;
    // Nothing above stores a level, so 1 is what the game itself reports for this profile.
    expected.level = 1;
    expected.tutorial_last = 3;
    expected.tasks_completed = 4;
    expected.shifts_started = 5;
    expected.chases_started = 6;
    expected.chases_successful = 2;
    expected.game_version = "1.0.0/ru";
    expected.username = "Ivan & Co=1 Петров";
    expected.platform = engine::Device::Platform();
    expected.lang = "English";
    expected.version = engine::Device::ApplicationVersion();
    // The numbers stored above all differ (3, 4, 5, 6, 2 and 1234), so two swapped fields would
    // break the equality instead of passing unnoticed.
    EXPECT_EQ(*player->profile, expected);
    EXPECT_EQ(player->updates, 1);
    EXPECT_GT(player->updated_at, 0);

    // One line per request, with the action and the player, and neither the token nor the name.
    // A line is written once its answer went out, which may be after the game saw the update.
    FramesUntil([&] { return server().lines().size() >= 2; });
    std::vector<std::string> lines = server().lines();
    // An assertion and not an expectation, because the checks below index both lines. It also
    // proves that the start and the update cost exactly one request each.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("POST registerUser player=" + std::to_string(id) + " result=1 status=200"),
              std::string::npos)
        << lines[0];
    EXPECT_NE(lines[1].find("POST getUserData player=" + std::to_string(id) + " result=1 status=200"),
              std::string::npos)
        << lines[1];
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find(token), std::string::npos) << line;
        EXPECT_EQ(line.find("Ivan"), std::string::npos) << line;
    }
    for (const std::string& line : engine::Log::Recent(1000))
        EXPECT_EQ(line.find(token), std::string::npos) << "the game's log: " << line;
}

// The grant is queued on the server, travels in the answer to the first update, and raises the
// game's balance. Only the second update can then report the new balance back to the server.
TEST_P(ServerGameTest, AGrantArrivesWithTheNextUpdateOnceAndNeverAgain) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    PlayerData& profile = *G::O->PlayerData;
    // The balance is taken as a baseline, so the test does not depend on how much money a new
    // profile starts with.
    const int before = Stored("money");

    rwserver::ServerOptions grant = under().options();
    grant.grantPlayer = id;
    grant.grantMoney = 500;
    std::ostringstream out, err;
    // The grant goes through the command's entry point instead of the storage call, so its exit
    // code and its printed message are tested along with the queueing.
    ASSERT_EQ(rwserver::RunGrant(grant, out, err), 0) << err.str();
    EXPECT_EQ(out.str(), "queued 500 coins for player " + std::to_string(id) +
                             "; they arrive with the player's next update\n");

    profile.UpdateServerData();
    // Waits for the game's balance and not for the server's update count, because the server can
    // count the update before the game has handled the answer that carries the money.
    FramesUntil([&] { return Stored("money") != before; });
    EXPECT_EQ(Stored("money"), before + 500);
    EXPECT_EQ(profile.money, before + 500);

    profile.UpdateServerData();
    FramesUntil([&] { return storage().FindPlayer(id)->updates >= 2; });
    for (int i = 0; i < 20; ++i) coretest::RunFrames(1);  // the second answer is handled
    EXPECT_EQ(Stored("money"), before + 500) << "paid once";
    auto deliveries = storage().Deliveries(id);
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_TRUE(deliveries[0].paid_at);
    EXPECT_EQ(storage().FindPlayer(id)->profile->money, before + 500)
        << "the second update carried the new balance";

    // No player has this id, so the command must exit with 1 and name the id in its error output.
    grant.grantPlayer = id + 1000;
    std::ostringstream none, noneErr;
    EXPECT_EQ(rwserver::RunGrant(grant, none, noneErr), 1);
    EXPECT_EQ(noneErr.str(), "roadwatch-server: no player " + std::to_string(id + 1000) + "\n");
}

// A refusal is a well-formed answer: the transport status stays OK, while the result is 0 and the
// inner data holds the error. Malformed requests, tested further down, get a different status.
TEST_P(ServerGameTest, AnUpdateWithoutTheRightTokenIsRefusedAndWritesNothing) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    const std::string token = StoredToken();
    // This queued delivery shows whether a forged update had any effect: it must still be unpaid
    // after all the refusals, and must then reach the owner.
    ASSERT_TRUE(storage().Grant(id, 300, 1));
    // Another player, whose token must not open this one's profile.
    const std::string otherToken = rwserver::NewToken();
    const int64_t other = storage().RegisterPlayer("1.0.0", rwserver::TokenDigest(otherToken), 1);

    struct Case {
        const char* what;
        // Optional, so that sending no token and sending an empty one remain two separate cases.
        std::optional<std::string> token;
    };
    // The digest case shows that what the database holds cannot be used to log in. The last case
    // swaps only the final digit: a 0 becomes 1 and anything else becomes 0, so the token keeps
    // its 64 characters yet always differs.
    const Case cases[] = {
        {"no token", std::nullopt},
        {"an empty token", std::string()},
        {"a wrong token", rwserver::NewToken()},
        {"another player's token", otherToken},
        {"the token's digest", rwserver::TokenDigest(token)},
        {"the token with one digit changed", token.substr(0, 63) + (token[63] == '0' ? "1" : "0")},
    };
    for (const Case& c : cases) {
        ResponseData response = Send(Update(id, c.token, 999999));
        EXPECT_EQ(response.status, RequestStatus::OK) << c.what;
        EXPECT_EQ(response.result, 0) << c.what;
        EXPECT_EQ(Inner(response).value("error", ""), "refused") << c.what;
        EXPECT_FALSE(Inner(response).contains("delivery")) << c.what;
    }
    auto player = storage().FindPlayer(id);
    EXPECT_FALSE(player->profile);
    EXPECT_EQ(player->updates, 0);
    EXPECT_EQ(*player->token_digest, rwserver::TokenDigest(token)) << "the token on file is kept";
    ASSERT_EQ(storage().Deliveries(id).size(), 1u);
    EXPECT_FALSE(storage().Deliveries(id)[0].paid_at) << "a forged update takes no delivery";
    // The forged requests included this player's valid token, so its row is checked too: the token
    // must not redirect the update to its owner.
    EXPECT_EQ(storage().FindPlayer(other)->updates, 0);

    // The owner's own update still works and gets the delivery.
    ResponseData mine = Send(Update(id, token));
    EXPECT_EQ(mine.result, 1);
    EXPECT_EQ(Inner(mine)["delivery"]["money"], 300);
    // An id without a row gets its own error text, distinct from the "refused" of a wrong token.
    ResponseData unknown = Send(Update(id + 1000, token));
    EXPECT_EQ(unknown.result, 0);
    EXPECT_EQ(Inner(unknown).value("error", ""), "unknown player");
}

TEST_P(ServerGameTest, MalformedAndOversizedRequestsAreRefusedWithNothingWritten) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    const std::string token = StoredToken();
    ASSERT_TRUE(storage().Grant(id, 50, 1));

    // Starts from a complete update with the right token and spoils one field, so a refusal can be
    // traced to that field. The deduced return type drops any reference, so the caller gets a copy
    // and not a dangling local.
    auto with = [&](const std::string& name, const std::string& value) {
        RequestData data = Update(id, token);
        return data.Add(name, value);
    };
    struct Case {
        const char* what;
        RequestData request;
        RequestStatus status;
    };
    // Action, id and token are all valid here; only the profile fields are absent.
    RequestData missing;
    missing.Add("action", "getUserData").Add("id", id).AddSecret("token", token);
    // Several values sit right at an edge: 257 bytes is one over the name limit, and \xC3 opens a
    // two-byte UTF-8 sequence that never ends. The NUL case needs the explicit length 4, or the
    // string would stop after "An".
    std::vector<Case> cases = {
        {"no fields", RequestData(), RequestStatus::BadRequest},
        {"an unknown action", with("action", "deleteUser"), RequestStatus::BadRequest},
        {"an id that is not a number", with("id", "7 OR 1=1"), RequestStatus::BadRequest},
        {"an id of 0", with("id", "0"), RequestStatus::BadRequest},
        {"money with letters", with("money", "12abc"), RequestStatus::BadRequest},
        {"money beyond the game's integers", with("money", "99999999999"), RequestStatus::BadRequest},
        {"an empty level", with("level", ""), RequestStatus::BadRequest},
        {"missing profile fields", missing, RequestStatus::BadRequest},
        {"an id that tries to add a field", with("id", std::to_string(id) + "&id=1"),
         RequestStatus::BadRequest},
        {"a name longer than 256 bytes", with("username", std::string(257, 'a')), RequestStatus::BadRequest},
        {"a name that is not UTF-8", with("username", "Ann\xC3"), RequestStatus::BadRequest},
        {"a name with a NUL", with("username", std::string("An\0n", 4)), RequestStatus::BadRequest},
        {"a body beyond the limit", with("username", std::string(20000, 'a')),
         RequestStatus::ServerNotResponding},
    };
    for (const Case& c : cases) {
        ResponseData response = Send(c.request);
        // Compares the names of the statuses instead of the enum values, so a failure prints
        // readable words.
        EXPECT_EQ(RequestStatusName(response.status), std::string(RequestStatusName(c.status))) << c.what;
        EXPECT_EQ(response.result, 0) << c.what;
    }
    auto player = storage().FindPlayer(id);
    EXPECT_FALSE(player->profile);
    EXPECT_EQ(player->updates, 0);
    EXPECT_FALSE(storage().Deliveries(id)[0].paid_at);
    EXPECT_EQ(storage().Summarise(0, 10).players, 1) << "no player was made by a bad request";

    // A raw body the game's client would never send: broken escapes, a repeated name, another type.
    httplib::Client raw("127.0.0.1", server().port());
    const std::string good = "action=getUserData&id=" + std::to_string(id) + "&token=" + token;
    struct RawCase {
        const char* what;
        std::string body;
        const char* type;
    };
    const RawCase raws[] = {
        {"a broken escape", good + "&money=%zz", "application/x-www-form-urlencoded"},
        {"a cut escape", good + "&money=1%4", "application/x-www-form-urlencoded"},
        {"a repeated id", good + "&id=" + std::to_string(id), "application/x-www-form-urlencoded"},
        {"JSON instead of a form", R"({"action":"registerUser"})", "application/json"},
    };
    for (const RawCase& c : raws) {
        auto result = raw.Post("/olvek/gateway.php", c.body, c.type);
        ASSERT_TRUE(result) << c.what;
        EXPECT_EQ(result->status, 400) << c.what;
        engine::json body = engine::json::parse(result->body, nullptr, false);
        // The default of -1 makes an answer without a result field fail, instead of passing as the
        // expected 0.
        EXPECT_EQ(body.value("result", -1), 0) << c.what << ": " << result->body;
    }
    EXPECT_EQ(storage().Summarise(0, 10).players, 1);
    EXPECT_EQ(storage().FindPlayer(id)->updates, 0);
}

TEST_P(ServerGameTest, TheAlternativeTransportRegistersAndUpdatesThroughGet) {
    StartGame();
    FramesUntil([&] { return Stored("id") > 0; });  // the start registers over POST
    const int first = Stored("id");
    ASSERT_GT(first, 0);
    ::HTTPClient* client = G::O->HTTPClient.Get();
    ASSERT_TRUE(client);
    // Switched only after the start has registered, so the requests below are the first to use the
    // other transport.
    client->useSystemHttp = true;

    RequestData registration;
    registration.Add("action", "registerUser").Add("init_version", "1.0.0");
    ResponseData registered = Send(registration);
    EXPECT_EQ(registered.status, RequestStatus::OK);
    EXPECT_EQ(registered.result, 1);
    const int second = Inner(registered).value("id", 0);
    // The hand-made registration creates a second player beside the game's own, and ids are handed
    // out consecutively.
    EXPECT_EQ(second, first + 1);
    const std::string token = Inner(registered).value("token", "");

    ResponseData updated = Send(Update(second, token, 77));
    EXPECT_EQ(updated.result, 1);
    // With nothing queued the answer still contains a delivery, with an amount of 0.
    EXPECT_EQ(Inner(updated)["delivery"]["money"], 0);
    ASSERT_TRUE(storage().FindPlayer(second)->profile);
    EXPECT_EQ(storage().FindPlayer(second)->profile->money, 77);
    EXPECT_EQ(
        server().lines().back().find("GET getUserData player=" + std::to_string(second)) != std::string::npos,
        true)
        << server().lines().back();
}

TEST_P(ServerGameTest, APlayerFromBeforeTokensIsGivenOneByItsNextUpdateAndThenTheRuleHolds) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    // A profile registered before tokens: nothing on file, nothing in the game.
    under().Execute("UPDATE players SET token_digest = NULL WHERE id = $1", id);
    // Both sides must forget the token. Clearing the game's copy also gives the wait below its
    // meaning, since a token left in place would end it at once.
    Metrics().SetVariable("token", "");
    PlayerData& profile = *G::O->PlayerData;
    profile.UpdateServerData();
    FramesUntil([&] { return !StoredToken().empty(); });
    const std::string token = StoredToken();
    EXPECT_TRUE(IsHexToken(token)) << token;
    auto player = storage().FindPlayer(id);
    ASSERT_TRUE(player->token_digest);
    EXPECT_EQ(*player->token_digest, rwserver::TokenDigest(token));
    // The update that hands out the token is itself stored, not merely answered.
    EXPECT_EQ(player->updates, 1);

    ResponseData forged = Send(Update(id, std::nullopt));
    EXPECT_EQ(forged.result, 0) << "once the player has a token, an update without it is refused";
    EXPECT_EQ(storage().FindPlayer(id)->updates, 1);
    // The game now sends the token it was just given, which is why this update counts while the
    // forged one did not.
    profile.UpdateServerData();
    FramesUntil([&] { return storage().FindPlayer(id)->updates == 2; });
    EXPECT_EQ(storage().FindPlayer(id)->updates, 2);
    EXPECT_EQ(StoredToken(), token) << "the token stays once given";
}

TEST_P(ServerGameTest, TwoServersAnsweringOnePlayerAtOnceStillPayADeliveryOnce) {
    const int id = RegisteredGame();
    ASSERT_GT(id, 0);
    const std::string token = StoredToken();
    // The second server has a storage object of its own, so a lock inside one of them could not
    // keep the two apart. It is declared before the server that refers to it and is therefore
    // destroyed after it.
    auto secondStorage = under().Open();
    servertest::RunningServer second(*secondStorage);
    // Each amount fills its own decimal place, so a wrong total names the culprit: 143 would mean
    // the 20 was paid twice, and 23 that the 100 was lost.
    for (int money : {100, 20, 3}) ASSERT_TRUE(storage().Grant(id, money, 1));

    RequestData update = Update(id, token);
    const std::string body = engine::Http::EncodeFields(update.fields());
    std::atomic<int> delivered{0}, stored{0};
    std::mutex failuresMutex;
    std::vector<std::string> failures;
    std::vector<std::thread> senders;
    // Eight threads send ten updates each, 80 in all. Even threads use the first server and odd
    // ones the second, each through its own client.
    for (int t = 0; t < 8; ++t)
        senders.emplace_back([&, t] {
            httplib::Client client("127.0.0.1", t % 2 ? second.port() : server().port());
            for (int i = 0; i < 10; ++i) {
                auto result = client.Post("/olvek/gateway.php", body, "application/x-www-form-urlencoded");
                if (!result || result->status != 200) {
                    std::lock_guard lock(failuresMutex);
                    failures.push_back(result ? "HTTP " + std::to_string(result->status) + " " + result->body
                                              : "transport: " + httplib::to_string(result.error()));
                    continue;
                }
                engine::json outer = engine::json::parse(result->body, nullptr, false);
                // The data field is a string that itself contains JSON, hence the second parse.
                // Parsing without exceptions keeps a bad answer from ending the thread, and the
                // is_object check skips it.
                engine::json inner = engine::json::parse(outer.value("data", ""), nullptr, false);
                if (outer.value("result", 0) == 1) ++stored;
                if (inner.is_object() && inner.contains("delivery"))
                    delivered += inner["delivery"].value("money", 0);
            }
        });
    // The threads use the counters, the failure list and the body by reference, so they must all
    // finish before anything is read or goes out of scope.
    for (auto& s : senders) s.join();
    EXPECT_EQ(stored.load(), 80);
    for (const std::string& failure : failures) ADD_FAILURE() << failure;
    EXPECT_EQ(delivered.load(), 123) << "every delivery paid, none twice";
    EXPECT_EQ(storage().FindPlayer(id)->updates, 80);
    for (auto& d : storage().Deliveries(id)) EXPECT_TRUE(d.paid_at);
}

TEST_P(ServerGameTest, ThePlayersCommandCountsPlayersActiveOnesAndTheTopLevels) {
    const int64_t now = 1'800'000'000;
    std::vector<int64_t> ids;
    for (int i = 0; i < 4; ++i)
        ids.push_back(storage().RegisterPlayer("1.0.0", rwserver::TokenDigest("t"), now));
    // Accepts any digest, because tokens play no part in this test.
    auto accept = [](const std::optional<std::string>&) {
        return rwserver::TokenDecision{true, std::nullopt};
    };
    rwserver::ProfileCopy profile;
    profile.level = 7;
    storage().UpdateProfile(ids[0], profile, accept, now - 100);
    storage().UpdateProfile(ids[1], profile, accept, now - 90000);  // more than a day ago
    profile.level = 2;
    storage().UpdateProfile(ids[2], profile, accept, now - 10);
    rwserver::PlayersSummary summary = storage().Summarise(now, 10);
    EXPECT_EQ(summary.players, 4);
    // A day is 86400 seconds, so the updates 100 and 10 seconds old count and the one 90000
    // seconds old does not. The fourth player registered at this very moment but never sent an
    // update, and is not active.
    EXPECT_EQ(summary.activeLastDay, 2);
    // Pairs of level and player count, highest level first. The player without a profile appears
    // in neither pair.
    EXPECT_EQ(summary.topLevels, (std::vector<std::pair<int64_t, int64_t>>{{7, 2}, {2, 1}}));

    std::ostringstream out;
    EXPECT_EQ(rwserver::RunPlayers(under().options(), out), 0);
    EXPECT_NE(out.str().find("players: 4\n"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("  level 7: 2 players\n  level 2: 1 player\n"), std::string::npos) << out.str();
}

INSTANTIATE_TEST_SUITE_P(Storage, ServerGameTest, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         servertest::BackendName);

// The per-address limit, with a bucket so small that the third request is one too many.
class LimitedServerTest : public ServerGameTest {
protected:
    // At 0.001 requests per second a single slot takes 1000 seconds to refill, so the burst of 2
    // is all the test gets, however slowly it runs.
    rwserver::GameServerSettings Settings() override {
        rwserver::GameServerSettings settings;
        settings.ratePerSecond = 0.001;
        settings.rateBurst = 2;
        return settings;
    }
};

TEST_P(LimitedServerTest, AnAddressThatSendsTooManyRequestsIsTurnedAwayWithNothingWritten) {
    StartGame();
    FramesUntil([&] { return Stored("id") > 0; });  // the first of the two
    const int id = Stored("id");
    ASSERT_GT(id, 0);
    ResponseData second = Send(Update(id, StoredToken()));
    EXPECT_EQ(second.result, 1);
    ResponseData third = Send(Update(id, StoredToken(), 5));
    // The client reports the 429 with the same status as an oversized body, so the log line
    // checked below is what identifies the limit as the cause.
    EXPECT_EQ(third.status, RequestStatus::ServerNotResponding);
    EXPECT_EQ(storage().FindPlayer(id)->updates, 1);
    EXPECT_NE(server().lines().back().find("status=429"), std::string::npos) << server().lines().back();
}

// A derived fixture is a suite of its own and needs its own instantiation; the tests of the base
// fixture are not run again under the small limit.
INSTANTIATE_TEST_SUITE_P(Storage, LimitedServerTest, ::testing::Values(Backend::SQLite),
                         servertest::BackendName);

}  // namespace
