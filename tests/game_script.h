// Tests that play the built game headless on a console script: a fresh folder per test, the
// game run with a seed and a data folder there, one parsed answer per command.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace gamescript {

namespace fs = std::filesystem;

// A word for the shell, quoted so nothing in it is interpreted.
inline std::string ShellQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class GameScript : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/rw-script-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    struct Run {
        int seed = 7;
        bool freshProfile = true;  // start from an empty data folder
        std::string lang = "English";
    };

    // Runs the headless game on the commands; one parsed answer per command that answered.
    std::vector<engine::json> Play(const std::vector<std::string>& commands, const Run& run) {
        std::ofstream script(dir_ / "script.txt");
        for (const auto& c : commands) script << c << "\n";
        script.close();
        if (run.freshProfile) fs::remove_all(dir_ / "data");
        const std::string cmd = "timeout 120 " + ShellQuote(ROADWATCH_BINARY) + " --headless --seed " +
                                std::to_string(run.seed) + " --lang " + ShellQuote(run.lang) + " --data-dir " +
                                ShellQuote((dir_ / "data").string()) + " --script " +
                                ShellQuote((dir_ / "script.txt").string()) + " > " +
                                ShellQuote((dir_ / "out.txt").string()) + " 2> /dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        std::ifstream in(dir_ / "out.txt");
        std::vector<engine::json> answers;
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line[0] == '{') answers.push_back(engine::json::parse(line));
        return answers;
    }
    std::vector<engine::json> Play(const std::vector<std::string>& commands, int seed) {
        return Play(commands, Run{seed});
    }

    fs::path dir_;
};

}  // namespace gamescript
