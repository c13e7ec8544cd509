// The record types agree with the readable table sources the build compiles into the shipped
// databases, and the shipped databases open through the managers.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/RecordTypes.h"
#include "platform/paths.h"
#include "tests/data/DataTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Holds the header row of each CSV source against the columns of its record type, then opens
// copies of the built databases with caching on. Header and Expected bring both sides to the same
// form, a list of "name:type" strings in column order, and CheckGroup compares them for each type
// of a namespace. Tests skip themselves when the folder or the databases are absent.
std::vector<std::string> Header(const fs::path& csv) {
    std::ifstream in(csv);
    std::string line;
    std::getline(in, line);
    // A file with CRLF line ends leaves '\r' on the last field, which would then never match its
    // column.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> out;
    std::stringstream fields(line);
    // Splits at every comma and knows no quoting, so column names must not contain commas.
    for (std::string field; std::getline(fields, field, ',');) out.push_back(field);
    return out;
}

std::vector<std::string> Expected(const data::RecordTypeInfo& type) {
    std::vector<std::string> out;
    for (const auto& c : type.columns) out.push_back(c.name + ":" + data::SqlTypeName(c.type));
    return out;
}

void CheckGroup(const std::string& folder, const std::string& group) {
    const fs::path dir = fs::path(engine::Paths::Content()) / "data" / folder;
    // The skip returns from CheckGroup only, so callers should do nothing after calling it.
    if (!fs::is_directory(dir)) GTEST_SKIP() << dir << " is not there";
    const auto types = data::GetTypesInNamespace(group);
    for (const data::RecordTypeInfo* type : types) {
        SCOPED_TRACE(type->name);
        const fs::path csv = dir / (type->name + ".csv");
        ASSERT_TRUE(fs::exists(csv));
        EXPECT_EQ(Header(csv), Expected(*type));
    }
    // The loop above catches a type without a source. Comparing the counts catches the reverse, a
    // source without a type.
    size_t sources = 0;
    for (const auto& entry : fs::directory_iterator(dir)) sources += entry.path().extension() == ".csv";
    EXPECT_EQ(sources, types.size()) << "every source has a record type";
}

}  // namespace

TEST(RecordSources, DictionarySourcesMatchTheRecordTypes) {
    CheckGroup("dictionary", "DictTypes");
}
TEST(RecordSources, LocalizedSourcesMatchTheRecordTypes) {
    CheckGroup("l10n", "L10nTypes");
}

TEST(RecordSources, ShippedDatabasesOpenCached) {
    const std::string built = engine::Paths::BuiltContent() + "/data/";
    if (!fs::exists(built + "dictionary.bytes") || !fs::exists(built + "l10n.bytes"))
        GTEST_SKIP() << "the shipped databases are not built";
    datatest::TempDir dir;
    for (const auto& [file, group] :
         {std::pair{"dictionary.bytes", "DictTypes"}, {"l10n.bytes", "L10nTypes"}}) {
        SCOPED_TRACE(file);
        // Works on a copy in the temporary folder, so the built files are not opened themselves.
        fs::copy_file(built + file, dir.File(file));
        auto m = datatest::Open(dir.File(file), {.nameSpace = group, .readOnly = true, .caching = true});
        for (const data::RecordTypeInfo* type : data::GetTypesInNamespace(group))
            EXPECT_TRUE(m->HasCacheList(type->name)) << type->name;
    }
}
