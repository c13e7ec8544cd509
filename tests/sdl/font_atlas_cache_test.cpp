// The interface fonts kept between runs: a kept atlas draws exactly what a fresh bake draws, and a
// missing, stale or damaged file is never trusted but baked again and rewritten.
#include "platform/sdl/font_atlas_cache.h"

#include <gtest/gtest.h>
#include <imgui.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/sdl/fonts.h"

namespace {

namespace fs = std::filesystem;
using engine::sdl::FontAtlasCache;
using engine::sdl::FontSet;

// Where the file's fields sit (the order FontAtlasCache writes them): magic, format, ImGui
// version, key, width, height, white pixel, line UVs, font count; then the first font's record
// with its glyph count last, then its first glyph, whose U0 is 28 bytes in.
constexpr size_t kFontCountAt = 8 + 4 + 4 + 8 + 4 + 4 + 8 + (IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1) * 16;
// Skips the font count itself and the 24 bytes that open the first font's record. With ImGui's
// default line width limit of 63, the font count sits at byte 1064 and this at 1092.
constexpr size_t kFirstGlyphCountAt = kFontCountAt + 4 + 4 * 4 + 4 * 2;
// Past the four bytes of the glyph count and 28 bytes into the first glyph: 1092 + 4 + 28 = 1124
// with the same default. A change to the order or size of the written fields has to be followed
// here, or the damage below hits the wrong field.
constexpr size_t kFirstGlyphU0At = kFirstGlyphCountAt + 4 + 28;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, not an error.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& path, const std::string& bytes) {
    // The stream is a temporary, closed at the end of this statement, so the bytes are in the file
    // before the caller goes on.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The key a file was written for (after the magic, the format and the ImGui version).
std::uint64_t ReadKey(const std::string& bytes) {
    std::uint64_t key = 0;
    // Starts at 8 + 4 + 4 = 16, so the string must hold at least 24 bytes. Copying avoids reading
    // a number from an address that may not be aligned for it.
    std::memcpy(&key, bytes.data() + 16, 8);
    return key;
}

// A field changed and the checksum made to match again, so only the bounds checks can catch it.
std::string WithField(std::string bytes, size_t at, const void* value, size_t size) {
    std::memcpy(bytes.data() + at, value, size);
    // The checksum is the file's last eight bytes and covers all that comes before them, so it is
    // computed over the size less 8 and written back to the end.
    std::uint64_t sum = FontAtlasCache::Checksum(std::string_view(bytes.data(), bytes.size() - 8));
    std::memcpy(bytes.data() + bytes.size() - 8, &sum, 8);
    return bytes;
}

// Each test gets an empty folder of its own and an atlas path inside it. Tests first bake a
// reference there, which also writes the file, and then compare what a second FontSet makes of
// that file.
class FontAtlasCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("rw-font-cache-" + std::to_string(getpid()));
        // A folder left by an earlier process with the same ID would supply a kept atlas and turn
        // the first bake into a read, so it is cleared first.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "interface-fonts.atlas").string();
    }
    void TearDown() override { fs::remove_all(dir_); }

    // A fresh bake written to the cache: the reference every read atlas must equal.
    void BakeReference() {
        reference_ = std::make_unique<ImFontAtlas>();
        // The atlas must exist before the FontSet, which fills it: from the file if that is good,
        // otherwise by baking and then writing the file. Here the folder is empty, so it has to
        // bake.
        referenceFonts_ = std::make_unique<FontSet>(*reference_, path_);
        ASSERT_FALSE(referenceFonts_->fromCache());
        ASSERT_TRUE(fs::exists(path_));
    }

    // Compares exactly, floats included, since a kept atlas must be the same bits and not merely
    // close. Sizes are asserted before the data behind them, so that no comparison reads past the
    // shorter array.
    static void ExpectSameAtlas(ImFontAtlas& expected, ImFontAtlas& actual) {
        ASSERT_EQ(actual.Fonts.Size, expected.Fonts.Size);
        EXPECT_EQ(actual.TexWidth, expected.TexWidth);
        EXPECT_EQ(actual.TexHeight, expected.TexHeight);
        EXPECT_EQ(actual.TexUvWhitePixel.x, expected.TexUvWhitePixel.x);
        EXPECT_EQ(actual.TexUvWhitePixel.y, expected.TexUvWhitePixel.y);
        EXPECT_EQ(std::memcmp(actual.TexUvLines, expected.TexUvLines, sizeof actual.TexUvLines), 0);
        unsigned char *a = nullptr, *e = nullptr;
        int aw = 0, ah = 0, ew = 0, eh = 0;
        actual.GetTexDataAsAlpha8(&a, &aw, &ah);
        expected.GetTexDataAsAlpha8(&e, &ew, &eh);
        // The pointers and sizes are checked together first, because the comparison below reads
        // width times height bytes from both.
        ASSERT_TRUE(a && e && aw == ew && ah == eh);
        EXPECT_EQ(std::memcmp(a, e, static_cast<size_t>(aw) * static_cast<size_t>(ah)), 0) << "the pixels differ";
        for (int f = 0; f < expected.Fonts.Size; ++f) {
            const ImFont& x = *expected.Fonts[f];
            const ImFont& y = *actual.Fonts[f];
            SCOPED_TRACE("font " + std::to_string(f) + " at " + std::to_string(x.FontSize) + " px");
            EXPECT_EQ(y.FontSize, x.FontSize);
            EXPECT_EQ(y.Ascent, x.Ascent);
            EXPECT_EQ(y.Descent, x.Descent);
            EXPECT_EQ(y.FallbackChar, x.FallbackChar);
            EXPECT_EQ(y.EllipsisChar, x.EllipsisChar);
            EXPECT_EQ(y.DotChar, x.DotChar);
            EXPECT_EQ(y.FallbackAdvanceX, x.FallbackAdvanceX);
            ASSERT_EQ(y.Glyphs.Size, x.Glyphs.Size);
            // Compares the glyph records as raw bytes, so each field of a glyph counts, its place
            // in the atlas and its advance included.
            EXPECT_EQ(std::memcmp(y.Glyphs.Data, x.Glyphs.Data, sizeof(ImFontGlyph) * x.Glyphs.Size), 0);
            ASSERT_EQ(y.IndexLookup.Size, x.IndexLookup.Size);
            EXPECT_EQ(std::memcmp(y.IndexLookup.Data, x.IndexLookup.Data, sizeof(ImWchar) * x.IndexLookup.Size), 0);
            ASSERT_EQ(y.IndexAdvanceX.Size, x.IndexAdvanceX.Size);
            EXPECT_EQ(std::memcmp(y.IndexAdvanceX.Data, x.IndexAdvanceX.Data, sizeof(float) * x.IndexAdvanceX.Size), 0);
            const char* text = "Patrol \xD0\x9F\xD0\xB0\xD1\x82\xD1\x80\xD1\x83\xD0\xBB\xD1\x8C \xE2\x84\x96 12\t\xEF\x80\x80";
            // Beyond equal tables, both fonts must measure a text alike. The text mixes plain
            // letters, multi-byte characters and a tab, and wraps at 300 pixels, so lookup,
            // advances and line breaks all take part.
            ImVec2 sx = x.CalcTextSizeA(x.FontSize, 1e9f, 300, text);
            ImVec2 sy = y.CalcTextSizeA(y.FontSize, 1e9f, 300, text);
            EXPECT_EQ(sx.x, sy.x);
            EXPECT_EQ(sx.y, sy.y);
        }
    }

    fs::path dir_;
    std::string path_;
    // Declared before the FontSet built on it: members are destroyed in reverse order, so the
    // fonts go before their atlas.
    std::unique_ptr<ImFontAtlas> reference_;
    std::unique_ptr<FontSet> referenceFonts_;
};

