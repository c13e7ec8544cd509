// The operator's sub-commands and the choice of storage.
#include "server/ServerCommands.h"

#include <chrono>
#include <ostream>

#include "server/PostgresStorage.h"
#include "server/SqliteStorage.h"

namespace rwserver {

namespace {

// Carries out the operator's commands directly on the storage, without going through a running
// server. Each command opens the storage with a single connection, makes one call on it with the
// current Unix time, and prints the outcome. Storage errors are not caught here and reach the
// caller.
int64_t CommandNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

// A database address wins over the data folder, even when both were given.
std::unique_ptr<Storage> OpenStorage(const ServerOptions& options, size_t connections) {
    if (!options.databaseUrl.empty())
        return std::make_unique<PostgresStorage>(options.databaseUrl, connections);
    return std::make_unique<SqliteStorage>(options.dataDir, connections);
}

int RunGrant(const ServerOptions& options, std::ostream& out, std::ostream& err) {
    auto storage = OpenStorage(options, 1);
    if (!storage->Grant(options.grantPlayer, options.grantMoney, CommandNow())) {
        err << "roadwatch-server: no player " << options.grantPlayer << "\n";
        return 1;
    }
    out << "queued " << options.grantMoney << " coins for player " << options.grantPlayer
        << "; they arrive with the player's next update\n";
    return 0;
}

int RunPlayers(const ServerOptions& options, std::ostream& out) {
    auto storage = OpenStorage(options, 1);
    // The 10 limits levels, not players, so the lines below can cover many more than ten players.
    PlayersSummary summary = storage->Summarise(CommandNow(), 10);
    out << "players: " << summary.players << "\n";
    out << "active in the last day: " << summary.activeLastDay << "\n";
    out << "top levels:\n";
    // Players may exist and still have no level, because registering alone stores none.
    if (summary.topLevels.empty()) out << "  (no profile received yet)\n";
    for (auto& [level, count] : summary.topLevels)
        out << "  level " << level << ": " << count << (count == 1 ? " player\n" : " players\n");
    return 0;
}

}  // namespace rwserver
