// Lays rich-text runs out in lines: word wrapping at a width, line heights from the largest run
// of each line, horizontal alignment, raised and lowered runs and inline sprites. Positions are
// in the text's own units (canvas units), x from the left of the box, y down from its top.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/rich_text.h"

struct ImFont;

namespace engine::sdl {

class FontSet;

struct PlacedGlyph {
    ImFont* font = nullptr;  // null for a placeholder sprite (an icon sprite is a glyph)
    unsigned codepoint = 0;  // the text's
    unsigned glyph = 0;      // the code `font` draws it with (FontSet::BakedCode)
    Vec2 topLeft;  // of the glyph's line box at its size (for a sprite: of the sprite's square)
    float size = 0;
    Color color;
    std::string spriteName;  // a placeholder sprite's name, or
    int spriteIndex = -1;    // its number in the sprite sheet
};

struct TextLayout {
    std::vector<PlacedGlyph> glyphs;
    Vec2 size;  // width of the widest line, height of all lines
    int lines = 0;
};

struct TextLayoutRequest {
    const std::vector<TextRun>* runs = nullptr;
    float maxWidth = 1e9f;  // lines break at this width when `wrap`
    bool wrap = true;
    float lineSpacing = 0;  // extra space between lines, in parts of the font size
    float boxWidth = 0;     // lines are aligned inside this width
    TextAnchor alignment = TextAnchor::UpperLeft;
    float pixelsPerUnit = 1;  // chooses the baked size the glyphs come from
};

TextLayout LayOutText(const TextLayoutRequest& request, const FontSet& fonts);

// Decodes one UTF-8 code point at `i` and moves past it; malformed bytes read as U+FFFD.
unsigned NextCodepoint(const std::string& s, size_t& i);

}  // namespace engine::sdl
