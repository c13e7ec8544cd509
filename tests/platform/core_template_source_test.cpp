// Generated templates: sources that answer paths under their prefix with template entries.
#include <gtest/gtest.h>

#include "tests/platform/core_fixture.h"

using namespace coretest;
using engine::GameObject;
using engine::json;
using engine::Resources;

namespace {

// Checks that a source registered for a path prefix can answer template requests with JSON,
// alongside templates read from files. The tests register a source, load paths under its prefix
// and inspect the objects built from the result. AddMadeSource also notes the names its source is
// asked for in `asked`, which shows when the loader turned to it.
class TemplateSources : public CoreTest {
protected:
    void TearDown() override {
        // The source captures this fixture, so it must be gone before the fixture is destroyed.
        // One test has already removed it by then, so a second removal must be accepted.
        Resources::RemoveSource("Made/");
        CoreTest::TearDown();
    }
    std::vector<std::string> asked;
    void AddMadeSource() {
        Resources::AddSource("Made/", [this](const std::string& name) -> json {
            asked.push_back(name);
            // The name comes without its prefix: "Made/broken" arrives as "broken". An array is an
            // answer of the wrong kind, while null means there is no such template.
            if (name == "broken") return json::array({1, 2});
            if (name.rfind("thing", 0) != 0) return nullptr;
            return json{{"name", name}, {"tag", "Made"}, {"children", json::array({{{"name", "Part"}}})}};
        });
    }
};

TEST_F(TemplateSources, ASourceMakesTheTemplatesUnderItsPrefix) {
    AddMadeSource();
    auto t = Resources::LoadTemplate("Made/thing1");
    ASSERT_TRUE(t);
    EXPECT_TRUE(Resources::Exists("Made/thing1"));
    GameObject* o = engine::Instantiate(*t);
    EXPECT_EQ(o->name, "thing1");
    EXPECT_EQ(o->tag, "Made");
    EXPECT_NE(o->transform()->Find("Part"), nullptr);
    // Made once, then kept like a file's template.
    Resources::LoadTemplate("Made/thing1");
    EXPECT_EQ(asked, std::vector<std::string>{"thing1"});
}

TEST_F(TemplateSources, UnknownNamesAndOtherPrefixesAreMissing) {
    AddMadeSource();
    EXPECT_FALSE(Resources::LoadTemplate("Made/other"));
    EXPECT_FALSE(Resources::Exists("Made/other"));
    EXPECT_FALSE(Resources::LoadTemplate("Other/thing1"));
    EXPECT_FALSE(Resources::LoadTemplate("Made/"));
    // The null answer is not kept, so LoadTemplate and Exists each ask again; the other two paths
    // never reach the source.
    EXPECT_EQ(asked, (std::vector<std::string>{"other", "other"}));
}

TEST_F(TemplateSources, AFileOfTheSamePathWins) {
    AddMadeSource();
    WriteTemplate("Made/thing2", R"({"objects": [{"name": "FromFile"}]})");
    auto t = Resources::LoadTemplate("Made/thing2");
    ASSERT_TRUE(t);
    EXPECT_EQ(engine::Instantiate(*t)->name, "FromFile");
    EXPECT_TRUE(asked.empty());
}

TEST_F(TemplateSources, AGeneratedTemplateCanBuildOnAFileTemplate) {
    WriteTemplate("Base", R"({"objects": [{"name": "Base", "layer": 3, "children": [{"name": "Wheel"}]}]})");
    Resources::AddSource("Made/", [](const std::string& name) -> json {
        return json{{"template", "Base"}, {"name", name}};
    });
    auto t = Resources::LoadTemplate("Made/cart");
    ASSERT_TRUE(t);
    GameObject* o = engine::Instantiate(*t);
    // The entry's own name replaces the one from Base, while the layer and the child are
    // inherited.
    EXPECT_EQ(o->name, "cart");
    EXPECT_EQ(o->layer, 3);
    EXPECT_NE(o->transform()->Find("Wheel"), nullptr);
}

TEST_F(TemplateSources, AnAnswerThatIsNoObjectEntryIsAnError) {
    AddMadeSource();
    try {
        Resources::LoadTemplate("Made/broken");
        FAIL() << "expected an error";
    } catch (const engine::SceneFileError& e) {
        // The source saw just "broken", but the error has to give the full path.
        EXPECT_NE(std::string(e.what()).find("Made/broken"), std::string::npos) << e.what();
    }
}

TEST_F(TemplateSources, ARemovedSourceMakesNothingMore) {
    AddMadeSource();
    ASSERT_TRUE(Resources::LoadTemplate("Made/thing1"));
    Resources::RemoveSource("Made/");
    // This template was loaded and kept before, so removing the source must also drop what it
    // made.
    EXPECT_FALSE(Resources::LoadTemplate("Made/thing1"));
}

}  // namespace
