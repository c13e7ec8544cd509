// The game started headless in an empty data folder: the profile it leaves in the progress
// database, and its registration with a game server on the loopback interface.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "tests/career/career_fixture.h"
#include "tests/content/content_db.h"

namespace {

// Runs the game to its end and returns what it printed; stderr and the exit status are dropped,
// and a failed popen gives an empty string. The script passes through printf inside single quotes,
// which turns each backslash-n into a line break, so it must hold no single quote or percent sign.
// The folder is not quoted and must hold no spaces.
std::string RunGame(const std::string& script, const std::string& dataDir, const std::string& serverBase) {
    std::string cmd = "printf '" + script +
                      "' | " ROADWATCH_BINARY " --headless --script - --seed 3 --lang English --data-dir " +
                      dataDir + " --server " + serverBase + " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}

TEST(HeadlessStart, LeavesANewProfileAndRegistersWithTheServer) {
    careertest::GatewayServer server;
    // The data field is itself JSON packed in a string, hence the escaped quotes. The replies must
    // be set before RunGame, which blocks until the game quits.
    server.Reply("registerUser", 200, R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":42}"})");
    server.Reply("getUserData", 200, R"({"result":1,"data":"{\"action\":\"getUserData\"}"})");
    auto dir = std::filesystem::temp_directory_path() / ("rw-career-start-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);

    // The first wait gives the registration time to finish before the id is read, and the second
    // lets the server exchange run before quit.
    std::string out = RunGame("wait 2\\nvar id\\ncall G.O.PlayerData.UpdateServerData\\nwait 2\\nquit\\n",
                              dir.string(), server.base());
    EXPECT_NE(out.find(R"("name":"id","number":42)"), std::string::npos) << out;

    auto requests = server.requests();
    ASSERT_GE(requests.size(), 2u) << out;
    EXPECT_EQ(requests[0].at(0), (std::pair<std::string, std::string>{"action", "registerUser"}));
    EXPECT_EQ(requests[1].at(0), (std::pair<std::string, std::string>{"action", "getUserData"}));
    // The id the server handed out in its first reply comes back in the second request.
    EXPECT_EQ(requests[1].at(1), (std::pair<std::string, std::string>{"id", "42"}));

    content_test::ContentDb db((dir / "metrics.bytes").string());
    // Whole rows are compared, so a second car would fail as well as a wrong level.
    EXPECT_EQ(
        db.Rows(
            "SELECT car_dict_id, speed_level, overtake_level, camera_level, radar_level FROM police_cars"),
        (std::vector<std::vector<std::string>>{{"10", "1", "1", "79", "59"}}));
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM suspects WHERE status = 0"), 3);
    EXPECT_EQ(db.Int("SELECT COUNT(*) FROM suspects"), 3);
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'new_level'"), 1);
    EXPECT_EQ(db.Texts("SELECT text FROM Variables WHERE name = 'username'"),
              (std::vector<std::string>{"Officer"}));
    EXPECT_EQ(db.Int("SELECT number FROM Variables WHERE name = 'id'"), 42);
    std::filesystem::remove_all(dir);
}

}  // namespace
