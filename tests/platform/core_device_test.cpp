// Device services, the log's outputs and the global random source.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/random.h"
#include "tests/platform/core_fixture.h"

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one test and puts the old value back afterwards.
class ScopedEnv {
public:
    // A null value removes the variable for the lifetime of the object. The old value is copied
    // into a string before the change, because the pointer from getenv may not outlast a setenv.
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    // Nested instances for the same variable unwind in reverse order, so leaving an inner block
    // brings back the value set by the outer one.
    ~ScopedEnv() {
        if (old_)
            setenv(name_, old_->c_str(), 1);
        else
            unsetenv(name_);
    }

private:
    // The pointer is kept, not the text, so the name must outlive the object; the tests here pass
    // string literals.
    const char* name_;
    // Without a value, the variable was unset before, which is different from being set to an
    // empty text and is restored differently.
    std::optional<std::string> old_;
};

// Reads the whole file as text. A file that can't be opened gives an empty string rather than an
// error, so a comparison with expected text fails in the usual way.
std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

class DeviceServices : public coretest::CoreTest {
protected:
    // The language override outlives the test object, so it is undone here, which also happens
    // when a test stops early at a failed ASSERT.
    void TearDown() override {
        engine::Device::OverrideLanguage("");
        CoreTest::TearDown();
    }
};

// A language tag or name as input, with the English name expected for it.
struct TagCase {
    const char* tag;
    const char* name;
};

class LanguageTags : public ::testing::TestWithParam<TagCase> {};

TEST_P(LanguageTags, MapToEnglishNames) {
    EXPECT_EQ(engine::Device::LanguageNameFromTag(GetParam().tag), GetParam().name) << GetParam().tag;
}

// Both "_" and "-" separate the region, an encoding suffix is ignored, and full names match in any
// case. The language part must match as a whole: "run" is not taken for "ru", nor "zhx" for "zh".
// A script beats a region, so "zh-Hans-HK" is simplified although "zh_HK" is traditional.
INSTANTIATE_TEST_SUITE_P(Device, LanguageTags,
                         ::testing::Values(TagCase{"ru", "Russian"}, TagCase{"ru_RU.UTF-8", "Russian"},
                                           TagCase{"en-GB", "English"}, TagCase{"Russian", "Russian"},
                                           TagCase{"ENGLISH", "English"}, TagCase{"de_DE", "German"},
                                           TagCase{"run", "Unknown"}, TagCase{"xx", "Unknown"},
                                           TagCase{"", "Unknown"},
                                           // Every language of the system-language list.
                                           TagCase{"af_ZA", "Afrikaans"}, TagCase{"ar_EG.UTF-8", "Arabic"},
                                           TagCase{"eu_ES", "Basque"}, TagCase{"be_BY.UTF-8", "Belarusian"},
                                           TagCase{"bg_BG", "Bulgarian"}, TagCase{"ca_ES", "Catalan"},
                                           TagCase{"cs_CZ", "Czech"}, TagCase{"da_DK", "Danish"},
                                           TagCase{"nl_NL", "Dutch"}, TagCase{"et_EE", "Estonian"},
                                           TagCase{"fo_FO", "Faroese"}, TagCase{"fi_FI", "Finnish"},
                                           TagCase{"fr_CA", "French"}, TagCase{"el_GR", "Greek"},
                                           TagCase{"he_IL", "Hebrew"}, TagCase{"iw_IL", "Hebrew"},
                                           TagCase{"hu_HU", "Hungarian"}, TagCase{"is_IS", "Icelandic"},
                                           TagCase{"id_ID", "Indonesian"}, TagCase{"it_IT", "Italian"},
                                           TagCase{"ja_JP.UTF-8", "Japanese"}, TagCase{"ko_KR", "Korean"},
                                           TagCase{"lv_LV", "Latvian"}, TagCase{"lt_LT", "Lithuanian"},
                                           TagCase{"nb_NO", "Norwegian"}, TagCase{"nn_NO", "Norwegian"},
                                           TagCase{"pl_PL", "Polish"}, TagCase{"pt_BR", "Portuguese"},
                                           TagCase{"ro_RO", "Romanian"}, TagCase{"sr_RS@latin", "SerboCroatian"},
                                           TagCase{"hr_HR", "SerboCroatian"}, TagCase{"sk_SK", "Slovak"},
                                           TagCase{"sl_SI", "Slovenian"}, TagCase{"es_MX", "Spanish"},
                                           TagCase{"sv_SE", "Swedish"}, TagCase{"th_TH", "Thai"},
                                           TagCase{"tr_TR", "Turkish"}, TagCase{"uk_UA", "Ukrainian"},
                                           TagCase{"vi_VN", "Vietnamese"},
                                           // Chinese by script, else by region, else plain.
                                           TagCase{"zh_CN.UTF-8", "ChineseSimplified"},
                                           TagCase{"zh_SG", "ChineseSimplified"},
                                           TagCase{"zh-Hans", "ChineseSimplified"},
                                           TagCase{"zh_TW.UTF-8", "ChineseTraditional"},
                                           TagCase{"zh_HK", "ChineseTraditional"},
                                           TagCase{"zh-Hant-TW", "ChineseTraditional"},
                                           TagCase{"zh-Hans-HK", "ChineseSimplified"}, TagCase{"zh", "Chinese"},
                                           // Names in full, as --lang takes them.
                                           TagCase{"chinesetraditional", "ChineseTraditional"},
                                           TagCase{"SerboCroatian", "SerboCroatian"},
                                           TagCase{"zhx", "Unknown"}));

