// The font atlas bakes only the icons on its list: every icon the game's texts, scenes and
// templates use must be on it, or it would draw as a missing character.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/sdl/fonts.h"

namespace {

namespace fs = std::filesystem;

// The code points of a UTF-8 text in Fork Awesome's range.
std::vector<unsigned> IconsIn(const std::string& text) {
    std::vector<unsigned> out;
    for (size_t i = 0; i + 2 < text.size(); ++i) {
        auto b0 = static_cast<unsigned char>(text[i]), b1 = static_cast<unsigned char>(text[i + 1]),
             b2 = static_cast<unsigned char>(text[i + 2]);
        if (b0 != 0xEF || (b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) continue;
        unsigned cp = (b0 & 0x0Fu) << 12 | (b1 & 0x3Fu) << 6 | (b2 & 0x3Fu);
        if (cp >= 0xF000 && cp <= 0xF8FF) out.push_back(cp);
    }
    return out;
}

TEST(IconGlyphs, EveryIconTheGameUsesIsBaked) {
    const auto& baked = engine::sdl::FontSet::kIcons;
    EXPECT_TRUE(std::is_sorted(baked.begin(), baked.end()));
    int files = 0;
    for (const char* folder : {"content", "foundation", "data", "traffic", "crossroad", "patrol", "inspection", "career",
                               "ui", "services", "app", "platform"}) {
        fs::path dir = fs::path(ROADWATCH_TEST_SOURCE_DIR) / folder;
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(dir)) {
            auto ext = entry.path().extension();
            if (ext != ".json" && ext != ".csv" && ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            ++files;
            for (unsigned icon : IconsIn(text.str()))
                EXPECT_TRUE(std::binary_search(baked.begin(), baked.end(), icon))
                    << entry.path() << " uses icon U+" << std::hex << std::uppercase << icon
                    << ", which is not baked: add it to FontSet::kIcons (platform/sdl/fonts.h)";
        }
    }
    EXPECT_GT(files, 100);
}

}  // namespace
