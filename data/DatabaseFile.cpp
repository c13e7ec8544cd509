// Working copies of the database files.
#include "data/DatabaseFile.h"

#include <chrono>
#include <ctime>
#include <filesystem>

#include "data/DataManagerException.h"
#include "data/Sqlite.h"
#include "platform/device.h"
#include "platform/log.h"

namespace data {

namespace fs = std::filesystem;

namespace {

// Checks SQLite files and keeps a usable working copy of a shipped database. PrepareWorkingCopy
// makes the decision: it keeps a sound copy, replaces a stale one, or has MoveAside rename a
// damaged one before CopyFromShipped makes another. These suffixes name the files SQLite keeps
// beside a database; they must be moved or removed together with it, because SQLite pairs them
// with a database by name alone.
const char* const kCompanionSuffixes[] = {"-journal", "-wal", "-shm"};

// UTC, so the name does not depend on the device's time zone. The result is digits and one dash,
// which suits a file name and sorts by time.
std::string TimestampNow() {
    std::time_t t = std::chrono::system_clock::to_time_t(engine::Device::Now());
    std::tm utc{};
    gmtime_r(&t, &utc);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y%m%d-%H%M%S", &utc);
    return buffer;
}

// The copy itself failed (a full disk, a read-only folder); the shipped file is sound.
class CopyRefused : public DataManagerException {
public:
    using DataManagerException::DataManagerException;
};

// Both checks on the shipped file come before anything at the target is touched, so a missing or
// damaged source leaves the old files as they were.
void CopyFromShipped(const std::string& shippedPath, const std::string& workingPath) {
    std::error_code ec;
    if (!fs::exists(shippedPath, ec))
        throw DataManagerException("Shipped database '" + shippedPath + "' is missing");
    if (std::string fault = DatabaseFault(shippedPath, false); !fault.empty())
        throw DataManagerException("Shipped database '" + shippedPath + "' is damaged: " + fault);
    fs::path target(workingPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path());
    // A journal left from the previous database would otherwise be applied to the new file of the
    // same name.
    for (const char* suffix : kCompanionSuffixes) fs::remove(workingPath + suffix, ec);
    const std::string partial = workingPath + ".partial";
    try {
        // The copy is written under another name and then renamed, so an interrupted copy cannot
        // be taken for a finished working file.
        fs::copy_file(shippedPath, partial, fs::copy_options::overwrite_existing);
        fs::rename(partial, workingPath);
    } catch (const fs::filesystem_error& error) {
        fs::remove(partial, ec);
        throw CopyRefused("Cannot copy '" + shippedPath + "' to '" + workingPath + "': " + error.what());
    }
}

}  // namespace

std::string DatabaseFault(const std::string& path, bool writable) {
    try {
        SqliteConnection connection(path, !writable);
        Statement check(connection, "PRAGMA integrity_check");
        std::string result;
        // A sound database answers with the single row "ok". Problems come one per row and are
        // joined, as in "first; second".
        while (check.Step()) {
            if (!result.empty()) result += "; ";
            result += check.Text(0);
        }
        return result == "ok" ? std::string() : (result.empty() ? "integrity check gave no answer" : result);
    } catch (const SqliteError& error) {
        return error.what();
    }
}

std::string MoveAside(const std::string& path) {
    std::string aside = path + ".damaged-" + TimestampNow();
    std::error_code ec;
    // Two moves within one second would get the same name; the second one ends in "-2", the next
    // in "-3".
    for (int n = 2; fs::exists(aside, ec); ++n)
        aside = path + ".damaged-" + TimestampNow() + "-" + std::to_string(n);
    fs::rename(path, aside);
    for (const char* suffix : kCompanionSuffixes)
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, aside + suffix);
    return aside;
}

std::string PrepareWorkingCopy(const std::string& shippedPath, const std::string& workingPath,
                               bool refreshFromShipped) {
    std::error_code ec;
    // A read-only database is the shipped data itself: without the shipped file the installation
    // is broken, whatever copy is left from an earlier run.
    if (refreshFromShipped && !fs::exists(shippedPath, ec))
        throw DataManagerException("Shipped database '" + shippedPath + "' is missing");
    // When both paths lead to one file there is nothing to copy, and moving it aside would take
    // away the shipped data, so damage is thrown instead.
    if (fs::exists(workingPath, ec) && fs::equivalent(shippedPath, workingPath, ec)) {
        if (std::string fault = DatabaseFault(workingPath, !refreshFromShipped); !fault.empty())
            throw DataManagerException("Shipped database '" + shippedPath + "' is damaged: " + fault);
        return workingPath;
    }
    // A read-only database is never written, so when its copy cannot be made (a full disk, a
    // read-only folder) the game reads the shipped file itself rather than not starting.
    auto copyOrShipped = [&] {
        try {
            CopyFromShipped(shippedPath, workingPath);
            return workingPath;
        } catch (const CopyRefused& refused) {
            // A writable database gets no fallback: the refusal goes on to the caller.
            if (!refreshFromShipped) throw;
            engine::Log::Warning(std::string(refused.what()) + "; reading '" + shippedPath + "' itself");
            return shippedPath;
        }
    };
    if (fs::exists(workingPath, ec)) {
        // Age is tested before health, so an outdated copy is overwritten without being moved
        // aside. Equal times count as up to date.
        if (refreshFromShipped &&
            fs::last_write_time(shippedPath, ec) > fs::last_write_time(workingPath, ec)) {
            engine::Log::Write("Database '" + workingPath + "' is older than '" + shippedPath +
                               "'; copying it anew");
            return copyOrShipped();
        }
        std::string fault = DatabaseFault(workingPath, true);
        // For a writable database, a sound copy is enough here even if the shipped file is gone.
        if (fault.empty()) return workingPath;
        std::string aside = MoveAside(workingPath);
        engine::Log::Warning("Database '" + workingPath + "' is damaged (" + fault + "); moved it to '" +
                             aside + "' and started again from a fresh copy of '" + shippedPath + "'");
    }
    return copyOrShipped();
}

}  // namespace data
