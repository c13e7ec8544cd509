/*
 * Answers questions about the machine and the user from environment variables, the data folder and
 * the system clock, with values set by a caller taking precedence. Such overrides last until
 * cleared: an empty string clears the language or the folder, and UnpinNow clears the time. The
 * identifier is read from the data folder and so follows a change of path.
 */
#include "platform/device.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <thread>

#include "platform/log.h"

namespace engine {
namespace fs = std::filesystem;

int Device::refreshRate_ = 60;
int Device::vibrations_ = 0;
std::vector<std::string> Device::openedUrls_;
std::function<void(const std::string&)> Device::opener_;

namespace {
std::string& LanguageOverride() {
    static std::string s;
    return s;
}
std::string& DataPath() {
    static std::string s;
    return s;
}
// Optional, so that every time point, the epoch included, can be pinned; no value means the real
// clock.
std::optional<std::chrono::system_clock::time_point>& PinnedNow() {
    static std::optional<std::chrono::system_clock::time_point> t;
    return t;
}
}  // namespace

std::string Device::Language() {
    if (!LanguageOverride().empty()) return LanguageOverride();
    // Unset, empty and neutral values are passed over, so LC_ALL=C with LANG=ja_JP.UTF-8 still
    // takes the language from LANG.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v && !IsNeutralLocale(v)) return LanguageNameFromTag(v);
    }
    return "English";
}

void Device::OverrideLanguage(const std::string& name) {
    LanguageOverride() = name;
}

std::string Device::UniqueIdentifier() {
    static std::string cached;
    static std::string cachedFor;
    const std::string& dir = PersistentDataPath();
    // The cached value counts only for the folder it came from; after a change of folder the
    // identifier there is read or created.
    if (!cached.empty() && cachedFor == dir) return cached;
    fs::path file = fs::path(dir) / "device_id";
    std::ifstream in(file);
    std::string id;
    // A missing file, or a first word that is not 40 characters long, leads to a new identifier,
    // which replaces the file's content.
    if (in >> id && id.size() == 40) {
        cached = id;
    } else {
        std::random_device rd;
        static const char* hex = "0123456789abcdef";
        id.clear();
        for (int i = 0; i < 40; ++i) id += hex[rd() % 16];
        std::ofstream(file) << id << "\n";
        cached = id;
    }
    cachedFor = dir;
    return cached;
}

std::string Device::ApplicationVersion() {
#ifdef ROADWATCH_VERSION
    return ROADWATCH_VERSION;
#else
    return "1.0.0";
#endif
}

void Device::Vibrate() {
    ++vibrations_;
}

const std::string& Device::PersistentDataPath() {
    std::string& p = DataPath();
    // Worked out once and then kept, so later changes to the environment have no effect until the
    // path is cleared. A variable that is set but empty counts as unset.
    if (p.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        if (xdg && *xdg)
            p = (fs::path(xdg) / "roadwatch").string();
        else if (home && *home)
            p = (fs::path(home) / ".local/share/roadwatch").string();
        else
            p = (fs::temp_directory_path() / "roadwatch").string();
        // With an error_code, create_directories reports failure without throwing; the path is
        // returned either way.
        std::error_code ec;
        fs::create_directories(p, ec);
    }
    return p;
}

void Device::SetPersistentDataPath(const std::string& path) {
    if (path.empty()) {
        DataPath().clear();  // back to the XDG data folder
        return;
    }
    std::error_code ec;
    fs::create_directories(path, ec);
    // Made absolute now, so a later change of working directory does not move the folder.
    DataPath() = fs::absolute(path).lexically_normal().string();
    // lexically_normal keeps a trailing slash; dropping it turns /tmp/saves/ into /tmp/saves, so
    // both spellings compare equal in UniqueIdentifier.
    if (!DataPath().empty() && DataPath().back() == '/') DataPath().pop_back();
}

void Device::OpenURL(const std::string& url) {
    // Recorded before the opener runs, so OpenedURLs lists the address even when no opener is
    // installed.
    openedUrls_.push_back(url);
    Log::Write("OPEN URL: " + url);
    if (opener_) opener_(url);
}

bool Device::OpenInBrowser(const std::string& url) {
    // rfind from position 0 can match only at the start, which makes it a prefix test. It is
    // case-sensitive, so an upper-case scheme is refused.
    bool web = url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0;
    if (!web || url.find_first_of(" \t\r\n") != std::string::npos) {
        Log::Warning("not opened: only http and https addresses are handed to the browser: '" + url + "'");
        return false;
    }
    std::string program = "xdg-open";
    // The list must end with a null pointer. Its entries point into `program` and `url`, which
    // both outlive the spawn call.
    std::vector<char*> argv = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns the error number directly, so strerror gets `err` and not errno.
    // Success means the helper was started, not that a page opened.
    if (int err = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ); err != 0) {
        Log::Warning("cannot start xdg-open for '" + url + "': " + std::strerror(err));
        return false;
    }
    // Reap the helper when it ends so that it leaves no zombie behind.
    std::thread([pid] { waitpid(pid, nullptr, 0); }).detach();
    return true;
}

std::chrono::system_clock::time_point Device::Now() {
    return PinnedNow() ? *PinnedNow() : std::chrono::system_clock::now();
}

void Device::PinNow(std::chrono::system_clock::time_point t) {
    PinnedNow() = t;
}
void Device::UnpinNow() {
    PinnedNow().reset();
}

std::tm Device::LocalTime() {
    std::time_t t = std::chrono::system_clock::to_time_t(Now());
    // localtime_r fills this local struct, where localtime would use a buffer shared by the whole
    // process.
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

}  // namespace engine
