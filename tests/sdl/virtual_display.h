// An Xvfb server of a test's own, for the tests that need a display.
#pragma once

#include <errno.h>
#include <stdlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace sdltest {

// The Xvfb binary, or "" when it is not installed.
inline std::string FindXvfb() {
    for (const char* dir : {"/usr/bin", "/usr/local/bin", "/bin"})
        if (std::filesystem::exists(std::filesystem::path(dir) / "Xvfb"))
            return (std::filesystem::path(dir) / "Xvfb").string();
    return "";
}

// A running Xvfb: it picks a free display number and reports it through a pipe.
class VirtualDisplay {
public:
    // Servers started side by side by parallel tests now and then fail to start; try again.
    // `screen` is the screen's size and depth, as Xvfb's -screen option takes it.
    explicit VirtualDisplay(const std::string& xvfb, const std::string& screen = "1080x2160x24") {
        // Without a session bus, SDL's D-Bus client would fork dbus-launch from this multi-threaded
        // process, and under the sanitizers the child can deadlock on the allocator's lock. A bus
        // address that does not exist makes D-Bus fail at once instead.
        setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/roadwatch-tests-bus", 0);
        for (int attempt = 0; attempt < 3 && display_.empty(); ++attempt) {
            Stop();
            Start(xvfb, screen);
        }
    }
    ~VirtualDisplay() { Stop(); }
    const std::string& display() const { return display_; }

private:
    void Start(const std::string& xvfb, const std::string& screen) {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(fds[0]);
            std::string fd = std::to_string(fds[1]);
            // -noreset: the server would otherwise reset when its last client leaves and refuse
            // the next window opened meanwhile.
            execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
                  "tcp", "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Xvfb writes the number and a newline once it listens. Read to the newline, and go on
        // after a signal: closing the pipe early makes Xvfb fail to write and exit.
        // A server that neither reports nor exits (seen when parallel servers race for a display
        // number) is given up on after a while, so the caller can start another.
        std::string number;
        char c = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (pid_ > 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                number.clear();
                break;
            }
            pollfd p{fds[0], POLLIN, 0};
            int ready = poll(&p, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) continue;  // the deadline check ends the wait
            ssize_t n = read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0 || c == '\n') break;
            number += c;
        }
        close(fds[0]);
        if (!number.empty()) display_ = ":" + number;
    }
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace sdltest
