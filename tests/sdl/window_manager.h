// A window manager (Openbox) on a test's Xvfb, for the tests of what only a window manager does:
// frames around windows and fullscreen. Tests skip those checks where it is not installed.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace sdltest {

inline std::string FindOpenbox() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "openbox"))
            return (std::filesystem::path(dir) / "openbox").string();
    return "";
}

class WindowManager {
public:
    // Starts Openbox on `display` and waits (at most five seconds) until it has taken the screen:
    // it runs its start-up command, which leaves a file, only then.
    WindowManager(const std::string& openbox, const std::string& display) {
        ready_ = std::filesystem::temp_directory_path() /
                 ("roadwatch-wm-" + std::to_string(getpid()) + "-" + display.substr(1));
        std::filesystem::remove(ready_);
        pid_ = fork();
        if (pid_ == 0) {
            setenv("DISPLAY", display.c_str(), 1);
            std::string startup = "touch " + ready_.string();
            execl(openbox.c_str(), "openbox", "--sm-disable", "--startup", startup.c_str(),
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int i = 0; i < 500 && !std::filesystem::exists(ready_); ++i) usleep(10000);
        running_ = std::filesystem::exists(ready_);
    }
    ~WindowManager() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove(ready_, ignored);
    }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;
    bool running() const { return running_; }

private:
    pid_t pid_ = -1;
    std::filesystem::path ready_;
    bool running_ = false;
};

}  // namespace sdltest
