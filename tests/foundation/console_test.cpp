// The automation console and the command line, through the roadwatch executable.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace fs = std::filesystem;

namespace {

// Runs the built game as a separate process and checks its exit status and both output streams.
// Game passes the streams through files in a temporary folder and gathers the result in an
// Outcome. One test sends a whole console script to a single run and matches answers to commands
// by position; the others start the game with bad or informational options and look for the
// message.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// A file that cannot be opened gives an empty string, so a missing output shows up as a failed
// comparison.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Nothing is special to the shell inside single quotes except the quote itself. That one is
// written by closing the string, adding an escaped quote and opening it again: it's becomes
// 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

class Executable : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/rw-console-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // The overload with an error code does not throw when the clean-up fails.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // Runs the game with `args` and `input` on standard input.
    Outcome Game(const std::vector<std::string>& args, const std::string& input = "") {
        // The temporary stream is closed at the end of this statement, so the input is complete
        // before the shell opens the file.
        std::ofstream(dir_ / "in.txt") << input;
        // A game that hangs fails the test instead of stopping the whole run.
        std::string cmd = "timeout 120 " + Quote(ROADWATCH_BINARY);
        for (auto& a : args) cmd += " " + Quote(a);
        cmd += " < " + Quote((dir_ / "in.txt").string()) + " > " + Quote((dir_ / "out.txt").string()) +
               " 2> " + Quote((dir_ / "err.txt").string());
        int rc = std::system(cmd.c_str());
        Outcome r;
        // When the time limit strikes, `timeout` exits with 124, which no test expects. The -1 is
        // kept for a shell that was ended by a signal.
        r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
        r.out = Slurp(dir_ / "out.txt");
        r.err = Slurp(dir_ / "err.txt");
        return r;
    }
    // The "-" takes the script from standard input, which Game fills from `input`. The data folder
    // lies inside the temporary one, so each test starts with its own and can read the log from
    // it.
    std::vector<std::string> Headless() {
        return {"--headless", "--script", "-", "--seed", "7", "--data-dir", (dir_ / "data").string()};
    }
    fs::path dir_;
};

// A final newline adds no empty line: "a\nb\n" gives two entries. An empty line in the middle is
// kept and would count as an answer.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

struct Exchange {
    const char* command;
    const char* answer;  // the whole answer, or a part of it when `exact` is false
    bool exact;
};

TEST_F(Executable, TheConsoleAnswersEveryCommandAndGoesOnAfterErrors) {
    // All rows run in one process, so their order matters. Load makes the loader busy until "step
    // 1" has played its 60 frames. The values set near the top, 7.5 and [1,2], are read again
    // after the rejected commands to show that these changed nothing; [3,[]] fails on its second
    // element and must not leave the 3 behind.
    const std::vector<Exchange> script = {
        {"scene", R"({"ok":true,"active":"Profile","loaded":["Profile"])", false},
        {"find Global",
         R"({"ok":true,"objects":[{"path":"Global","name":"Global","tag":"Untagged","active":true}]})", true},
        {"find Global/SceneLoader", R"("objects":[{"path":"Global/SceneLoader","name":"SceneLoader")", false},
        {"find tag:Untagged",
         R"({"path":"Global/EventsServer","name":"EventsServer","tag":"Untagged","active":true})", false},
        {"find tag:NoSuchTag", R"({"ok":true,"objects":[]})", true},
        {"find type:SceneLoader",
         R"({"ok":true,"objects":[{"path":"Global/SceneLoader","name":"SceneLoader","tag":"Untagged","active":true}]})",
         true},
        {"get Global/SceneLoader.SceneLoader.loadingSceneName", R"({"ok":true,"value":"LoadingScene"})",
         true},
        {"set Global/SceneLoader.SceneLoader.delayBeforHideLoadingScene 0.5", R"({"ok":true,"value":0.5})",
         true},
        {"get G.O.Settings.speedMod", R"({"ok":true,"value":6.0})", true},
        {"set G.O.Settings.speedMod 7.5", R"({"ok":true,"value":7.5})", true},
        {"set G.O.Settings.overtakeProhibited [1,2]", R"({"ok":true,"value":[1,2]})", true},
        {"call G.O.SceneLoader.Load \"Profile\"", R"({"ok":true,"result":null})", true},
        {"get G.O.SceneLoader.busy", R"({"ok":true,"value":true})", true},
        {"step 1", R"({"ok":true,"frames":60,)", false},
        {"get G.O.SceneLoader.busy", R"({"ok":true,"value":false})", true},
        {"scene", R"({"ok":true,"active":"Profile","loaded":["Profile"])", false},
        {"log 2", R"("<b>SceneLoader</b>: Loading completed")", false},
        // Bad commands and arguments answer an error and change nothing.
        {"bogus now", R"({"ok":false,"error":"unknown command 'bogus'"})", true},
        {"set G.O.Settings.speedMod abc", R"({"ok":false,"error":"Settings.speedMod: expected a number"})",
         true},
        {"set G.O.Settings.overtakeProhibited [3,[]]",
         R"({"ok":false,"error":"Settings.overtakeProhibited: expected a number"})", true},
        {"set G.O.Settings.chaseAddTilesNumber 1e20", R"(out of range)", false},
        {"get G.O.Settings.overtakeProhibited", R"({"ok":true,"value":[1,2]})", true},
        {"get G.O.Settings.speedMod", R"({"ok":true,"value":7.5})", true},
        {"get G.O.Nothing.x", R"({"ok":false,"error":"no service G.O.Nothing"})", true},
        {"get Nowhere.Thing.field", R"({"ok":false,"error":"no object 'Nowhere'"})", true},
        {"get Global.Settings.noSuchField", R"({"ok":false,"error":"no field 'noSuchField' in Settings"})",
         true},
        {"call G.O.SceneLoader.Load", R"({"ok":false,"error":"expected 1 arguments"})", true},
        {"step -1", R"({"ok":false,"error":"SECONDS must not be negative"})", true},
        {"frames 1e12", R"({"ok":false,)", false},
        {"log many", R"({"ok":false,"error":"N must be a number, got 'many'"})", true},
        {"find", R"({"ok":false,"error":"usage: find NAME | tag:TAG | type:COMPONENT"})", true},
        {"get G.O.Settings.speedMod", R"({"ok":true,"value":7.5})", true},
        {"quit", R"({"ok":true})", true},
    };
    // These two lines must produce no output, or each later answer would be compared with the
    // wrong command.
    std::string input = "# comments and blank lines get no answer\n\n";
    for (auto& e : script) input += std::string(e.command) + "\n";
    // If this ran, there would be one answer more than there are commands and the count below
    // would fail.
    input += "scene\n";  // after quit: not run

    Outcome r = Game(Headless(), input);
    EXPECT_EQ(r.status, 0) << r.err;
    auto answers = Lines(r.out);
    // Stops the test on a mismatch, since the loops below use the script's index on `answers`.
    ASSERT_EQ(answers.size(), script.size()) << r.out;
    for (size_t i = 0; i < script.size(); ++i) {
        if (script[i].exact)
            EXPECT_EQ(answers[i], script[i].answer) << script[i].command;
        else
            EXPECT_NE(answers[i].find(script[i].answer), std::string::npos) << script[i].command << "\n"
                                                                            << answers[i];
    }
    // The log goes to standard error and to a file in the data folder.
    EXPECT_NE(r.err.find("SETTINGS APPLIED"), std::string::npos);
    EXPECT_NE(Slurp(dir_ / "data" / "roadwatch.log").find("SETTINGS APPLIED\n"), std::string::npos);
    // The hub's object is kept across every change of scene.
    for (size_t i = 0; i < script.size(); ++i) {
        // Both "scene" rows are checked, one before the Load call and one after it. An answer
        // without "kept" falls back to an empty list and so fails as well.
        if (std::string(script[i].command) != "scene") continue;
        auto kept = engine::json::parse(answers[i]).value("kept", engine::json::array());
        EXPECT_NE(std::find(kept.begin(), kept.end(), "Global"), kept.end()) << answers[i];
    }
}

