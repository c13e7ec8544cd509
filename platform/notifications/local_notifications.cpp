/*
 * Keeps a list of timed notifications in memory, mirrors it to a JSON file and announces those
 * whose time has come. The calls share one NotificationState, which EnsureLoaded fills from the
 * file on first use or when the data folder changes. Schedule and CancelAll change the list and
 * then call Save. A frame hook runs ShowDue, which takes due entries out, saves, and then hands
 * them to the log, the banner and the listeners; it also repeats a save that failed. There is no
 * locking, so the calls belong on one thread.
 */
#include "platform/notifications/local_notifications.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/frame_hook.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/notifications/notification_banner.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// In milliseconds this is 1e12, so adding it to the current time in Schedule stays far inside a
// long long.
constexpr double kLongestDelaySeconds = 1e9;  // about thirty years

struct NotificationState {
    bool loaded = false;
    std::string path;
    // Set when a damaged file could not be moved aside: it is then never overwritten.
    bool keepFile = false;
    // Set while the file is behind what is in memory (the disk refused the last write); the
    // file is written again at the next change or the next retry, and the trouble is said once.
    bool unsaved = false;
    // Measured on Time::unscaledTime, in seconds, unlike the due times, which are Unix
    // milliseconds.
    double retryAt = 0;
    std::vector<LocalNotification> pending;
    int nextId = 1;
    std::map<int, LocalNotifications::ShownListener> listeners;
    int nextListener = 1;
    FrameHook hook{[] { LocalNotifications::ShowDue(); }};
};

NotificationState& Notes() {
    static NotificationState s;
    return s;
}

// Due times are stored and compared across runs of the program, so they need calendar time and not
// a clock that starts with the game.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(Device::Now().time_since_epoch()).count();
}

// The keys and value types must match what FromJson demands, or the next start would treat the
// file as damaged.
json ToJson(const LocalNotification& n) {
    return {{"id", n.id},
            {"title", n.title},
            {"text", n.text},
            {"small_icon", n.smallIcon},
            {"large_icon", n.largeIcon},
            {"custom_data", n.customData},
            {"scheduled_at", n.scheduledAt},
            {"due_at", n.dueAt}};
}

// `is` is one of json's own type tests, passed as a member pointer. A missing member and one of
// the wrong type both throw. The result refers into `o`, which must outlive it.
const json& Member(const json& o, const char* name, bool (json::*is)() const noexcept) {
    auto it = o.find(name);
    if (it == o.end() || !((*it).*is)())
        throw std::runtime_error(std::string("bad or missing \"") + name + "\"");
    return *it;
}

// No field is optional: one bad entry throws, and Load then rejects the whole file.
LocalNotification FromJson(const json& o) {
    if (!o.is_object()) throw std::runtime_error("a notification is not an object");
    LocalNotification n;
    n.id = Member(o, "id", &json::is_number_integer).get<int>();
    n.title = Member(o, "title", &json::is_string).get<std::string>();
    n.text = Member(o, "text", &json::is_string).get<std::string>();
    n.smallIcon = Member(o, "small_icon", &json::is_string).get<std::string>();
    n.largeIcon = Member(o, "large_icon", &json::is_string).get<std::string>();
    n.customData = Member(o, "custom_data", &json::is_string).get<std::string>();
    n.scheduledAt = Member(o, "scheduled_at", &json::is_number_integer).get<long long>();
    n.dueAt = Member(o, "due_at", &json::is_number_integer).get<long long>();
    return n;
}

std::string Stamp() {
    std::tm t = Device::LocalTime();
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &t);
    return buf;
}

// Moves a file that cannot be read aside, so that it is kept and a fresh one can be written.
void MoveAside(NotificationState& s, const std::string& reason) {
    std::string target = s.path + ".damaged-" + Stamp();
    // A second damaged file within the same second gets "-2" at the end, the next "-3", so an
    // earlier copy is not overwritten.
    for (int i = 2; fs::exists(target); ++i)
        target = s.path + ".damaged-" + Stamp() + "-" + std::to_string(i);
    std::error_code ec;
    fs::rename(s.path, target, ec);
    if (ec) {
        // From here Save returns at once, while scheduling and showing go on from memory.
        s.keepFile = true;
        Log::Error("NOTIFICATIONS: " + s.path + " is damaged (" + reason +
                   ") and could not be moved aside (" + ec.message() +
                   "); it is left as it is and nothing is stored until the next start");
        return;
    }
    Log::Warning("NOTIFICATIONS: " + s.path + " is damaged (" + reason + "); it was moved to " + target);
}

