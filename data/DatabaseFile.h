// Database files on disk: the health check, the working copy in the persistent data folder made
// from the shipped file, and moving a damaged working copy aside.
#pragma once

#include <string>

namespace data {

// Empty when `path` is an SQLite database that passes "PRAGMA integrity_check"; otherwise the
// reason. `writable` opens it for writing, so that an interrupted transaction is rolled back
// rather than taken for damage.
std::string DatabaseFault(const std::string& path, bool writable);

// Makes `workingPath` ready for use and returns it.
// - A missing working copy is copied from `shippedPath`, which must exist and be sound
//   (otherwise DataManagerException naming the shipped file).
// - A working copy that is damaged is moved aside (with a timestamp in its name, its journal
//   files with it), a log line says so, and a fresh copy is made.
// - With `refreshFromShipped` (read-only databases) the shipped file must exist, and a working copy
//   older than it is replaced by a fresh copy, so a new build's data reaches the game.
std::string PrepareWorkingCopy(const std::string& shippedPath, const std::string& workingPath,
                               bool refreshFromShipped);

// Moves `path` (and its -journal, -wal and -shm files) to "<path>.damaged-<UTC time>"; returns
// the new path.
std::string MoveAside(const std::string& path);

}  // namespace data
