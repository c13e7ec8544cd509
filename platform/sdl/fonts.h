// The fonts the interface is painted with, baked by FreeType into a Dear ImGui atlas: DejaVu
// Sans regular and bold at 20, 40 and 80 px and oblique at 20 and 40 px (larger oblique text
// scales the 40), Latin and Cyrillic (at 80 px the letters of English and Russian; others scale
// the 40), with the Fork Awesome icons the game draws merged into the regular faces (texts
// name icons by their code points, U+F000 and up; the atlas keeps them elsewhere, see
// BakedCode). The atlas keeps one alpha channel; building
// it needs no GL, so it can be made on a worker thread while the window opens. With a cache
// file the bake is kept between runs and FreeType runs only when the cache is missing, stale
// or damaged (it is then baked again and rewritten).
#pragma once

#include <array>
#include <string>

struct ImFont;
struct ImFontAtlas;

namespace engine::sdl {

class FontSet {
public:
    static constexpr std::array<float, 3> kBakedSizes{20, 40, 80};
    enum class Face { Regular = 0, Bold = 1, Italic = 2 };
    // The icons the game draws (Fork Awesome code points). An icon not listed here draws as a
    // missing character; a test checks that the game's texts use only these.
    static constexpr std::array<unsigned, 76> kIcons{
        0xF000, 0xF001, 0xF002, 0xF004, 0xF005, 0xF006, 0xF007, 0xF00C, 0xF00D, 0xF011, 0xF013, 0xF015,
        0xF017, 0xF018, 0xF021, 0xF023, 0xF024, 0xF028, 0xF02B, 0xF030, 0xF03A, 0xF03D, 0xF041, 0xF043,
        0xF046, 0xF04B, 0xF04C, 0xF053, 0xF054, 0xF057, 0xF058, 0xF059, 0xF05A, 0xF05B, 0xF05E, 0xF063,
        0xF067, 0xF068, 0xF06A, 0xF06B, 0xF06D, 0xF071, 0xF073, 0xF077, 0xF078, 0xF091, 0xF095, 0xF09C,
        0xF0A1, 0xF0A6, 0xF0C0, 0xF0D1, 0xF0D7, 0xF0E3, 0xF0E4, 0xF0E7, 0xF0F3, 0xF0F6, 0xF0F9, 0xF0FC,
        0xF10A, 0xF12A, 0xF132, 0xF148, 0xF155, 0xF15C, 0xF164, 0xF165, 0xF1B9, 0xF1BA, 0xF1C0, 0xF21B,
        0xF21C, 0xF25A, 0xF2C2, 0xF2C3};

    // Icons are baked at U+2400 and up (the Control Pictures, which no text draws), in the order
    // of kIcons, instead of at their own code points: every face's glyph index then stays as
    // small as its letters need (an index reaching U+F2C3 costs 370 KB a face).
    static constexpr unsigned kIconSlots = 0x2400;
    // The code the atlas holds a text's `codepoint` at: an icon's slot, 0 for a code point among
    // the slots (no letter is baked there), else the code point itself.
    static unsigned BakedCode(unsigned codepoint);

    // Fills `atlas` with the faces (no GL needed): from `cachePath` when that holds this bake,
    // else baked (and written there; "" bakes every time and keeps nothing). Throws
    // std::runtime_error naming a font file it cannot find.
    explicit FontSet(ImFontAtlas& atlas, const std::string& cachePath = "");
    // True when the atlas came from the cache file instead of FreeType.
    bool fromCache() const { return fromCache_; }

    // The baked font to draw `pixelSize` with: the smallest size not much below it.
    ImFont* Pick(Face face, float pixelSize) const;
    // The font that draws the text's `codepoint` for `preferred`: itself, or the regular face of its size
    // (icons and characters a face lacks), or else the nearest smaller size that has it (the
    // largest size holds fewer characters); `preferred` when none has it.
    ImFont* ForGlyph(ImFont* preferred, unsigned codepoint) const;
    // Font metrics as parts of the font size.
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }

    // Where the font files are looked for (the Debian font folders).
    static std::string FindFontFile(const std::string& fileName);

private:
    void Bake(ImFontAtlas& atlas, const std::string (&faceFiles)[3], const std::string& iconFile);
    // Points fonts_ at the atlas's fonts (in the order they are baked); false when the count differs.
    bool TakeFonts(ImFontAtlas& atlas);

    // Null where a face is not baked at a size.
    std::array<std::array<ImFont*, kBakedSizes.size()>, 3> fonts_{};
    float ascent_ = 0.93f;
    float lineHeight_ = 1.17f;
    bool fromCache_ = false;
};

}  // namespace engine::sdl
