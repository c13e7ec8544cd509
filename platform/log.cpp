/*
 * Sends each log line to a bounded list of recent lines, to standard error, to an optional file
 * and to the registered listeners. The methods share one LogState, made on first use and guarded
 * by its mutex. Write does its storing and printing under that lock, then calls the listeners
 * after letting it go.
 */
#include "platform/log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>

namespace engine {
namespace {
struct LogState {
    std::mutex mutex;
    std::deque<std::string> recent;
    FILE* file = nullptr;
    bool echo = true;
    std::map<int, Log::Listener> listeners;
    int nextListener = 1;
};
LogState& State() {
    static LogState s;
    return s;
}
constexpr size_t kRecentLimit = 2000;
}  // namespace

void Log::Write(const std::string& line) {
    std::map<int, Listener> listeners;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        s.recent.push_back(line);
        // One line in, at most one out, so the list stays at 2000 lines or fewer.
        if (s.recent.size() > kRecentLimit) s.recent.pop_front();
        if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
        if (s.file) {
            std::fprintf(s.file, "%s\n", line.c_str());
            std::fflush(s.file);
        }
        // Copied so that the calls below run without the lock: the mutex is not recursive, and a
        // listener may itself call Write or RemoveListener.
        listeners = s.listeners;
    }
    for (auto& [id, fn] : listeners) fn(line);
}

std::vector<std::string> Log::Recent(size_t count) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Asking for more lines than are held gives all of them.
    size_t n = std::min(count, s.recent.size());
    return {s.recent.end() - static_cast<std::ptrdiff_t>(n), s.recent.end()};
}

void Log::ClearRecent() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.recent.clear();
}

void Log::OpenFile(const std::string& path) {
    std::string failure;
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (s.file) std::fclose(s.file);
        s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
        // The reason is just noted here, since Warning goes through Write, which locks the same
        // mutex.
        if (!path.empty() && !s.file) failure = std::strerror(errno);
    }
    // The run goes on without the file; the lines still reach standard error.
    if (!failure.empty()) Warning("cannot write the log file " + path + ": " + failure);
}

void Log::SetEcho(bool toStandardError) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = toStandardError;
}

int Log::AddListener(Listener listener) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextListener++;
    s.listeners[id] = std::move(listener);
    return id;
}

void Log::RemoveListener(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

}  // namespace engine