// Resets the stored part of the state first, so a missing or damaged file leaves an empty list
// with ids starting at 1. Listeners and their ids are left alone.
void Load(NotificationState& s, const std::string& path) {
    s.loaded = true;
    s.path = path;
    s.keepFile = false;
    s.unsaved = false;
    s.pending.clear();
    s.nextId = 1;
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return MoveAside(s, "it cannot be opened");
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad()) return MoveAside(s, "it cannot be read");
    try {
        json file = json::parse(text.str());
        if (!file.is_object()) throw std::runtime_error("the top level is not an object");
        // Collected apart from the state, so an entry that throws halfway does not leave a partly
        // filled list behind.
        std::vector<LocalNotification> pending;
        for (auto& entry : Member(file, "notifications", &json::is_array)) pending.push_back(FromJson(entry));
        int next = 1;
        // The next id must lie above every waiting one, even if "next_id" is absent or too low:
        // ids 3 and 7 with a "next_id" of 5 give 8. A stored 12 would win, which keeps the ids of
        // notifications already shown from being used again.
        for (auto& n : pending) next = std::max(next, n.id + 1);
        if (auto it = file.find("next_id"); it != file.end() && it->is_number_integer())
            next = std::max(next, it->get<int>());
        s.pending = std::move(pending);
        s.nextId = next;
    } catch (const std::exception& e) {
        MoveAside(s, e.what());
    }
}

void EnsureLoaded() {
    NotificationState& s = Notes();
    std::string path = (fs::path(Device::PersistentDataPath()) / LocalNotifications::kFileName).string();
    // A changed data folder means another file: Load drops the list of the old folder and reads
    // the new one.
    if (!s.loaded || s.path != path) Load(s, path);
}

// Writes all of `bytes` to `fd`; false with errno set when the disk refuses.
bool WriteAllNotes(int fd, const std::string& bytes) {
    size_t done = 0;
    // A write may take just part of the bytes, so the loop goes on from `done`. EINTR means a
    // signal came before anything was written, and the same piece is tried again.
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Replaces the file in one step: a fresh file beside it, written and flushed to the disk, takes
// its name, and the folder's entry is flushed too. A stop at any moment leaves either the old
// file or the new one, whole. Empty when done, else why not.
std::string ReplaceNotesFile(const std::string& path, const std::string& bytes) {
    // It lies in the same folder because rename replaces a file in one step only within one file
    // system.
    const std::string temp = path + ".tmp";
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return "cannot create " + temp + ": " + std::strerror(errno);
    // The flush has to come before the rename; otherwise a power cut could leave the new name on a
    // file whose contents never reached the disk.
    bool ok = WriteAllNotes(fd, bytes) && ::fsync(fd) == 0;
    std::string failure = ok ? "" : "cannot write " + temp + ": " + std::strerror(errno);
    // Some file systems report a failed write only at close. The test of `ok` keeps an earlier
    // reason from being replaced.
    if (::close(fd) != 0 && ok) failure = "cannot write " + temp + ": " + std::strerror(errno);
    if (failure.empty() && ::rename(temp.c_str(), path.c_str()) != 0)
        failure = "cannot replace " + path + ": " + std::strerror(errno);
    if (!failure.empty()) {
        ::unlink(temp.c_str());
        return failure;
    }
    std::string folder = fs::path(path).parent_path().string();
    // A path without a folder part has an empty parent, which stands for the current folder.
    // Failures from here on are not reported, as the new file is already in place.
    int dir = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return "";
}

// Writes the whole list anew at each call. A failure does not reach the caller: it sets `unsaved`,
// and ShowDue tries again after kRetrySeconds.
void Save(NotificationState& s) {
    if (s.keepFile) return;
    json list = json::array();
    for (auto& n : s.pending) list.push_back(ToJson(n));
    json file = {{"next_id", s.nextId}, {"notifications", list}};
    std::error_code ec;
    // The error code is not looked at, since a folder that could not be made shows up as a failure
    // to create the temporary file.
    if (fs::path folder = fs::path(s.path).parent_path(); !folder.empty()) fs::create_directories(folder, ec);
    std::string failure = ReplaceNotesFile(s.path, file.dump(2) + "\n");
    if (failure.empty()) {
        if (s.unsaved) Log::Write("NOTIFICATIONS: " + s.path + " is written again");
        s.unsaved = false;
        return;
    }
    // Set on each failure, before the early return, so that repeated failures stay spaced out
    // instead of coming every frame.
    s.retryAt = Time::unscaledTime + LocalNotifications::kRetrySeconds;
    if (s.unsaved) return;  // said already
    s.unsaved = true;
    Log::Error("NOTIFICATIONS: " + failure +
               "; the notifications are kept in memory and written when the disk takes them");
}

void Ready() {
    EnsureLoaded();
    Notes().hook.Ensure();
}

}  // namespace

