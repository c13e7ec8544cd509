// roadwatch-datac, run as the build runs it: typed CSV folders in, SQLite out, clear errors for bad input.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/content/content_db.h"

namespace content_test {
namespace {

namespace fs = std::filesystem;

// Runs the roadwatch-datac program as a child process and judges it from outside, by its exit
// code, its printed text and the database it leaves. The fixture gives each test a fresh temporary
// folder with a csv subfolder: a test writes files there, Compile runs the tool on them, and
// ContentDb reads the resulting out.db. The tests expect exit code 0 for success, 1 for rejected
// input and 2 for wrong arguments.
struct ToolRun {
    int exitCode = -1;
    std::string output;
};

ToolRun RunDatac(const std::string& arguments) {
    ToolRun run;
    // The command goes through a shell, so paths are put in single quotes to survive spaces. Error
    // output is merged into normal output because popen captures only the latter, and the message
    // checks need both.
    std::string command = std::string("'") + ROADWATCH_DATAC_BINARY + "' " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe)) run.output += buffer;
    int status = pclose(pipe);
    // WEXITSTATUS means something only after a normal exit. A tool killed by a signal gives -1,
    // the same value as a pipe that did not open, so neither can pass for an expected code.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class ContentCompiler : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "datac-test-XXXXXX").string();
        // mkdtemp replaces the X letters in place, so afterwards pattern holds the path of the
        // folder it created.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        fs::create_directory(root_ / "csv");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Binary mode keeps the bytes exactly as given, including "\r\n" and the byte order mark.
    // Writing the same name again replaces the earlier content, which the tests with several
    // compiles rely on.
    void WriteCsv(const std::string& name, const std::string& content) {
        std::ofstream(root_ / "csv" / name, std::ios::binary) << content;
    }
    std::string Folder() const { return "'" + (root_ / "csv").string() + "'"; }
    std::string Output() const { return (root_ / "out.db").string(); }
    ToolRun Compile() { return RunDatac(Folder() + " '" + Output() + "'"); }

    fs::path root_;
};

// One file gathers the accepted forms: a byte order mark, CRLF line ends, doubled quotes, an empty
// text, a blank line that yields no row, a line break inside quotes, an exponent and the largest
// 32-bit integer.
TEST_F(ContentCompiler, WritesTypedTablesWithQuotedTexts) {
    WriteCsv("things.csv",
             "\xEF\xBB\xBFid:integer,name:varchar,price:float,count:integer\r\n"
             "1,\"comma, and \"\"quotes\"\"\",1.5,-3\r\n"
             "2,,0,0\r\n"
             "\r\n"
             "3,\"two\nlines\",-2e3,2147483647\r\n");
    WriteCsv("other.csv", "id:integer\n7\n");
    WriteCsv("notes.txt", "not a table");
    ToolRun run = Compile();
    ASSERT_EQ(run.exitCode, 0) << run.output;

    ContentDb db(Output());
    // notes.txt lies in the same folder but must not become a table.
    EXPECT_EQ(db.TableNames(), (std::vector<std::string>{"other", "things"}));
    EXPECT_EQ(db.Columns("things"),
              (std::vector<std::string>{"id:integer", "name:varchar", "price:float", "count:integer"}));
    // Rows returns every value as text, so typeof is selected beside the values to show how they
    // are stored. It also tells the empty name of row 2, stored as text, from a NULL, which Rows
    // would show the same way.
    EXPECT_EQ(db.Rows("SELECT id, name, typeof(name), price, typeof(price), count, typeof(count) FROM things "
                      "ORDER BY id"),
              (std::vector<std::vector<std::string>>{
                  {"1", "comma, and \"quotes\"", "text", "1.5", "real", "-3", "integer"},
                  {"2", "", "text", "0.0", "real", "0", "integer"},
                  {"3", "two\nlines", "text", "-2000.0", "real", "2147483647", "integer"}}));
    // Index 5 of a table_info row is the column's position in the primary key, counted from 1, and
    // 0 for a column outside it.
    EXPECT_EQ(db.Rows("PRAGMA table_info(things)")[0][5], "1") << "id is the primary key";
}

// One rejected input: a label for the test output, the whole CSV text, the line the tool must name
// and a part of the message it must print.
struct BadCsv {
    const char* what;
    const char* content;
    int line;
    const char* message;
};

