// The localization service: language choice, the two answer caches, lookups and their errors.
#include <gtest/gtest.h>

#include <cstdlib>

#include "data/LocalizationManager.h"
#include "platform/device.h"
#include "tests/data/DataTestSupport.h"

using datatest::MessageOf;
using datatest::Open;
using datatest::RawDb;

// A localized table with an English column only.
namespace L10nFixture {
// Having no Russian column, this record triggers the missing-language paths while the service is
// set to Russian.
struct Tiny : DataType {
    std::string English;
};
}  // namespace L10nFixture
RW_RECORD(L10nFixture, Tiny) {
    r.Column("English", &L10nFixture::Tiny::English);
}

namespace {

using SL = SystemLanguage;

// One row of the table below: the device language, the settings of the scene and the language that
// should come out. Substitutes are tried in the order listed.
struct LanguageCase {
    const char* label;
    std::string device;
    bool useDefault;
    std::vector<LangSubstitute> substitutes;
    SL expected;
};

class LanguageChoice : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { engine::Device::OverrideLanguage(""); }
};

// Fills only the two languages the tests use. T needs a texts array indexed by SystemLanguage.
template <class T>
std::shared_ptr<T> Localized(const std::string& english, const std::string& russian) {
    auto row = std::make_shared<T>();
    row->texts[static_cast<size_t>(SL::English)] = english;
    row->texts[static_cast<size_t>(SL::Russian)] = russian;
    return row;
}

std::shared_ptr<L10nTypes::Generic> Key(const std::string& key, const std::string& english,
                                        const std::string& russian) {
    auto row = Localized<L10nTypes::Generic>(english, russian);
    row->key = key;
    return row;
}

// The parameter switches caching in the DataManager only. The service's own answer caches work in
// both runs. reader is declared before l10n, so it outlives the service that holds a pointer to
// it.
class Localization : public ::testing::TestWithParam<bool> {
protected:
    datatest::TempDir dir;
    std::string path = dir.File("l10n.bytes");
    std::unique_ptr<DataManager> reader;
    LocalizationManager l10n;

    void SetUp() override {
        {
            // The writer closes at the end of this block, before the raw connection and the reader
            // open the file. Ids follow insertion order: yes is 1, blank 2, list 3 and plain 4,
            // and the tests use 1 and 3 directly.
            auto writer = Open(path, {.nameSpace = "L10nTypes"});
            writer->AddTableData<L10nTypes::Generic>({Key("yes", "Yes", "Да"), Key("blank", "Blank", ""),
                                                      Key("list", "[\"a\", \"b\"]", "[\"а\", 2]"),
                                                      Key("plain", "hello", "привет")});
            writer->AddRowData(Localized<L10nTypes::cars>("Zhiguli", "Жигули"));
            writer->AddTableData<L10nTypes::Countries>({Localized<L10nTypes::Countries>("A", "А"),
                                                        Localized<L10nTypes::Countries>("B", "Б"),
                                                        Localized<L10nTypes::Countries>("C", "В")});
        }
        RawDb db(path);
        // Tiny is outside the L10nTypes namespace that the managers are opened with, so its table
        // is made by hand.
        db.Exec("CREATE TABLE Tiny ( id integer primary key, English varchar )");
        db.Exec("INSERT INTO Tiny (id, English) VALUES (1, 'tiny')");
        reader = Open(path, {.nameSpace = "L10nTypes", .readOnly = true, .caching = GetParam()});
        l10n.UseDataManager(reader.get());
        Choose("Russian");
    }
    void TearDown() override { engine::Device::OverrideLanguage(""); }
    // An override alone changes nothing in the service. ChooseLanguage has to run after it to pick
    // the language and drop the cached answers.
    void Choose(const std::string& device) {
        engine::Device::OverrideLanguage(device);
        l10n.ChooseLanguage();
    }
};

}  // namespace

