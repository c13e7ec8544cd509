// The console's command table: splitting a line into words and answering one JSON object.
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/console.h"

using engine::Console;

namespace {

// The cases first check how a line is split into words, with quotes and escapes, and then what
// executing a whole line answers. Execute takes the first word as the command and hands the rest
// to its handler; the returned fields are merged behind an "ok" flag, and an exception becomes an
// error answer. The handlers used here are registered once for the suite, each standing for one
// outcome: fields, an exception or no result.
struct SplitCase {
    const char* line;
    std::vector<std::string> words;
};

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, GroupsQuotedWords) {
    EXPECT_EQ(Console::Split(GetParam().line), GetParam().words);
}

// Quotes keep spaces inside a word and let an empty word exist. Within them a backslash escapes a
// quote or another backslash. Tabs and a trailing carriage return count as space, so lines with
// Windows endings work.
INSTANTIATE_TEST_SUITE_P(Console, Splitting,
                         ::testing::Values(SplitCase{"get G.O.Settings.speedMod",
                                                     {"get", "G.O.Settings.speedMod"}},
                                           SplitCase{"  find   tag:Car\t", {"find", "tag:Car"}},
                                           SplitCase{R"(find "Traffic Light")", {"find", "Traffic Light"}},
                                           SplitCase{R"(set X.y "")", {"set", "X.y", ""}},
                                           SplitCase{R"(set X.y "say \"hi\"")", {"set", "X.y", "say \"hi\""}},
                                           SplitCase{R"(call A.B "a\\b")", {"call", "A.B", "a\\b"}},
                                           SplitCase{"scene\r", {"scene"}}, SplitCase{"", {}}));

class ConsoleAnswers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        Console::Register("core-echo", "core-echo WORD",
                          [](const std::vector<std::string>& a) -> engine::json {
                              // The arguments don't include the command's own name, so one word
                              // after it means a size of 1.
                              if (a.size() != 1) throw engine::ConsoleError("usage: core-echo WORD");
                              return {{"word", a[0]}, {"count", 1}};
                          });
        // Throws a plain standard exception, to show that handlers need not use ConsoleError for
        // their message to reach the answer.
        Console::Register("core-fail", "core-fail", [](const std::vector<std::string>&) -> engine::json {
            throw std::runtime_error("it broke");
        });
        Console::Register("core-none", "core-none",
                          [](const std::vector<std::string>&) -> engine::json { return nullptr; });
    }
};

TEST_F(ConsoleAnswers, AnswerOneObjectWithOkFirst) {
    // The dumped text is compared, so the order of the keys matters as well as their values.
    EXPECT_EQ(Console::Execute(R"(core-echo "two words")").dump(),
              R"({"ok":true,"word":"two words","count":1})");
    // A null result adds no fields, and the answer is the bare flag.
    EXPECT_EQ(Console::Execute("core-none").dump(), R"({"ok":true})");
}

TEST_F(ConsoleAnswers, ErrorsAnswerOkFalseWithTheReason) {
    EXPECT_EQ(Console::Execute("core-echo").dump(), R"({"ok":false,"error":"usage: core-echo WORD"})");
    EXPECT_EQ(Console::Execute("core-fail").dump(), R"({"ok":false,"error":"it broke"})");
    EXPECT_EQ(Console::Execute("no-such-command x").dump(),
              R"({"ok":false,"error":"unknown command 'no-such-command'"})");
    // The fault lies in the splitting, so the handler isn't reached even though the command
    // exists.
    EXPECT_EQ(Console::Execute(R"(core-echo "open)").dump(), R"({"ok":false,"error":"unterminated quote"})");
}

TEST_F(ConsoleAnswers, BlankLinesAndCommentsAnswerNothing) {
    EXPECT_TRUE(Console::Execute("").is_null());
    EXPECT_TRUE(Console::Execute("   ").is_null());
    EXPECT_TRUE(Console::Execute("# a note").is_null());
    // No space is needed after the mark, and a known command behind it isn't run.
    EXPECT_TRUE(Console::Execute("#core-echo x").is_null());
}

}  // namespace