TEST_F(FontAtlasCacheTest, AKeptAtlasIsTheBakeGlyphForGlyph) {
    BakeReference();
    ImFontAtlas read;
    // Same path as the reference but a new atlas, so this FontSet finds the file that
    // BakeReference has just written.
    FontSet fonts(read, path_);
    EXPECT_TRUE(fonts.fromCache());
    ExpectSameAtlas(*reference_, read);
    EXPECT_EQ(fonts.ascent(), referenceFonts_->ascent());
    EXPECT_EQ(fonts.lineHeight(), referenceFonts_->lineHeight());
    // The same faces at the same sizes, the icons where the regular face draws them.
    for (auto face : {FontSet::Face::Regular, FontSet::Face::Bold, FontSet::Face::Italic})
        for (float size : {12.f, 30.f, 60.f, 200.f}) {
            // The two atlases hold different ImFont objects, so the pointers can never match; the
            // position in each atlas's font list is compared instead.
            auto indexIn = [](ImFontAtlas& atlas, ImFont* font) { return atlas.Fonts.index_from_ptr(atlas.Fonts.find(font)); };
            EXPECT_EQ(indexIn(read, fonts.Pick(face, size)),
                      indexIn(*reference_, referenceFonts_->Pick(face, size)));
            ImFont* icon = fonts.ForGlyph(fonts.Pick(face, size), FontSet::kIcons[0]);
            // The lookup without fallback gives null for a missing glyph, so a replacement
            // character cannot pass for the icon.
            EXPECT_TRUE(icon->FindGlyphNoFallback(static_cast<ImWchar>(FontSet::BakedCode(FontSet::kIcons[0]))));
        }
}

