// Every sound the game names exists: the hub's clip lists name recipes that load, the names
// game code plays by literal are in those lists, and the build rendered a cache for every recipe
// as it is now, so no sound is synthesized while the game starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/audio/audio_library.h"
#include "platform/audio/sound_cache.h"
#include "platform/json.h"
#include "platform/paths.h"

namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The clip names of the hub's sound manager (its lists of effects and music).
std::set<std::string> HubClipNames() {
    std::set<std::string> names;
    auto scene = engine::json::parse(ReadText(fs::path(ROADWATCH_TEST_SOURCE_DIR) / "content/scenes/Globals.json"));
    std::function<void(const engine::json&)> walk = [&](const engine::json& j) {
        if (j.is_object()) {
            if (j.value("type", "") == "SimpleAudioManager")
                for (auto& [key, value] : j.items())
                    if (value.is_object())
                        for (auto& [field, list] : value.items())
                            if (list.is_array())
                                for (auto& n : list)
                                    if (n.is_string()) names.insert(n.get<std::string>());
            for (auto& [key, value] : j.items()) walk(value);
        } else if (j.is_array()) {
            for (auto& e : j) walk(e);
        }
    };
    walk(scene);
    return names;
}

class SoundNames : public ::testing::Test {
protected:
    void SetUp() override { engine::Paths::SetContent(ROADWATCH_TEST_SOURCE_DIR "/content"); }
    void TearDown() override {
        engine::AudioLibrary::Clear();
        engine::Paths::SetContent("");
    }
};

TEST_F(SoundNames, TheHubsClipsAllHaveRecipes) {
    std::set<std::string> names = HubClipNames();
    ASSERT_GT(names.size(), 10u) << "the hub's sound manager lists were not found";
    for (const auto& name : names) EXPECT_TRUE(engine::AudioLibrary::Exists(name)) << name;
}

TEST_F(SoundNames, SoundsPlayedByNameInGameCodeAreTheHubs) {
    std::set<std::string> hub = HubClipNames();
    // A literal that is the whole first argument (a name built from pieces is not checked here).
    const std::regex call(R"re((PlaySound|PlayOneShot|PlayLoopSound)\(\s*"([^"]+)"\s*[,)])re");
    int found = 0;
    for (const char* folder : {"foundation", "traffic", "crossroad", "patrol", "inspection", "career", "ui",
                               "services"}) {
        fs::path dir = fs::path(ROADWATCH_TEST_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h") continue;
            std::string text = ReadText(entry.path());
            for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
                ++found;
                EXPECT_TRUE(hub.count((*it)[2])) << entry.path() << " plays '" << (*it)[2]
                                                 << "', which the hub's sound manager does not list";
            }
        }
    }
    EXPECT_GT(found, 0) << "no sound played by name was found in the game code";
}

TEST_F(SoundNames, TheBuildRenderedEveryRecipeAsItIsNow) {
    for (const auto& name : engine::AudioLibrary::RecipeNames()) {
        auto header = engine::SoundCache::ReadHeader(engine::SoundCache::PathFor(name));
        ASSERT_TRUE(header) << name << ": no cache file " << engine::SoundCache::PathFor(name);
        EXPECT_EQ(header->recipeHash,
                  engine::SoundCache::RecipeHash(ReadText(engine::AudioLibrary::RecipePath(name))))
            << name << ": the cache is older than the recipe";
    }
}

}  // namespace
