// Text layout with the real fonts: line breaking, alignment, run sizes and glyph coverage.
#include "platform/sdl/text_layout.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <memory>

#include "platform/sdl/fonts.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/sprite_sheet.h"

namespace {

using namespace engine;
using engine::sdl::FontSet;
using engine::sdl::LayOutText;
using engine::sdl::TextLayout;
using engine::sdl::TextLayoutRequest;

class TextLayoutTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        atlas_ = new ImFontAtlas();
        fonts_ = new FontSet(*atlas_);
    }
    static void TearDownTestSuite() {
        delete fonts_;
        delete atlas_;
    }

    static TextLayout Lay(const std::string& source, float maxWidth,
                          TextAnchor alignment = TextAnchor::UpperLeft, bool wrap = true) {
        RichTextStyle style;
        style.size = 40;
        runs_ = ParseRichText(source, style);
        TextLayoutRequest r;
        r.runs = &runs_;
        r.maxWidth = maxWidth;
        r.boxWidth = maxWidth;
        r.wrap = wrap;
        r.alignment = alignment;
        return LayOutText(r, *fonts_);
    }

    static inline ImFontAtlas* atlas_ = nullptr;
    static inline FontSet* fonts_ = nullptr;
    static inline std::vector<TextRun> runs_;
};

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsEveryLineInsideTheWidth) {
    TextLayout one = Lay("Speeding on the ring road", 1e6f);
    ASSERT_EQ(one.lines, 1);
    const float width = one.size.x * 0.6f;
    TextLayout wrapped = Lay("Speeding on the ring road", width);
    EXPECT_EQ(wrapped.lines, 2);
    EXPECT_LE(wrapped.size.x, width);
    EXPECT_NEAR(wrapped.size.y, one.size.y * 2, 0.5f);
    // The glyphs keep their order and no space is drawn: "Speedingontheringroad".
    EXPECT_EQ(wrapped.glyphs.size(), 21u);
    // The second line starts at the left edge, below the first.
    auto second = std::find_if(wrapped.glyphs.begin(), wrapped.glyphs.end(),
                               [&](const auto& g) { return g.topLeft.y > wrapped.glyphs[0].topLeft.y; });
    ASSERT_NE(second, wrapped.glyphs.end());
    EXPECT_FLOAT_EQ(second->topLeft.x, 0);
    EXPECT_FALSE(second == wrapped.glyphs.begin());

    TextLayout unwrapped = Lay("Speeding on the ring road", width, TextAnchor::UpperLeft, false);
    EXPECT_EQ(unwrapped.lines, 1);
}

TEST_F(TextLayoutTest, BreaksAWordLongerThanTheLine) {
    TextLayout t = Lay("ABCDEFGHIJKLMNOP", 100);
    EXPECT_GT(t.lines, 2);
    EXPECT_LE(t.size.x, 100);
    EXPECT_EQ(t.glyphs.size(), 16u);
}

TEST_F(TextLayoutTest, AlignsEachLineInsideTheBox) {
    struct Case {
        TextAnchor anchor;
        float share;  // of the free space left of the line
    } cases[] = {{TextAnchor::UpperLeft, 0}, {TextAnchor::MiddleCenter, 0.5f}, {TextAnchor::LowerRight, 1}};
    float natural = Lay("Fine", 1e6f).size.x;
    for (const Case& c : cases) {
        TextLayout t = Lay("Fine", 400, c.anchor);
        ASSERT_FALSE(t.glyphs.empty());
        EXPECT_NEAR(t.glyphs.front().topLeft.x, (400 - natural) * c.share, 0.01f)
            << static_cast<int>(c.anchor);
    }
}

TEST_F(TextLayoutTest, LargerAndRaisedRunsShapeTheLine) {
    TextLayout plain = Lay("a b", 1e6f);
    TextLayout large = Lay("a <size=80>b</size>", 1e6f);
    EXPECT_NEAR(large.size.y, plain.size.y * 2, 0.5f);
    // Both glyphs stand on one baseline: the small one sits lower in the taller line.
    EXPECT_GT(large.glyphs[0].topLeft.y, large.glyphs[1].topLeft.y);
    TextLayout raised = Lay("a <voffset=10>b</voffset>", 1e6f);
    EXPECT_NEAR(raised.glyphs[0].topLeft.y - raised.glyphs[1].topLeft.y, 10, 0.01f);
    TextLayout broken = Lay("a\nb", 1e6f);
    EXPECT_EQ(broken.lines, 2);
}

