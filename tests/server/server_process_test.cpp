// The roadwatch-server program itself: it serves with its defaults' prefix, logs one line per
// request, and on SIGTERM finishes and exits cleanly with every answered update kept.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "server/ServerCommands.h"
#include "tests/server/server_fixture.h"

namespace {

TEST(ServerProcess, ServesUntilSigtermAndKeepsEveryAnsweredUpdate) {
    servertest::TempFolder folder;
    const std::string log = (folder.path() / "server.log").string();
    int errPipe[2];
    ASSERT_EQ(::pipe(errPipe), 0);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        ::execl(ROADWATCH_SERVER_BINARY, ROADWATCH_SERVER_BINARY, "--listen", "127.0.0.1:0", "--data-dir",
                folder.path().c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(errPipe[1]);
    FILE* err = ::fdopen(errPipe[0], "r");
    ASSERT_TRUE(err);
    // "roadwatch-server: serving http://127.0.0.1:PORT/olvek/gateway.php with SQLite in DIR"
    char line[512] = {};
    ASSERT_TRUE(std::fgets(line, sizeof line, err)) << "the server said nothing";
    const std::string first = line;
    size_t colon = first.find("127.0.0.1:");
    ASSERT_NE(colon, std::string::npos) << first;
    const int port = std::atoi(first.c_str() + colon + 10);
    EXPECT_NE(first.find("/olvek/gateway.php"), std::string::npos) << first;

    httplib::Client client("127.0.0.1", port);
    auto registered = client.Post("/olvek/gateway.php", "action=registerUser&init_version=1.0.0",
                                  "application/x-www-form-urlencoded");
    ASSERT_TRUE(registered);
    engine::json inner =
        engine::json::parse(engine::json::parse(registered->body)["data"].get<std::string>());
    const int id = inner["id"];
    const std::string token = inner["token"];
    const std::string update = "action=getUserData&id=" + std::to_string(id) +
                               "&money=321&level=2&tutorial_last=1&tasks_completed=0&shifts_started=1"
                               "&chases_started=0&chases_successful=0&game_version=1.0.0%2Fru&username=Ann"
                               "&platform=Linux&lang=English&version=1.0.0&token=" +
                               token;
    auto updated = client.Post("/olvek/gateway.php", update, "application/x-www-form-urlencoded");
    ASSERT_TRUE(updated);
    EXPECT_EQ(updated->status, 200);

    ASSERT_EQ(::kill(pid, SIGTERM), 0);
    std::string rest;
    while (std::fgets(line, sizeof line, err)) rest += line;
    std::fclose(err);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << rest;
    EXPECT_NE(rest.find("POST registerUser player=" + std::to_string(id) + " result=1"), std::string::npos)
        << rest;
    EXPECT_NE(rest.find("POST getUserData player=" + std::to_string(id) + " result=1"), std::string::npos)
        << rest;
    EXPECT_NE(rest.find("roadwatch-server: stopped"), std::string::npos) << rest;
    EXPECT_EQ(rest.find(token), std::string::npos) << "the log holds no token";
    EXPECT_EQ(rest.find("Ann"), std::string::npos) << "the log holds no name";

    rwserver::ServerOptions options;
    options.dataDir = folder.path();
    auto storage = rwserver::OpenStorage(options, 1);
    auto player = storage->FindPlayer(id);
    ASSERT_TRUE(player && player->profile);
    EXPECT_EQ(player->profile->money, 321);
}

TEST(ServerProcess, ABadCommandLineEndsWithAMessageAndStatusTwo) {
    std::string command = std::string(ROADWATCH_SERVER_BINARY) + " grant 5 lots 2>&1";
    FILE* out = ::popen(command.c_str(), "r");
    ASSERT_TRUE(out);
    std::string text;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, out)) text += buffer;
    int status = ::pclose(out);
    EXPECT_EQ(WEXITSTATUS(status), 2) << text;
    EXPECT_EQ(
        text.rfind("roadwatch-server: grant's MONEY needs a number from 1 to 2147483647, not 'lots'\n", 0),
        0u)
        << text;
}

}  // namespace