TEST_F(DeviceServices, LanguageComesFromTheEnvironmentUnlessOverridden) {
    // The two LC variables are cleared first, since a value from the machine running the tests
    // could otherwise outrank LANG. Each inner block below changes one variable and restores this
    // state at its end.
    ScopedEnv all("LC_ALL", nullptr), messages("LC_MESSAGES", nullptr), lang("LANG", "ru_RU.UTF-8");
    EXPECT_EQ(engine::Device::Language(), "Russian");
    {
        ScopedEnv messagesFirst("LC_MESSAGES", "en_US.UTF-8");
        EXPECT_EQ(engine::Device::Language(), "English") << "LC_MESSAGES comes before LANG";
    }
    {
        ScopedEnv plain("LANG", "C");
        EXPECT_EQ(engine::Device::Language(), "English") << "the C locale means the default language";
    }
    {
        ScopedEnv plain("LANG", "C.UTF-8");  // many containers and minimal systems
        EXPECT_EQ(engine::Device::Language(), "English") << "C.UTF-8 names no language either";
    }
    {
        ScopedEnv belarusian("LANG", "be_BY.UTF-8");
        EXPECT_EQ(engine::Device::Language(), "Belarusian") << "a language the game may substitute";
    }
    // LANG still says Russian here, so getting German shows that the override wins over the
    // environment.
    engine::Device::OverrideLanguage("German");
    EXPECT_EQ(engine::Device::Language(), "German");
}

TEST_F(DeviceServices, TheIdentifierIsKeptInTheDataFolder) {
    std::string id = engine::Device::UniqueIdentifier();
    // An ASSERT on the length, so that the digit check below can't pass simply because the
    // identifier is empty.
    ASSERT_EQ(id.size(), 40u);
    // Digits must be hexadecimal with lowercase letters. The isxdigit test comes first, so isupper
    // is reached only for plain ASCII characters.
    for (char c : id) EXPECT_TRUE(std::isxdigit(static_cast<unsigned char>(c)) && !std::isupper(c)) << id;
    EXPECT_EQ(engine::Device::UniqueIdentifier(), id);
    // Searches within the file instead of comparing all of it, so extra content such as a line end
    // does not matter.
    EXPECT_NE(Slurp(dir_ / "data" / "device_id").find(id), std::string::npos);

    // The identifier belongs to the data folder, not to the running process: changing the folder
    // must give a new one, and changing back must give the first one again.
    engine::Device::SetPersistentDataPath((dir_ / "other").string());
    std::string other = engine::Device::UniqueIdentifier();
    EXPECT_NE(other, id) << "another installation, another identifier";
    engine::Device::SetPersistentDataPath((dir_ / "data").string());
    EXPECT_EQ(engine::Device::UniqueIdentifier(), id) << "read back from its file";
}