const BadCsv kBadCsvs[] = {
    {"wrong column count", "id:integer,name:varchar\n1,a\n2,b,c\n", 3, "expected 2 fields, found 3"},
    {"count after a two-line field", "id:integer,s:varchar\n1,\"a\nb\"\n2,x,y\n", 4,
     "expected 2 fields, found 3"},
    {"text in an integer column", "id:integer,n:integer\n1,2\n2,x\n", 3, "needs an integer, got 'x'"},
    {"empty integer", "id:integer,n:integer\n1,\n", 2, "needs an integer"},
    {"text in a float column", "id:integer,p:float\n1,1.5\n2,1.5kg\n", 3, "needs a number, got '1.5kg'"},
    {"integer beyond 32 bits", "id:integer,n:integer\n1,3000000000\n", 2, "does not fit a 32-bit integer"},
    {"duplicate id", "id:integer\n1\n2\n1\n", 4, "duplicate id 1 (first used on line 2)"},
    {"unterminated quote", "id:integer,s:varchar\n1,\"abc\n2,x\n", 2, "unterminated quoted field"},
    {"quote inside a field", "id:integer,s:varchar\n1,ab\"c\n", 2, "quote inside an unquoted field"},
    {"text after a closing quote", "id:integer,s:varchar\n1,\"ab\"c\n", 2, "text after the closing quote"},
    {"unknown column type", "id:integer,s:text\n", 1, "unknown type 'text'"},
    {"column without type", "id:integer,s\n", 1, "has no type"},
    {"id not first", "name:varchar,id:integer\n", 1, "the first column must be id:integer"},
    {"column twice", "id:integer,a:integer,A:varchar\n", 1, "appears twice"},
    {"column name with SQL in it", "id:integer,\"x\"\"); DROP TABLE t; --:varchar\"\n", 1,
     "not a plain identifier"},
    {"empty file", "", 1, "no header line"},
    {"text not in UTF-8", "id:integer,s:varchar\n1,\xCF\xF0\xE0\xE2\xE0\n", 2, "is not valid UTF-8"},
};

TEST_F(ContentCompiler, BadCsvNamesFileAndLine) {
    for (const BadCsv& bad : kBadCsvs) {
        WriteCsv("t.csv", bad.content);
        ToolRun run = Compile();
        EXPECT_EQ(run.exitCode, 1) << bad.what;
        std::string where = "t.csv:" + std::to_string(bad.line) + ": ";
        EXPECT_NE(run.output.find(where), std::string::npos) << bad.what << ": " << run.output;
        EXPECT_NE(run.output.find(bad.message), std::string::npos) << bad.what << ": " << run.output;
        // No case here compiles successfully, so an output file at this point could only come from
        // a rejected input.
        EXPECT_FALSE(fs::exists(Output())) << bad.what;
    }
}

TEST_F(ContentCompiler, FailedCompileKeepsThePreviousDatabase) {
    WriteCsv("t.csv", "id:integer,n:integer\n1,10\n");
    ASSERT_EQ(Compile().exitCode, 0);
    WriteCsv("t.csv", "id:integer,n:integer\n1,20\n2,oops\n");
    EXPECT_EQ(Compile().exitCode, 1);
    // The rejected file has a good row with 20 before its bad one, so reading 10 shows that not
    // even the valid part reached the database. The temporary ContentDb closes at the end of the
    // statement, before the next compile replaces the file.
    EXPECT_EQ(ContentDb(Output()).Ints("SELECT n FROM t"), std::vector<int64_t>{10});
    WriteCsv("t.csv", "id:integer,n:integer\n1,30\n");
    ASSERT_EQ(Compile().exitCode, 0);
    EXPECT_EQ(ContentDb(Output()).Ints("SELECT n FROM t"), std::vector<int64_t>{30});
    // After a failed and a successful run, no working file may remain beside the input folder and
    // the database.
    for (const auto& entry : fs::directory_iterator(root_)) {
        EXPECT_TRUE(entry.path().filename() == "out.db" || entry.path().filename() == "csv") << entry.path();
    }
}

TEST_F(ContentCompiler, TableNamesComeFromPlainFileNames) {
    WriteCsv("bad name.csv", "id:integer\n1\n");
    ToolRun run = Compile();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("bad name.csv: table name 'bad name' is not a plain identifier"),
              std::string::npos)
        << run.output;
}

TEST_F(ContentCompiler, EmptyTemplateIsAValidDatabaseWithoutTables) {
    ASSERT_EQ(RunDatac("--empty '" + Output() + "'").exitCode, 0);
    std::ifstream file(Output(), std::ios::binary);
    // The 16-byte SQLite header ends in a zero byte, so the expected string is built with an
    // explicit length; without it the last byte would be dropped and the comparison would fail.
    std::string header(16, '\0');
    file.read(header.data(), 16);
    EXPECT_EQ(header, std::string("SQLite format 3\0", 16));
    EXPECT_TRUE(ContentDb(Output()).TableNames().empty());
}

TEST_F(ContentCompiler, WrongArgumentsPrintUsage) {
    ToolRun run = RunDatac("");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.output.find("usage: roadwatch-datac"), std::string::npos);
    ToolRun missing = RunDatac("'" + (root_ / "nowhere").string() + "' '" + Output() + "'");
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.output.find("not a folder"), std::string::npos) << missing.output;
}

}  // namespace
}  // namespace content_test
