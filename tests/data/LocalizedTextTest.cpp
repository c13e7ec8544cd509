// The localized text components on scene objects.
#include <gtest/gtest.h>

#include "data/LocalizationManager.h"
#include "data/Localizator.h"
#include "data/SimpleLocalization.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/ui/text.h"
#include "tests/data/DataTestSupport.h"

namespace {

// Checks that the text components put localized text on their labels, using a one-row table
// written to a temporary database. SetUp writes the row, reopens the database read-only and makes
// `l10n` the manager that the hub lookup returns. A test builds a component with its label through
// Make, sets its key, then lets Run activate the object and play one frame. The last test goes
// without the lookup and lets a manager find its data among the components of its own object.
class LocalizedText : public ::testing::Test {
protected:
    datatest::TempDir dir;
    std::unique_ptr<DataManager> reader;
    LocalizationManager l10n;

    void SetUp() override {
        const std::string path = dir.File("l10n.bytes");
        {
            // The writer lives only in this block, so it is gone before the same file is opened
            // again for reading.
            auto writer = datatest::Open(path, {.nameSpace = "L10nTypes"});
            auto row = std::make_shared<L10nTypes::Generic>();
            row->key = "rank";
            row->texts[static_cast<size_t>(SystemLanguage::Russian)] = "звание";
            writer->AddRowData(row);
        }
        reader = datatest::Open(path, {.nameSpace = "L10nTypes", .readOnly = true, .caching = true});
        l10n.UseDataManager(reader.get());
        // The language is fixed before ChooseLanguage runs, so the result does not depend on the
        // machine. Russian is the one language the row has a text for.
        engine::Device::OverrideLanguage("Russian");
        l10n.ChooseLanguage();
        engine::World::Reset();
        LocalizationManager::SetHubLookup([this] { return &l10n; });
    }
    void TearDown() override {
        engine::World::Reset();
        // The lookup captures this fixture's address, so it must be cleared before the fixture is
        // destroyed.
        LocalizationManager::SetHubLookup(nullptr);
        engine::Device::OverrideLanguage("");
    }

    // The label starts as "before", so a test can tell a label that was left alone from one that
    // was written.
    template <class C>
    std::pair<C*, engine::Text*> Make(const std::string& name) {
        auto& world = engine::World::Current();
        world.BeginBuild();
        engine::GameObject* object = world.CreateObject(name);
        auto* label = object->AddComponent<engine::Text>();
        label->text = "before";
        auto* component = object->AddComponent<C>();
        world.EndBuild();
        return {component, label};
    }
    static void Run(engine::GameObject* object) {
        engine::World::Current().Activate(object);
        engine::World::Current().Frame(0.02f);
    }
};

}  // namespace

TEST_F(LocalizedText, LocalizatorSetsItsTextOrLogsAMissingKey) {
    auto [good, goodLabel] = Make<Localizator>("Title");
    good->genericTextID = "rank";
    auto [bad, badLabel] = Make<Localizator>("Subtitle");
    bad->genericTextID = "missing_key";
    // Cleared first, so that the warning searched for below can come only from the two runs that
    // follow.
    engine::Log::ClearRecent();
    Run(good->gameObject());
    Run(bad->gameObject());
    EXPECT_EQ(goodLabel->text, "звание");
    EXPECT_EQ(badLabel->text, "before");
    bool warned = false;
    for (const std::string& line : engine::Log::Recent(20))
        warned =
            warned || line.find("Subtitle': No localized text for key 'missing_key'") != std::string::npos;
    EXPECT_TRUE(warned);

    // Without a hub lookup Localize must leave the label alone. The marker text differs from the
    // translation, so a write would show.
    LocalizationManager::SetHubLookup(nullptr);
    goodLabel->text = "left alone";
    good->Localize();
    EXPECT_EQ(goodLabel->text, "left alone");
}

TEST_F(LocalizedText, SimpleLocalizationWrapsAndUpperCases) {
    auto [simple, label] = Make<SimpleLocalization>("Rank");
    simple->GenericKey = "rank";
    simple->prefix = "<b>";
    simple->postfix = ":";
    simple->doCaps = true;
    Run(simple->gameObject());
    // Capitals are applied after the prefix and postfix are joined on, which is why the tag
    // changes too: "<b>" + "звание" + ":" becomes "<B>ЗВАНИЕ:".
    EXPECT_EQ(label->text, "<B>ЗВАНИЕ:");

    auto [unknown, unknownLabel] = Make<SimpleLocalization>("Broken");
    unknown->GenericKey = "missing_key";
    // Start is called directly instead of through Run, so the exception reaches the test itself.
    EXPECT_THROW(unknown->Start(), LocalizationManagerException);  // its errors are not caught
    EXPECT_EQ(unknownLabel->text, "before");
}

TEST_F(LocalizedText, ServiceReadsThroughTheLocalizedManagerOnItsObject) {
    auto& world = engine::World::Current();
    world.BeginBuild();
    engine::GameObject* hub = world.CreateObject("Globals");
    // This manager comes first on the object but holds another namespace, so a service that took
    // the first DataManager it found would fail the checks at the end.
    auto* metrics = hub->AddComponent<DataManager>();
    metrics->dataTypesNamespace = "MetricsTypes";
    metrics->Setup(dir.File("metrics.bytes"));
    auto* texts = hub->AddComponent<DataManager>();
    texts->dataTypesNamespace = "L10nTypes";
    texts->isReadOnly = true;
    texts->Setup(dir.File("l10n.bytes"));
    auto* service = hub->AddComponent<LocalizationManager>();
    world.EndBuild();
    service->ChooseLanguage();
    EXPECT_EQ(service->GetText("rank"), "звание");
    EXPECT_EQ(&service->Data(), texts);
}
