// The game started as its own process by the start-up benchmarks: where the executable is, a
// quiet start with every standard stream on /dev/null, and the start-up line the game writes to
// its log ("Start-up: WHAT after N ms[, peak memory M MB]").
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace benchgame {

// The game beside the benchmark program in the build folder.
inline std::string GamePath() {
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "roadwatch").string();
}

// Starts the game with `args`; its pid, or -1 when it could not be started.
inline pid_t SpawnQuiet(const std::vector<std::string>& args) {
    std::string game = GamePath();
    std::vector<std::string> copy = args;
    std::vector<char*> argv{game.data()};
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, game.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    return spawned == 0 ? pid : -1;
}

struct LoggedStartup {
    double ms = -1;      // negative when the log has no such line
    double peakMB = -1;  // negative when the line gives no memory
};

// The last start-up line for `what` in the data folder's log.
inline LoggedStartup ReadLoggedStartup(const std::filesystem::path& dataDir, const std::string& what) {
    std::ifstream log(dataDir / "roadwatch.log");
    std::stringstream text;
    text << log.rdbuf();
    const std::string all = text.str();
    const std::regex line("Start-up: " + what + " after ([0-9.]+) ms(, peak memory ([0-9.]+) MB)?");
    LoggedStartup found;
    for (auto it = std::sregex_iterator(all.begin(), all.end(), line); it != std::sregex_iterator(); ++it) {
        found.ms = std::stod((*it)[1]);
        found.peakMB = (*it)[3].matched ? std::stod((*it)[3]) : -1;
    }
    return found;
}

}  // namespace benchgame