TEST_F(DeviceServices, TheDataFolderIsUnderTheXdgDataDirectory) {
    // The temporary path lasts only until the end of this declaration. That is enough, because
    // setenv copies the value and ScopedEnv holds on to the name alone.
    ScopedEnv xdg("XDG_DATA_HOME", (dir_ / "xdg").c_str());
    engine::Device::SetPersistentDataPath("");
    EXPECT_EQ(engine::Device::PersistentDataPath(), (dir_ / "xdg" / "roadwatch").string());
    // The folder must exist on disk by now, not just be returned as a path.
    EXPECT_TRUE(fs::is_directory(dir_ / "xdg" / "roadwatch"));
    {
        // With XDG_DATA_HOME gone, the folder falls back to .local/share under HOME, which is the
        // default the XDG convention gives.
        ScopedEnv noXdg("XDG_DATA_HOME", nullptr);
        ScopedEnv home("HOME", (dir_ / "home").c_str());
        engine::Device::SetPersistentDataPath("");
        EXPECT_EQ(engine::Device::PersistentDataPath(), (dir_ / "home" / ".local/share/roadwatch").string());
    }
    // XDG_DATA_HOME is set again after the inner block, so this shows an explicit path winning
    // over it. The trailing slash is dropped: "given/" comes back as "given".
    engine::Device::SetPersistentDataPath((dir_ / "given/").string());
    EXPECT_EQ(engine::Device::PersistentDataPath(), (dir_ / "given").string()) << "--data-dir wins";
}

TEST_F(DeviceServices, LocalTimeCanBePinnedAndUrlsAndVibrationsAreRecorded) {
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from zero, so these fields mean 5 March 2024 and the
    // year reads back as 124.
    when.tm_year = 2024 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 30;
    // A negative value leaves it to mktime to find out whether daylight saving time applies; a
    // fixed 0 or 1 could shift the hour in some time zones.
    when.tm_isdst = -1;
    // mktime reads the fields as local time and LocalTime turns the instant back into local
    // fields, so the test does not depend on the machine's time zone.
    engine::Device::PinNow(std::chrono::system_clock::from_time_t(std::mktime(&when)));
    std::tm local = engine::Device::LocalTime();
    // Unpinned before the checks, which work on the copy in local, so the pinned clock does not
    // carry over into later tests.
    engine::Device::UnpinNow();
    EXPECT_EQ(local.tm_year, 124);
    EXPECT_EQ(local.tm_mon, 2);
    EXPECT_EQ(local.tm_mday, 5);
    EXPECT_EQ(local.tm_hour, 14);
    EXPECT_EQ(local.tm_min, 30);

    std::vector<std::string> opened;
    engine::Device::SetUrlOpener([&](const std::string& url) { opened.push_back(url); });
    engine::Device::OpenURL("https://example.org/rate");
    // The opener holds a reference to the local vector, so it is taken out before the vector goes
    // out of scope.
    engine::Device::SetUrlOpener(nullptr);
    EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/rate"}));
    // The device keeps its own record of addresses, apart from what the opener collected.
    EXPECT_EQ(engine::Device::OpenedURLs().back(), "https://example.org/rate");

    // Only web addresses are handed to the desktop's browser.
    for (const char* refused : {"file:///etc/passwd", "--help", "javascript:alert(1)", "https://a b", ""}) {
        EXPECT_FALSE(engine::Device::OpenInBrowser(refused)) << refused;
        EXPECT_TRUE(
            coretest::LogContains(std::string("not opened: only http and https addresses are handed to "
                                              "the browser: '") +
                                  refused + "'"));
    }

    // The count may already include vibrations from earlier tests in the same process, so only the
    // difference is checked.
    int before = engine::Device::VibrationCount();
    engine::Device::Vibrate();
    EXPECT_EQ(engine::Device::VibrationCount(), before + 1);
}