TEST_P(LanguageChoice, PicksTheLanguageInUse) {
    const LanguageCase& c = GetParam();
    LocalizationManager l10n;
    l10n.useDefaultLanguage = c.useDefault;
    l10n.invalidLanguages = c.substitutes;
    // Plants an answer from an earlier language, which ChooseLanguage must clear.
    l10n.localeText["cars"][1] = "stale";
    engine::Device::OverrideLanguage(c.device);
    l10n.ChooseLanguage();
    EXPECT_EQ(l10n.lang(), c.expected);
    EXPECT_EQ(l10n.localizationLanguage, LanguageName(c.expected));
    // syslang keeps the device's own language, before substitution and fallback. For Ukrainian
    // replaced by Russian, it stays Ukrainian while lang() is Russian.
    EXPECT_EQ(l10n.syslang, LanguageFromName(c.device));
    EXPECT_EQ(l10n.systemLanguage, LanguageName(LanguageFromName(c.device)));
    EXPECT_TRUE(l10n.localeText.empty());
}

// Substitution happens once and before the support check: Ukrainian becomes German, which is
// unsupported, so English results. In the case with three substitutes, the Belarusian entry does
// not match, the second gives Russian, and the third, which would give English, is not reached.
INSTANTIATE_TEST_SUITE_P(
    Cases, LanguageChoice,
    ::testing::Values(LanguageCase{"supported device language", "Russian", false, {}, SL::Russian},
                      LanguageCase{"unsupported falls back to the default", "German", false, {}, SL::English},
                      LanguageCase{"substitute before the check",
                                   "Ukrainian",
                                   false,
                                   {{"uk", SL::Ukrainian, SL::Russian}},
                                   SL::Russian},
                      LanguageCase{"unsupported substitute falls back",
                                   "Ukrainian",
                                   false,
                                   {{"uk", SL::Ukrainian, SL::German}},
                                   SL::English},
                      LanguageCase{"first matching substitute wins",
                                   "Ukrainian",
                                   false,
                                   {{"a", SL::Belarusian, SL::German},
                                    {"b", SL::Ukrainian, SL::Russian},
                                    {"c", SL::Ukrainian, SL::English}},
                                   SL::Russian},
                      LanguageCase{"default language forced", "Russian", true, {}, SL::English},
                      LanguageCase{"unknown device language", "Klingon", false, {}, SL::English}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so each other character in the
        // label becomes an underscore. The cast is needed because isalnum is undefined for
        // negative char values.
        std::string name = info.param.label;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

TEST_P(Localization, TextsByKeyAndIdInTheLanguageInUse) {
    EXPECT_EQ(l10n.GetText("yes"), "Да");
    EXPECT_EQ(l10n.GetText(1), "Да");
    EXPECT_EQ(l10n.GetText<L10nTypes::cars>(1), "Жигули");
    // Both lookups were already answered in Russian, so the English results show that switching
    // language empties the key cache as well as the id cache.
    Choose("English");
    EXPECT_EQ(l10n.GetText("yes"), "Yes");
    EXPECT_EQ(l10n.GetText<L10nTypes::cars>(1), "Zhiguli");
}

TEST_P(Localization, AnswersAreCachedIncludingEmptyTexts) {
    EXPECT_EQ(l10n.GetText("blank"), "");
    // Being present in the map is what marks an answer as cached, so an empty text counts as one
    // and is not looked up again.
    EXPECT_EQ(l10n.genericKeyText.count("blank"), 1u);
    EXPECT_EQ(l10n.GetText<L10nTypes::cars>(1), "Жигули");
    // Changes the rows through another connection. With manager caching off, the old texts below
    // can come only from the service's own caches.
    RawDb(path).Exec("UPDATE Generic SET Russian = 'changed'; UPDATE cars SET Russian = 'changed'");
    EXPECT_EQ(l10n.GetText("blank"), "");
    EXPECT_EQ(l10n.GetText<L10nTypes::cars>(1), "Жигули");
    // The cache is keyed by table name, then by row id.
    EXPECT_EQ(l10n.localeText["cars"][1], "Жигули");
}

TEST_P(Localization, LookupErrors) {
    EXPECT_EQ(MessageOf<LocalizationManagerException>([&] { l10n.GetText("nope"); }),
              "No Generic row with key 'nope'!");
    // Keys are case-sensitive: the stored key is yes, and Yes does not match it.
    EXPECT_EQ(MessageOf<LocalizationManagerException>([&] { l10n.GetText("Yes"); }),
              "No Generic row with key 'Yes'!");
    // A missing row is reported by the data manager, and its exception type reaches the caller
    // unchanged.
    EXPECT_EQ(MessageOf<DataManagerException>([&] { l10n.GetText<L10nTypes::cars>(99); }),
              "No row with ID 99 in table cars");
    EXPECT_EQ(MessageOf<LocalizationManagerException>([&] { l10n.GetText<L10nFixture::Tiny>(1); }),
              "No localization for Russian in Tiny!");

    // Starts as true so that the check for false proves the call wrote to it.
    bool isExist = true;
    EXPECT_EQ(l10n.GetText<L10nFixture::Tiny>(1, isExist), std::nullopt);
    EXPECT_FALSE(isExist);
    // The flag covers only a language without a column. A row that does not exist still throws.
    EXPECT_THROW(l10n.GetText<L10nFixture::Tiny>(2, isExist), DataManagerException);
    Choose("English");
    EXPECT_EQ(l10n.GetText<L10nFixture::Tiny>(1, isExist), "tiny");
    EXPECT_TRUE(isExist);
}

TEST_P(Localization, TextsAsArrays) {
    // The stored array mixes a string with the number 2, and the number is turned into the text 2
    // rather than refused.
    EXPECT_EQ(l10n.GetText("list", true), (std::vector<std::string>{"а", "2"}));
    EXPECT_EQ(l10n.GetText(3, true), (std::vector<std::string>{"а", "2"}));
    EXPECT_EQ(MessageOf<LocalizationManagerException>([&] { l10n.GetText("plain", true); }),
              "Failed to generate an array of strings.");
}

TEST_P(Localization, RandomRowsAndRowCounts) {
    EXPECT_EQ(l10n.GetRowsNumber<L10nTypes::Countries>(), 3);
    std::set<std::string> seen;
    // If each row is equally likely, the chance that 200 draws miss one of the three is about 3 *
    // (2/3)^200, far below anything a test run would meet.
    for (int i = 0; i < 200; ++i) seen.insert(l10n.GetText<L10nTypes::Countries>());
    EXPECT_EQ(seen, (std::set<std::string>{"А", "Б", "В"}));
    // Random picks are not stored in the cache.
    EXPECT_TRUE(l10n.localeText.empty());
    EXPECT_EQ(MessageOf<LocalizationManagerException>([&] { l10n.GetText<L10nTypes::crimes>(); }),
              "No rows in table crimes");
}

INSTANTIATE_TEST_SUITE_P(CachingOffAndOn, Localization, ::testing::Bool());

// The device's locale reaches the substitutions: a Belarusian system reads Russian texts when
// the scene substitutes Russian for Belarusian, and a Japanese one falls back to the default.
TEST(LanguageChoiceFromLocale, SubstitutionsSeeTheRealSystemLanguage) {
    struct Case {
        const char* locale;
        SystemLanguage system, chosen;
    } cases[] = {
        {"be_BY.UTF-8", SL::Belarusian, SL::Russian},
        {"ja_JP.UTF-8", SL::Japanese, SL::English},
        {"zh_CN.UTF-8", SL::ChineseSimplified, SL::English},
        {"ru_RU.UTF-8", SL::Russian, SL::Russian},
    };
    // A later setenv may invalidate the pointer from getenv, so the value is copied at once. After
    // that, oldAll serves only to tell whether the variable was set.
    const char* oldAll = std::getenv("LC_ALL");
    std::string savedAll = oldAll ? oldAll : "";
    // Removes the override so that the language comes from the locale.
    engine::Device::OverrideLanguage("");
    for (const Case& c : cases) {
        // LC_ALL takes precedence over the other locale variables, so the surrounding environment
        // does not affect the cases.
        setenv("LC_ALL", c.locale, 1);
        LocalizationManager l10n;
        l10n.invalidLanguages = {{"be", SL::Belarusian, SL::Russian}};
        l10n.ChooseLanguage();
        // The system language is reported as detected even when it is not used: be_BY gives
        // Belarusian here while the substitution makes the chosen language Russian, and ja_JP
        // stays Japanese while English is chosen.
        EXPECT_EQ(l10n.syslang, c.system) << c.locale;
        EXPECT_EQ(l10n.lang(), c.chosen) << c.locale;
    }
    // An unset variable differs from one set to an empty value, so it is removed again if it was
    // not there before.
    if (oldAll)
        setenv("LC_ALL", savedAll.c_str(), 1);
    else
        unsetenv("LC_ALL");
}