TEST_F(FontAtlasCacheTest, AMissingStaleOrDamagedFileIsBakedAgainAndRewritten) {
    BakeReference();
    // The intact file, kept in memory: the cases below build their damage from it, and its key is
    // the one asked for each time.
    const std::string good = ReadBytes(path_);
    // The file must reach past the last field the cases overwrite, or the edits would run off the
    // end of the string.
    ASSERT_GT(good.size(), kFirstGlyphU0At + 4);
    const std::uint32_t absurdCount = 0x7FFFFFFF, noFonts = 0;
    // Texture coordinates run from 0 to 1 across the atlas, so 1.5 points outside it.
    const float outsideTheAtlas = 1.5f;
    std::string otherKey;
    {
        // The same atlas, saved as the bake of other fonts.
        ImFontAtlas copy;
        std::string why;
        ASSERT_TRUE(FontAtlasCache::Load(path_, ReadKey(good), copy, why)) << why;
        // Saving the loaded atlas under another key gives a file that is well formed, with a
        // matching checksum, so the key is the only thing wrong with it.
        ASSERT_TRUE(FontAtlasCache::Save((dir_ / "other").string(), 12345, copy, why)) << why;
        otherKey = ReadBytes(dir_ / "other");
    }
    struct Damage {
        const char* name;
        std::function<void()> make;
        const char* reason;
    };
    // Each reason is part of the message Load gives, so a case passes only if the intended check
    // refused the file. The 5000 letters are refused for how they begin, not for their checksum,
    // while the half file begins well and fails the checksum.
    const std::vector<Damage> damages = {
        {"no file", [&] { fs::remove(path_); }, "none yet"},
        {"an empty file", [&] { WriteBytes(path_, ""); }, "length"},
        {"cut short", [&] { WriteBytes(path_, good.substr(0, good.size() / 2)); }, "checksum"},
        {"a pixel changed",
         [&] {
             std::string bad = good;
             // Flipping bits with a non-zero mask always changes the byte. It lies 100 bytes from
             // the end, ahead of the eight bytes of the checksum.
             bad[bad.size() - 100] ^= 0x5A;
             WriteBytes(path_, bad);
         },
         "checksum"},
        {"another program's file", [&] { WriteBytes(path_, std::string(5000, 'x')); }, "not a font atlas"},
        {"baked from other fonts", [&] { WriteBytes(path_, otherKey); }, "other fonts"},
        {"no fonts in it",
         [&] { WriteBytes(path_, WithField(good, kFontCountAt, &noFonts, 4)); }, "out of range"},
        {"a glyph count past the file",
         [&] { WriteBytes(path_, WithField(good, kFirstGlyphCountAt, &absurdCount, 4)); }, "out of range"},
        {"a glyph outside the atlas",
         [&] { WriteBytes(path_, WithField(good, kFirstGlyphU0At, &outsideTheAtlas, 4)); }, "out of range"},
    };
    for (const auto& damage : damages) {
        SCOPED_TRACE(damage.name);
        // Each round starts from a good file, because the FontSet of the round before has
        // rewritten it.
        damage.make();
        {
            ImFontAtlas refused;
            std::string why;
            // Load is called directly first, since FontSet only tells whether the cache was used
            // and not why it was refused.
            EXPECT_FALSE(FontAtlasCache::Load(path_, ReadKey(good), refused, why));
            EXPECT_NE(why.find(damage.reason), std::string::npos) << why;
            EXPECT_EQ(refused.Fonts.Size, 0) << "nothing of a refused file is kept";
        }
        ImFontAtlas rebaked;
        FontSet fonts(rebaked, path_);
        // A refused file is no error for FontSet: it bakes, and the result must equal the
        // reference.
        EXPECT_FALSE(fonts.fromCache());
        ExpectSameAtlas(*reference_, rebaked);
        // Rewritten: the next start reads it.
        ImFontAtlas next;
        // Reading the file back in a new atlas shows that the damaged one was replaced, not just
        // ignored.
        EXPECT_TRUE(FontSet(next, path_).fromCache());
    }
}

TEST_F(FontAtlasCacheTest, AFolderThatCannotBeWrittenOnlyCostsTheBake) {
    // A plain file stands where the folder should be, so nothing can be created under it, whatever
    // rights the user running the test has.
    WriteBytes(dir_ / "a-file", "not a folder");
    std::string path = (dir_ / "a-file" / "interface-fonts.atlas").string();
    ImFontAtlas atlas;
    FontSet fonts(atlas, path);
    EXPECT_FALSE(fonts.fromCache());
    // The fonts are there all the same: failing to save must not keep the program from drawing
    // text.
    EXPECT_GT(atlas.Fonts.Size, 0);
    EXPECT_FALSE(fs::exists(path));
    for (const auto& entry : fs::directory_iterator(dir_))
        EXPECT_EQ(entry.path().filename(), "a-file") << "a half-written file is left behind";
}

TEST(FontAtlasCacheKey, FollowsTheFontFilesAndTheSettings) {
    fs::path file = fs::temp_directory_path() / ("rw-font-key-" + std::to_string(getpid()) + ".ttf");
    // Four bytes that are no font at all are enough, because the key is made without parsing the
    // file.
    WriteBytes(file, "font");
    const auto key = FontAtlasCache::Key({file.string()}, "sizes 20 40");
    EXPECT_EQ(FontAtlasCache::Key({file.string()}, "sizes 20 40"), key);
    EXPECT_NE(FontAtlasCache::Key({file.string()}, "sizes 20 40 80"), key);
    // Only the modification time moves, by five seconds; the content and the settings stay the
    // same. The key must change all the same, so it follows the file's time.
    fs::last_write_time(file, fs::last_write_time(file) + std::chrono::seconds(5));
    EXPECT_NE(FontAtlasCache::Key({file.string()}, "sizes 20 40"), key) << "an updated font file";
    fs::remove(file);
}

}  // namespace