TEST_F(DeviceServices, TheLogGoesToStandardErrorAFileAndTheRecentLines) {
    fs::path file = dir_ / "data" / "roadwatch.log";
    engine::Log::OpenFile(file.string());
    // Echo is switched on just for the captured part and off again right after, so that later log
    // lines do not reach standard error.
    engine::Log::SetEcho(true);
    ::testing::internal::CaptureStderr();
    engine::Log::Write("first line");
    engine::Log::Warning("careful");
    std::string err = ::testing::internal::GetCapturedStderr();
    engine::Log::SetEcho(false);
    // Ends writing to the file, so the next line must be missing from it while still appearing
    // among the recent lines.
    engine::Log::OpenFile("");
    engine::Log::Write("not in the file");

    EXPECT_EQ(err, "first line\nWARNING: careful\n");
    EXPECT_EQ(Slurp(file), "first line\nWARNING: careful\n");
    // Recent lines come oldest first and are kept whatever outputs are in use: the last one was
    // written with both the echo and the file off.
    EXPECT_EQ(engine::Log::Recent(2), (std::vector<std::string>{"WARNING: careful", "not in the file"}));

    engine::Log::OpenFile(file.string());
    engine::Log::Write("appended");
    engine::Log::OpenFile("");
    EXPECT_EQ(Slurp(file), "first line\nWARNING: careful\nappended\n") << "a later run appends";

    // A file that can't be opened must not stop logging: it leaves a warning, and the next line
    // still reaches the recent lines. The expected text ends at the colon, so the reason that
    // follows it is not checked.
    engine::Log::OpenFile((dir_ / "no-such-folder" / "roadwatch.log").string());
    EXPECT_TRUE(coretest::LogContains("WARNING: cannot write the log file " +
                                      (dir_ / "no-such-folder" / "roadwatch.log").string() + ": "));
    engine::Log::Write("still logged");
    EXPECT_EQ(engine::Log::Recent(1).back(), "still logged");
    engine::Log::OpenFile("");
}

TEST(RandomSource, ASeedRepeatsTheDrawsAndRangesIncludeBothEnds) {
    // Each call gives 100 values, alternating whole and fractional draws, so both kinds must
    // follow from the seed and from their place in one shared sequence. Whole numbers up to 100
    // convert to float exactly.
    auto draws = [] {
        std::vector<float> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(static_cast<float>(engine::Random::RangeInclusive(1, 100)));
            out.push_back(engine::Random::Range(-2.0f, 2.0f));
        }
        return out;
    };
    engine::Random::InitState(42);
    auto first = draws();
    engine::Random::InitState(42);
    EXPECT_EQ(draws(), first);
    engine::Random::InitState(43);
    // A neighbouring seed must give a different sequence; otherwise the equality above would also
    // hold for a generator that ignored its seed.
    EXPECT_NE(draws(), first);

    bool low = false, high = false;
    // With three equally likely results, 2000 rolls make missing either end practically
    // impossible, so low and high show that both 1 and 3 can come up. The fixed seed above makes
    // the run repeatable as well.
    for (int i = 0; i < 2000; ++i) {
        int roll = engine::Random::RangeInclusive(1, 3);
        ASSERT_GE(roll, 1);
        ASSERT_LE(roll, 3);
        low |= roll == 1;
        high |= roll == 3;
        EXPECT_LT(engine::Random::Range(0, 3), 3) << "the integer Range excludes its upper end";
    }
    EXPECT_TRUE(low && high);
    // The argument works as a percentage, and its two ends must be certain whatever number is
    // drawn: 100 succeeds and 0 fails.
    EXPECT_TRUE(engine::Random::Chance(100));
    EXPECT_FALSE(engine::Random::Chance(0));
}

}  // namespace
