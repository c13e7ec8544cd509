// The server's storage behind one small interface: players with their hashed tokens, the last
// profile copy each sent, and the deliveries of money queued for them. SQLite and PostgreSQL
// implement it; every operation is one transaction.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace rwserver {

// The profile copy a game sends with every update, in the order it sends the fields.
struct ProfileCopy {
    int64_t money = 0;
    int64_t level = 0;
    int64_t tutorial_last = 0;
    int64_t tasks_completed = 0;
    int64_t shifts_started = 0;
    int64_t chases_started = 0;
    int64_t chases_successful = 0;
    std::string game_version;
    std::string username;
    std::string platform;
    std::string lang;
    std::string version;

    bool operator==(const ProfileCopy&) const = default;
};

// What the token rule decided for an update, given the digest the player has on file (none for
// a player who registered before tokens existed).
struct TokenDecision {
    bool accepted = false;
    std::optional<std::string> newDigest;  // to store with the update (trust on first use)
};
using TokenRule = std::function<TokenDecision(const std::optional<std::string>& storedDigest)>;

enum class UpdateOutcome { Stored, UnknownPlayer, Refused };

struct UpdateResult {
    UpdateOutcome outcome = UpdateOutcome::UnknownPlayer;
    int64_t delivered = 0;  // money of the deliveries paid out with this update
};

// A player as stored, for the operator's commands and the tests.
struct StoredPlayer {
    int64_t id = 0;
    std::string init_version;
    int64_t registered_at = 0;
    std::optional<std::string> token_digest;
    std::optional<ProfileCopy> profile;  // none before the first update
    int64_t updated_at = 0;              // 0 before the first update
    int64_t updates = 0;                 // updates stored so far
};

struct StoredDelivery {
    int64_t id = 0;
    int64_t money = 0;
    int64_t granted_at = 0;
    std::optional<int64_t> paid_at;
};

struct PlayersSummary {
    int64_t players = 0;
    int64_t activeLastDay = 0;                           // updated in the 24 hours before `now`
    std::vector<std::pair<int64_t, int64_t>> topLevels;  // (level, players) from the highest down
};

// The most that one answer pays out; deliveries beyond it wait for the next update, so the sum
// always fits the game's integer.
constexpr int64_t kMaxPayout = 2147483647;

// How many of the pending deliveries (in the order they were granted) one answer pays out.
size_t PayableDeliveries(const std::vector<int64_t>& pendingMoney);

class Storage {
public:
    virtual ~Storage() = default;

    // Creates a player with the digest of its token; returns the new id.
    virtual int64_t RegisterPlayer(const std::string& initVersion, const std::string& tokenDigest,
                                   int64_t now) = 0;

    // Under a lock on the player: asks `rule` about the stored digest; when accepted, stores the
    // profile (and a new digest, if the rule gives one) and pays out the pending deliveries.
    // Nothing is written when the player is unknown or the rule refuses.
    virtual UpdateResult UpdateProfile(int64_t id, const ProfileCopy& profile, const TokenRule& rule,
                                       int64_t now) = 0;

    // Queues a delivery of `money` for the player; false when there is no such player.
    virtual bool Grant(int64_t id, int64_t money, int64_t now) = 0;

    virtual std::optional<StoredPlayer> FindPlayer(int64_t id) = 0;
    virtual std::vector<StoredDelivery> Deliveries(int64_t id) = 0;
    virtual PlayersSummary Summarise(int64_t now, size_t topLevelCount) = 0;
};

// A storage failure (the database cannot be opened, a statement fails).
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rwserver
