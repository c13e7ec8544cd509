// A conversation with the built game: the headless console started on a pipe, one command sent
// and its answer read back before the next is chosen, so a test can play as a player does,
// looking at the screen before each tap. The game runs with a seed in a fresh data folder.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/json.h"

namespace gamescript {

class GameSession {
public:
    struct Options {
        int seed = 7;
        std::string lang = "English";
        int answerTimeoutSeconds = 60;  // a command without an answer for this long ends the game
    };

    explicit GameSession(const Options& options) : options_(options) {
        char pattern[] = "/tmp/rw-session-XXXXXX";
        if (!mkdtemp(pattern)) return;
        dir_ = pattern;
        int toGame[2], fromGame[2];
        if (pipe2(toGame, O_CLOEXEC) != 0 || pipe2(fromGame, O_CLOEXEC) != 0) return;
        const std::string seed = std::to_string(options.seed), data = (dir_ / "data").string();
        std::vector<std::string> args = {ROADWATCH_BINARY, "--headless", "--seed", seed,    "--lang",
                                         options.lang,     "--data-dir", data,      "--script", "-"};
        // Everything the child needs is made before the fork: it only rewires and starts the game.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(toGame[0], 0);
            dup2(fromGame[1], 1);
            if (devNull >= 0) dup2(devNull, 2);
            close(toGame[1]);
            close(fromGame[0]);
            execv(argv[0], argv.data());
            _exit(127);
        }
        if (devNull >= 0) close(devNull);
        close(toGame[0]);
        close(fromGame[1]);
        in_ = toGame[1];
        out_ = fromGame[0];
        signal(SIGPIPE, SIG_IGN);
    }
    ~GameSession() {
        if (in_ >= 0) {
            Write("quit\n");
            close(in_);
        }
        if (pid_ > 0) {
            int status = 0;
            for (int i = 0; i < 100 && waitpid(pid_, &status, WNOHANG) == 0; ++i) usleep(50000);
            if (waitpid(pid_, &status, WNOHANG) == 0) {
                kill(pid_, SIGKILL);
                waitpid(pid_, &status, 0);
            }
        }
        if (out_ >= 0) close(out_);
        std::error_code ec;
        if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    }
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    bool running() const { return pid_ > 0 && !ended_; }
    // The progress database the game writes (read it once the game has ended).
    std::filesystem::path DataFile(const std::string& name) const { return dir_ / "data" / name; }

    // Sends one command and returns its answer; {"ok":false,"error":...} when the game has ended
    // or did not answer in time.
    engine::json Send(const std::string& command) {
        if (!running()) return Failure("the game is not running (before: " + command + ")");
        if (!Write(command + "\n")) return End("the game stopped reading (at: " + command + ")");
        for (;;) {
            std::string line;
            if (!ReadLine(line)) return End("no answer to: " + command);
            if (!line.empty() && line[0] == '{') return engine::json::parse(line, nullptr, false);
        }
    }
    // Sends `quit` and waits for the game to end, so its files can be read.
    void Quit() {
        if (!running()) return;
        Write("quit\n");
        close(in_);
        in_ = -1;
        int status = 0;
        waitpid(pid_, &status, 0);
        ended_ = true;
    }

private:
    static engine::json Failure(const std::string& why) { return {{"ok", false}, {"error", why}}; }
    engine::json End(const std::string& why) {
        ended_ = true;
        if (pid_ > 0) kill(pid_, SIGKILL);
        ADD_FAILURE() << why;
        return Failure(why);
    }
    bool Write(const std::string& text) {
        size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = write(in_, text.data() + done, text.size() - done);
            if (n <= 0) return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }
    bool ReadLine(std::string& line) {
        for (;;) {
            if (auto nl = buffer_.find('\n'); nl != std::string::npos) {
                line = buffer_.substr(0, nl);
                buffer_.erase(0, nl + 1);
                return true;
            }
            pollfd fd{out_, POLLIN, 0};
            if (poll(&fd, 1, options_.answerTimeoutSeconds * 1000) <= 0) return false;
            char chunk[65536];
            const ssize_t n = read(out_, chunk, sizeof chunk);
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    Options options_;
    std::filesystem::path dir_;
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool ended_ = false;
    std::string buffer_;
};

}  // namespace gamescript
