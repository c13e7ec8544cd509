// The fonts the interface is painted with, baked by FreeType into a Dear ImGui atlas at three
// pixel sizes: DejaVu Sans (regular, bold, oblique; Latin and Cyrillic) with the Fork Awesome
// icons merged into the regular faces (icons sit at U+F000 and up).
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

    // Adds the faces to `atlas` and builds it (no GL needed). Throws std::runtime_error naming a
    // font file it cannot find.
    explicit FontSet(ImFontAtlas& atlas);

    // The baked font to draw `pixelSize` with: the smallest size not much below it.
    ImFont* Pick(Face face, float pixelSize) const;
    // The font that draws `codepoint` for `preferred`: itself, or the regular face of its size
    // (icons and characters a face lacks).
    ImFont* ForGlyph(ImFont* preferred, unsigned codepoint) const;
    // Font metrics as parts of the font size.
    float ascent() const { return ascent_; }
    float lineHeight() const { return lineHeight_; }

    // Where the font files are looked for (the Debian font folders).
    static std::string FindFontFile(const std::string& fileName);

private:
    std::array<std::array<ImFont*, kBakedSizes.size()>, 3> fonts_{};
    float ascent_ = 0.93f;
    float lineHeight_ = 1.17f;
};

}  // namespace engine::sdl
