// The `Variables` store of the database manager: declarations, typed values, caching and the
// refusals.
#include <gtest/gtest.h>

#include "tests/data/DataTestSupport.h"

using datatest::MessageOf;
using datatest::Open;
using datatest::RawDb;

namespace {

// Tests in this fixture run with caching off and on, so their expectations must hold in both
// modes. The member order matters: dir has to exist before path is built from it.
class DataManagerVariables : public ::testing::TestWithParam<bool> {
protected:
    datatest::TempDir dir;
    std::string path = dir.File("metrics.bytes");
    // The initializer fields are name, number and text, so money starts as the number 100 and
    // username as the text Officer with the number 0.
    std::vector<DataVariableInitializer> declared = {{"money", 100, ""}, {"username", 0, "Officer"}};

    // Opens the file at path on each call, so a test can fill that file with raw SQL first and
    // then see what Setup makes of it.
    std::unique_ptr<DataManager> OpenMetrics() {
        return Open(path, {.nameSpace = "MetricsTypes", .caching = GetParam(), .variables = declared});
    }
};

}  // namespace

TEST_P(DataManagerVariables, DeclaredAreInsertedWithDefaultsAndUndeclaredDeleted) {
    {
        // The inner block closes the raw connection before the manager opens the same file.
        RawDb db(path);
        db.Exec(
            "CREATE TABLE Variables ( id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT, number INTEGER, text "
            "TEXT )");
        // The rows cover two cases and the declaration adds a third: money is both stored and
        // declared, old_thing is only stored, and username is only declared.
        db.Exec(
            "INSERT INTO Variables (name, number, text) VALUES ('money', 5, NULL), ('old_thing', 1, 'x')");
    }
    auto m = OpenMetrics();
    EXPECT_EQ(m->GetVariable("money").AsInt(), 5);  // a stored value is not reset to its default
    EXPECT_EQ(m->GetVariable("username").text, "Officer");
    EXPECT_EQ(m->GetVariable("username").AsInt(), 0);
    EXPECT_EQ(MessageOf<DataManagerException>([&] { m->GetVariable("old_thing"); }),
              "Variable with name 'old_thing' is not exists");
    // Two rows remain: money was kept, username was inserted and old_thing was deleted.
    EXPECT_EQ(RawDb(path).Int("SELECT count(*) FROM Variables"), 2);
}

TEST_P(DataManagerVariables, TextAndNumberAreKeptApart) {
    auto m = OpenMetrics();
    m->SetVariable("username", std::string("Bob"));
    m->SetVariable("username", 12);
    m->SetVariable("money", 42);
    // Overload rules prefer turning a string literal into bool over building a std::string, so
    // this line also checks that a literal lands in the text and leaves the number 42 alone.
    m->SetVariable("money", "note");
    EXPECT_EQ(m->GetVariable("username").text, "Bob");
    EXPECT_EQ(m->GetVariable("username").AsInt(), 12);
    EXPECT_EQ(m->GetVariable("money").text, "note");
    EXPECT_EQ(m->GetVariable("money").AsInt(), 42);
    // The stored rows agree with what the cache answers.
    auto fresh = Open(path, {.nameSpace = "MetricsTypes", .variables = declared});
    EXPECT_EQ(fresh->GetVariable("money").text, "note");
    EXPECT_EQ(fresh->GetVariable("money").AsInt(), 42);
}

