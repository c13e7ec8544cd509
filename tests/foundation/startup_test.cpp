// Start-up through the executable: the hub survives and "Profile" becomes active.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {
// Pipes a console script into the real executable, run headless with a fixed seed, and returns
// what it prints for the test to search; if the process cannot be started the text is empty and
// the checks fail.
std::string RunConsole(const std::string& script, const std::string& dataDir) {
    std::string cmd = "printf '" + script +
                      "' | " ROADWATCH_BINARY " --headless --script - --seed 1 --data-dir " + dataDir +
                      " 2>/dev/null";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    char buf[4096];
    while (p && fgets(buf, sizeof buf, p)) out += buf;
    if (p) pclose(p);
    return out;
}
}  // namespace

TEST(Startup, ProfileIsActiveAndHubSurvives) {
    auto dir = std::filesystem::temp_directory_path() / "rw-startup-test";
    // Clears what an earlier run left, so the game starts without saved data.
    std::filesystem::remove_all(dir);
    std::string out = RunConsole("scene\\nfind Global\\n", dir.string());
    EXPECT_NE(out.find(R"({"ok":true,"active":"Profile","loaded":["Profile"]})"), std::string::npos) << out;
    EXPECT_NE(out.find(R"("path":"Global")"), std::string::npos) << out;
}