struct CommandLine {
    std::vector<std::string> args;
    int status;
    const char* text;  // expected on standard error for a failure, on standard output otherwise
};

// Joins the process fixture with a parameter, so every command line gets a fresh temporary folder
// and its own run.
class CommandLines : public Executable, public ::testing::WithParamInterface<CommandLine> {};

TEST_P(CommandLines, ExitWithTheRightStatusAndSayWhy) {
    const CommandLine c = GetParam();
    Outcome r = Game(c.args);
    std::string args;
    // Joined only to label a failure with the command line that caused it.
    for (auto& a : c.args) args += a + " ";
    EXPECT_EQ(r.status, c.status) << args << "\n" << r.err;
    const std::string& where = c.status == 0 ? r.out : r.err;
    EXPECT_NE(where.find(c.text), std::string::npos) << args << "\nout: " << r.out << "\nerr: " << r.err;
    if (c.status != 0) {
        // A refused command line must leave standard output empty, so whoever reads answers from
        // there never gets an error text instead.
        EXPECT_TRUE(r.out.empty()) << args << r.out;
    }
}

// Status 2 stands for a refused command line and 0 for one that was carried out. Several rows
// differ in one detail: "12x" shows that a number with trailing characters is refused, "--seed"
// alone that a missing value has its own message, and the two "--shifts" rows separate a count out
// of range from the option used without "--autoplay".
INSTANTIATE_TEST_SUITE_P(
    Options, CommandLines,
    ::testing::Values(
        CommandLine{{"--headless", "--bogus"}, 2, "roadwatch: unknown option '--bogus'"},
        CommandLine{{"--headless", "--seed", "abc"}, 2, "--seed needs a non-negative integer, got 'abc'"},
        CommandLine{{"--headless", "--seed", "-3"}, 2, "--seed needs a non-negative integer, got '-3'"},
        CommandLine{{"--headless", "--seed", "12x"}, 2, "--seed needs a non-negative integer"},
        CommandLine{{"--headless", "--seed"}, 2, "option --seed needs a value"},
        CommandLine{{"--headless", "--script", "/nonexistent/script.txt"}, 2, "cannot read script"},
        CommandLine{{"--headless", "--lang", "Klingon"}, 2, "--lang needs a language name or code"},
        CommandLine{{"--headless", "--screenshot", "out.png"}, 2, "--screenshot needs the window"},
        CommandLine{{"--headless", "--scene", "../secret"}, 2, "--scene needs a scene name"},
        CommandLine{{"--headless", "--autoplay", "--shifts", "0"}, 2, "--shifts needs a number of shifts from 1 to 1000"},
        CommandLine{{"--headless", "--shifts", "2"}, 2, "--shifts is for --autoplay"},
        CommandLine{{"--help"}, 0, "Usage: roadwatch"}, CommandLine{{"--version"}, 0, "roadwatch 1.0.0"}));

TEST_F(Executable, AnUnknownOptionAlsoPrintsTheUsage) {
    Outcome r = Game({"--frobnicate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("Usage: roadwatch"), std::string::npos) << r.err;
}

}  // namespace