TEST_P(DataManagerVariables, NumbersAreStoredAs32BitRealsAndReadBackTruncated) {
    auto m = OpenMetrics();
    struct Case {
        const char* label;
        std::function<void()> set;
        int expected;
    };
    // Conversion to int drops the fraction toward zero, so -2.9 gives -2 and not -3. 16777217 is
    // 2^24 + 1, which a 32-bit float cannot hold, so it becomes 16777216. None of these cases
    // declares v: the first SetVariable call creates it.
    const std::vector<Case> cases = {
        {"positive real", [&] { m->SetVariable("v", 2.9f); }, 2},
        {"negative real", [&] { m->SetVariable("v", -2.9); }, -2},
        {"integer beyond a float's precision", [&] { m->SetVariable("v", 16777217); }, 16777216},
        {"flag true", [&] { m->SetVariable("v", true); }, 1},
        {"flag false", [&] { m->SetVariable("v", false); }, 0},
        {"JSON number", [&] { m->SetVariable("v", engine::json(7.5)); }, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        c.set();
        EXPECT_EQ(m->GetVariable("v").AsInt(), c.expected);
        // The second manager must declare v, because opening deletes undeclared rows. Its default
        // of 0 does not replace the stored value, so the result shows what was written to the
        // file.
        EXPECT_EQ(
            Open(path, {.nameSpace = "MetricsTypes", .variables = {{"v", 0, ""}}})->GetVariable("v").AsInt(),
            c.expected);
    }
    // The last case stored 7.5. SQLite's integer affinity keeps a number with a fraction as a real
    // but turns a whole one into an integer, which is why the 3 written next reports a different
    // type.
    EXPECT_EQ(RawDb(path).Text("SELECT typeof(number) FROM Variables WHERE name = 'v'"), "real");
    m->SetVariable("v", 3);
    EXPECT_EQ(RawDb(path).Text("SELECT typeof(number) FROM Variables WHERE name = 'v'"), "integer");
}

TEST_P(DataManagerVariables, UnknownNameFailsAndNamesAreBound) {
    auto m = OpenMetrics();
    EXPECT_EQ(MessageOf<DataManagerException>([&] { m->GetVariable("nope"); }),
              "Variable with name 'nope' is not exists");
    // Pasted into the SQL text, this name would make the condition true for every row and return
    // one of them. As a bound value it is just a name that matches nothing, and the message
    // repeats it unchanged.
    EXPECT_EQ(MessageOf<DataManagerException>([&] { m->GetVariable("x' OR '1'='1"); }),
              "Variable with name 'x' OR '1'='1' is not exists");
    // The apostrophe checks the write path in the same way, since it would end a quoted SQL
    // literal early.
    m->SetVariable("it's", 3);
    EXPECT_EQ(m->GetVariable("it's").AsInt(), 3);
}

TEST_P(DataManagerVariables, TextHoldsAJsonNode) {
    auto m = OpenMetrics();
    m->SetVariable("payload", R"({"level": 4, "names": ["a", "b"]})");
    DataVariable v = m->GetVariable("payload");
    EXPECT_EQ(v.node["level"], 4);
    EXPECT_EQ(v.node["names"][1], "b");
    EXPECT_TRUE(m->GetVariable("money").node.is_null());  // no text
    // Text that is not JSON raises no error: the node becomes null, and the one parsed from the
    // earlier payload is not kept.
    m->SetVariable("payload", "plain words");
    EXPECT_TRUE(m->GetVariable("payload").node.is_null());
}

TEST_P(DataManagerVariables, SetVariableRecordWritesNumberAndText) {
    auto m = OpenMetrics();
    DataVariable v;
    v.name = "fresh_one";
    v.number = 8.5f;
    v.text = "t";
    m->SetVariable(v);
    // The first call inserted the row with 8.5. This one has to update that row, hence the count
    // of 1 at the end.
    v.number = 9;
    m->SetVariable(v);
    EXPECT_EQ(m->GetVariable("fresh_one").AsInt(), 9);
    EXPECT_EQ(m->GetVariable("fresh_one").text, "t");
    EXPECT_EQ(RawDb(path).Int("SELECT count(*) FROM Variables WHERE name = 'fresh_one'"), 1);
}

INSTANTIATE_TEST_SUITE_P(CachingOffAndOn, DataManagerVariables, ::testing::Bool());

TEST(DataManagerVariablesErrors, RefusalsAndMissingTable) {
    datatest::TempDir dir;
    const std::string path = dir.File("metrics.bytes");
    // No variables are declared, so Setup creates no Variables table and both reading and writing
    // are refused.
    auto none = Open(path, {.nameSpace = "MetricsTypes", .caching = true});
    EXPECT_EQ(MessageOf<DataManagerException>([&] { none->GetVariable("money"); }),
              "Table Variables is not detected");
    EXPECT_EQ(MessageOf<DataManagerException>([&] { none->SetVariable("money", 1); }),
              "Table Variables is not detected");
    // The table is still absent here, yet the message is about the type, so the value's type is
    // checked before the table.
    EXPECT_EQ(MessageOf<DataManagerException>([&] { none->SetVariable("money", engine::json::array()); }),
              "Unknown variable type 'array'");

    // The returned manager is destroyed at the end of this statement, leaving a file with a
    // Variables table for the read-only manager to open.
    Open(path, {.nameSpace = "MetricsTypes", .variables = {{"money", 1, ""}}});
    auto readOnly = Open(path, {.nameSpace = "MetricsTypes", .readOnly = true, .caching = true});
    EXPECT_EQ(MessageOf<DataManagerException>([&] { readOnly->SetVariable("money", 5); }),
              "Database is readable only");
    // The read-only manager declares nothing, yet money is still there: undeclared rows are not
    // deleted in this mode.
    EXPECT_EQ(readOnly->GetVariable("money").AsInt(), 1);
}

TEST(DataManagerVariablesErrors, VariablesWorkWhenTheSchemaIsAlreadyCurrent) {
    datatest::TempDir dir;
    const std::string path = dir.File("metrics.bytes");
    Open(path, {.nameSpace = "MetricsTypes", .version = 1});  // current schema, no Variables table yet
    // The version is the same as in the first opening, so the table and its ammo row have to be
    // added without relying on a version change.
    auto m = Open(
        path, {.nameSpace = "MetricsTypes", .version = 1, .caching = true, .variables = {{"ammo", 3, ""}}});
    EXPECT_EQ(m->GetVariable("ammo").AsInt(), 3);
    m->SetVariable("ammo", 2);
    EXPECT_EQ(m->GetVariable("ammo").AsInt(), 2);
}