void LocalNotifications::Initialize() {
    Ready();
}

void LocalNotifications::CancelAll() {
    Ready();
    NotificationState& s = Notes();
    // The id counter is kept and saved with the empty list, so cancelled ids are not given out
    // again.
    s.pending.clear();
    Save(s);
}

int LocalNotifications::Schedule(const std::string& title, const std::string& text, double delaySeconds,
                                 const std::string& smallIcon, const std::string& largeIcon,
                                 const std::string& customData) {
    // Checked before the state is touched, so a refused call uses up no id. NaN and both
    // infinities fail the first test; negative delays pass and become 0 below.
    if (!std::isfinite(delaySeconds) || delaySeconds > kLongestDelaySeconds)
        throw std::invalid_argument("a notification delay must be a number of seconds up to " +
                                    std::to_string(static_cast<long long>(kLongestDelaySeconds)));
    Ready();
    NotificationState& s = Notes();
    LocalNotification n;
    n.id = s.nextId++;
    n.title = title;
    n.text = text;
    n.smallIcon = smallIcon;
    n.largeIcon = largeIcon;
    n.customData = customData;
    n.scheduledAt = NowMs();
    // 1.5 seconds adds 1500; -5 adds 0, which makes the notification due at the next ShowDue.
    n.dueAt = n.scheduledAt + std::llround(std::max(0.0, delaySeconds) * 1000);
    s.pending.push_back(n);
    Save(s);
    return n.id;
}

std::vector<LocalNotification> LocalNotifications::Pending() {
    EnsureLoaded();
    auto list = Notes().pending;
    // Sorts a copy, leaving the stored order as it was. Being stable, it keeps equal due times in
    // the order they were scheduled.
    std::stable_sort(list.begin(), list.end(), [](auto& a, auto& b) { return a.dueAt < b.dueAt; });
    return list;
}

std::string LocalNotifications::FilePath() {
    EnsureLoaded();
    return Notes().path;
}

int LocalNotifications::AddShownListener(ShownListener listener) {
    NotificationState& s = Notes();
    s.listeners[s.nextListener] = std::move(listener);
    return s.nextListener++;
}

void LocalNotifications::RemoveShownListener(int id) {
    Notes().listeners.erase(id);
}

void LocalNotifications::ShowDue() {
    NotificationState& s = Notes();
    // Does not load by itself, so after Unload nothing is shown until another call reads the file
    // again.
    if (!s.loaded) return;
    if (s.unsaved && Time::unscaledTime >= s.retryAt) Save(s);
    // Read once for both the copying and the erasing. With two readings, a notification falling
    // due in between would be erased without being shown.
    long long now = NowMs();
    std::vector<LocalNotification> due;
    for (auto& n : s.pending)
        if (n.dueAt <= now) due.push_back(n);
    if (due.empty()) return;
    std::erase_if(s.pending, [now](auto& n) { return n.dueAt <= now; });
    Save(s);  // before showing: a notification is shown once even if the program stops now
    std::stable_sort(due.begin(), due.end(), [](auto& a, auto& b) { return a.dueAt < b.dueAt; });
    for (auto& n : due) {
        Log::Write("NOTIFICATION: " + n.title + " \u2014 " + n.text);
        NotificationBanner::Show(n);
        // A copy, because a listener may add or remove listeners while the loop runs. Such a
        // change counts from the next notification on.
        auto listeners = s.listeners;
        for (auto& [id, fn] : listeners) {
            // One listener's exception must not keep the rest from being called or stop the
            // remaining notifications, which are already out of the list and the file.
            try {
                fn(n);
            } catch (const std::exception& e) {
                Log::Error(std::string("a notification listener failed: ") + e.what());
            }
        }
    }
}

// Writes nothing, so changes the disk has not taken yet are lost. Listeners stay registered, and
// the id counter is set again by the next Load.
void LocalNotifications::Unload() {
    NotificationState& s = Notes();
    s.loaded = false;
    s.pending.clear();
    s.keepFile = false;
    s.unsaved = false;
}

}  // namespace engine
