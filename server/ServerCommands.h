// What each of the server's commands does, apart from the process around it, so that the
// tests run them as the operator would.
#pragma once

#include <iosfwd>
#include <memory>

#include "server/ServerOptions.h"
#include "server/Storage.h"

namespace rwserver {

// The storage the options name: PostgreSQL for a postgresql:// address, otherwise SQLite in
// the data folder. Throws StorageError when it cannot be opened.
std::unique_ptr<Storage> OpenStorage(const ServerOptions& options, size_t connections);

// `grant ID MONEY`: 0 when queued; 1 with a message when there is no such player.
int RunGrant(const ServerOptions& options, std::ostream& out, std::ostream& err);

// `players`: the count, the players active in the last day and the ten highest levels.
int RunPlayers(const ServerOptions& options, std::ostream& out);

}  // namespace rwserver
