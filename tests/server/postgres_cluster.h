// A throwaway PostgreSQL cluster for the server tests: initdb in a temporary folder, the server
// listening on a socket in that folder only, one fresh database per test. PostgreSQL will not run
// as root, so under root (as in CI) the cluster belongs to the unprivileged user "nobody". The
// cluster is made on first use, stopped when the test process ends, and dies with it if the
// process is killed.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <pqxx/pqxx>
#include <string>
#include <thread>
#include <vector>

namespace servertest {

class PostgresCluster {
public:
    static PostgresCluster& Shared() {
        static PostgresCluster cluster;
        return cluster;
    }

    // Empty when the cluster runs; otherwise why it cannot.
    const std::string& unavailable() const { return unavailable_; }

    // The address of a new, empty database.
    std::string NewDatabase() {
        std::string name = "rw_test_" + std::to_string(++databases_);
        pqxx::connection admin(Url("postgres"));
        pqxx::nontransaction(admin).exec("CREATE DATABASE " + name);
        return Url(name);
    }

    std::string Url(const std::string& database) const {
        return "postgresql:///" + database + "?host=" + folder_.string() + "&user=postgres";
    }

    ~PostgresCluster() {
        if (server_ > 0) {
            ::kill(server_, SIGQUIT);  // immediate shutdown: nothing in it is kept
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
        if (!folder_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(folder_, ignored);
        }
    }

private:
    PostgresCluster() {
        std::filesystem::path bin = FindBinaries();
        if (bin.empty()) {
            unavailable_ =
                "PostgreSQL's initdb and postgres are not installed (Debian package postgresql); "
                "the PostgreSQL tests are skipped";
            return;
        }
        if (::geteuid() == 0) {
            const passwd* nobody = ::getpwnam("nobody");
            if (!nobody) {
                unavailable_ = "running as root and there is no user 'nobody' to run PostgreSQL as";
                return;
            }
            uid_ = nobody->pw_uid;
            gid_ = nobody->pw_gid;
        }
        char pattern[] = "/tmp/rw-pg-XXXXXX";
        if (!::mkdtemp(pattern)) {
            unavailable_ = "cannot make a temporary folder for PostgreSQL";
            return;
        }
        folder_ = pattern;
        if (uid_ && ::chown(pattern, *uid_, *gid_) != 0) {
            unavailable_ = "cannot give the temporary folder to 'nobody'";
            return;
        }
        const std::string log = (folder_ / "initdb.log").string();
        int rc = Wait(Spawn({(bin / "initdb").string(), "-D", (folder_ / "data").string(), "-U", "postgres",
                             "--auth=trust", "-N", "-E", "UTF8", "--locale=C"},
                            log, false));
        if (rc != 0) {
            unavailable_ = "initdb failed (exit " + std::to_string(rc) + "), see " + log;
            return;
        }
        server_ =
            Spawn({(bin / "postgres").string(), "-D", (folder_ / "data").string(), "-k", folder_.string(),
                   "-c", "listen_addresses=", "-c", "fsync=off", "-c", "max_connections=200"},
                  (folder_ / "server.log").string(), true);
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            try {
                pqxx::connection probe(Url("postgres"));
                return;  // up
            } catch (const std::exception&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            int status = 0;
            if (::waitpid(server_, &status, WNOHANG) == server_) {
                server_ = -1;
                break;
            }
        }
        unavailable_ = "the PostgreSQL server did not start, see " + (folder_ / "server.log").string();
    }

    // The folder of initdb and postgres: Debian keeps them under /usr/lib/postgresql/VERSION/bin.
    static std::filesystem::path FindBinaries() {
        std::filesystem::path best;
        int bestVersion = -1;
        std::error_code error;
        for (auto& entry : std::filesystem::directory_iterator("/usr/lib/postgresql", error)) {
            std::filesystem::path bin = entry.path() / "bin";
            int version = std::atoi(entry.path().filename().c_str());
            if (std::filesystem::exists(bin / "initdb") && std::filesystem::exists(bin / "postgres") &&
                version > bestVersion) {
                best = bin;
                bestVersion = version;
            }
        }
        return best;
    }

    // Starts `argv` as the cluster's user in the cluster's folder, output to `log`.
    pid_t Spawn(const std::vector<std::string>& argv, const std::string& log, bool dieWithUs) {
        std::vector<char*> args;  // made before fork: the child only makes system calls
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        pid_t pid = ::fork();
        if (pid != 0) return pid;
        int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (out >= 0) {
            if (uid_) (void)::fchown(out, *uid_, *gid_);
            ::dup2(out, 1);
            ::dup2(out, 2);
            ::close(out);
        }
        if (uid_ && (::setgroups(0, nullptr) != 0 || ::setgid(*gid_) != 0 || ::setuid(*uid_) != 0))
            ::_exit(126);
        if (dieWithUs) ::prctl(PR_SET_PDEATHSIG, SIGQUIT);  // after setuid, which would clear it
        if (::chdir(folder_.c_str()) != 0) ::_exit(126);
        ::execv(args[0], args.data());
        ::_exit(127);
    }

    static int Wait(pid_t pid) {
        int status = 0;
        if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    std::string unavailable_;
    std::filesystem::path folder_;
    std::optional<uid_t> uid_;
    std::optional<gid_t> gid_;
    pid_t server_ = -1;
    int databases_ = 0;
};

}  // namespace servertest