TEST_F(TextLayoutTest, CyrillicIconsAndMissingCharacters) {
    // fa-gavel (the fine) and fa-check (bold).
    TextLayout t = Lay("Штраф \xEF\x83\xA3 <b>\xEF\x80\x8C</b> \xF0\x9F\x98\x80", 1e6f);
    ASSERT_EQ(t.glyphs.size(), 8u);
    for (int i = 0; i < 5; ++i) EXPECT_GE(t.glyphs[static_cast<size_t>(i)].codepoint, 0x0400u);
    EXPECT_EQ(t.glyphs[5].codepoint, 0xF0E3u);  // the icon face is merged into the regular text
    EXPECT_NE(t.glyphs[5].font->FindGlyphNoFallback(FontSet::BakedCode(0xF0E3)), nullptr);
    // A bold icon is drawn from the regular face that carries the icons.
    EXPECT_EQ(t.glyphs[6].codepoint, 0xF00Cu);
    EXPECT_NE(t.glyphs[6].font->FindGlyphNoFallback(FontSet::BakedCode(0xF00C)), nullptr);
    // Beyond what the atlas holds: a question mark stands in.
    EXPECT_EQ(t.glyphs[7].codepoint, static_cast<unsigned>('?'));
}

TEST_F(TextLayoutTest, LargeTextTakesLettersTheLargestSizeLacksFromTheSizeBelow) {
    struct Case {
        const char* text;
        float bakedSize;  // of the font the glyph comes from
        FontSet::Face face;
    } cases[] = {
        {"A", 80, FontSet::Face::Regular},        {"\xD0\x96", 80, FontSet::Face::Regular},  // Ж
        {"\xC2\xAB", 80, FontSet::Face::Regular},  // «
        {"\xEF\x85\x95", 80, FontSet::Face::Regular},                                      // the coin icon
        {"\xC5\x81", 40, FontSet::Face::Regular},  // Ł: not baked at 80 px
        {"\xC3\xA9", 40, FontSet::Face::Regular},  // é
        {"<b>\xC5\x81</b>", 40, FontSet::Face::Bold},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        RichTextStyle style;
        style.size = 80;
        runs_ = ParseRichText(c.text, style);
        TextLayoutRequest r;
        r.runs = &runs_;
        TextLayout t = LayOutText(r, *fonts_);
        ASSERT_EQ(t.glyphs.size(), 1u);
        ASSERT_NE(t.glyphs[0].font, nullptr);
        EXPECT_NE(t.glyphs[0].codepoint, static_cast<unsigned>('?'));
        EXPECT_FLOAT_EQ(t.glyphs[0].font->FontSize, c.bakedSize);
        EXPECT_EQ(t.glyphs[0].font, fonts_->Pick(c.face, c.bakedSize));
        EXPECT_FLOAT_EQ(t.glyphs[0].size, 80);  // drawn at the text's size all the same
    }
}

TEST_F(TextLayoutTest, AnIconSpriteIsALetterOfTheIconFaceOnTheBaselineInItsOwnColour) {
    SpriteSheet::Clear();
    const Color gold{0.95f, 0.65f, 0.25f, 1};
    Sprite coin{"Coin", {48, 48}, gold};
    coin.glyph = 0xF155;
    SpriteSheet::Add(coin);
    SpriteSheet::Add({"Box", {48, 48}, Color{0, 0, 1, 1}});
    struct Case {
        const char* source;
        bool icon;  // else the placeholder square
    } cases[] = {
        {"500 <sprite name=\"Coin\">", true},     {"500 <sprite=0>", true},
        {"500 <sprite=\"Coin\" index=1>", true},  // the name wins over the number
        {"500 <sprite name=\"Box\">", false},     {"500 <sprite=1>", false},
        {"500 <sprite name=\"Nothing\">", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        TextLayout t = Lay(c.source, 1e6f);
        ASSERT_EQ(t.glyphs.size(), 4u);
        const auto& digit = t.glyphs[0];
        const auto& sprite = t.glyphs[3];
        ASSERT_EQ(sprite.font != nullptr, c.icon);
        if (!c.icon) continue;
        EXPECT_EQ(sprite.codepoint, 0xF155u);
        EXPECT_NE(sprite.font->FindGlyphNoFallback(FontSet::BakedCode(0xF155)), nullptr);
        EXPECT_EQ(sprite.color, gold);
        EXPECT_FLOAT_EQ(sprite.size, digit.size);
        EXPECT_FLOAT_EQ(sprite.topLeft.y, digit.topLeft.y);  // the line box of a letter: one baseline
        EXPECT_GT(sprite.topLeft.x, t.glyphs[2].topLeft.x);
        EXPECT_NEAR(t.size.x,
                    sprite.topLeft.x + sprite.font->GetCharAdvance(static_cast<ImWchar>(sprite.glyph)) * 40 / sprite.font->FontSize,
                    0.01f);
    }
    // Raised, larger and fading with its text like a letter.
    TextLayout tagged =
        Lay("<size=60><voffset=-7px><sprite=0></voffset></size> <color=#FFFFFF80>1</color>", 1e6f);
    ASSERT_EQ(tagged.glyphs.size(), 2u);
    EXPECT_FLOAT_EQ(tagged.glyphs[0].size, 60);
    EXPECT_EQ(tagged.glyphs[0].color, gold);
    TextLayout faded = Lay("<color=#FFFFFF80><sprite=0></color>", 1e6f);
    ASSERT_EQ(faded.glyphs.size(), 1u);
    EXPECT_NEAR(faded.glyphs[0].color.a, 128 / 255.0f, 0.01f);
    // In a label of dark ink (on a bright button) the icon takes the ink, so it shows.
    TextLayout inked = Lay("<color=#1E2A44><sprite=0> 40</color>", 1e6f);
    ASSERT_EQ(inked.glyphs.size(), 3u);
    EXPECT_EQ(inked.glyphs[0].codepoint, 0xF155u);
    EXPECT_EQ(inked.glyphs[0].color, inked.glyphs[1].color);
    SpriteSheet::Clear();
}

TEST_F(TextLayoutTest, IconsLieInTheirSlotsSoNoFacesGlyphIndexReachesTheIconCodePoints) {
    // Each face indexes its glyphs by code: up to the last letter baked (U+2717), not U+F2C3.
    for (ImFont* font : atlas_->Fonts) EXPECT_LE(font->IndexLookup.Size, 0x2718) << font->FontSize;
    EXPECT_EQ(FontSet::BakedCode(FontSet::kIcons[0]), FontSet::kIconSlots);
    EXPECT_EQ(FontSet::BakedCode(FontSet::kIcons.back()), FontSet::kIconSlots + FontSet::kIcons.size() - 1);
    EXPECT_EQ(FontSet::BakedCode('A'), static_cast<unsigned>('A'));
    EXPECT_EQ(FontSet::BakedCode(FontSet::kIconSlots), 0u);
    // A text naming a slot's code point itself draws the missing character, not the icon there.
    TextLayout t = Lay("\xE2\x90\x80 \xEF\x84\x8A", 1e6f);  // U+2400, U+F10A
    ASSERT_EQ(t.glyphs.size(), 2u);
    EXPECT_EQ(t.glyphs[0].codepoint, static_cast<unsigned>('?'));
    EXPECT_EQ(t.glyphs[1].codepoint, 0xF10Au);
    EXPECT_EQ(t.glyphs[1].glyph, FontSet::BakedCode(0xF10A));
}

TEST(Utf8Decoding, ReadsCodepointsAndReplacesBrokenBytes) {
    struct Case {
        std::string bytes;
        std::vector<unsigned> codepoints;
    } cases[] = {
        {"A\xD0\xAF", {'A', 0x42F}},
        {"\xE2\x82\xBD", {0x20BD}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\xD0", {0xFFFD}},                       // cut short at the end
        {"\xE2\x28\xA1", {0xFFFD, '(', 0xFFFD}},  // a bad continuation byte
        {"\xFF"
         "a",
         {0xFFFD, 'a'}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned> got;
        for (size_t i = 0; i < c.bytes.size();) got.push_back(engine::sdl::NextCodepoint(c.bytes, i));
        EXPECT_EQ(got, c.codepoints);
    }
}

}  // namespace
