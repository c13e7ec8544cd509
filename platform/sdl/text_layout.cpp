// Greedy line breaking over the runs' characters, breaking after spaces where it can.
#include "platform/sdl/text_layout.h"

#include <imgui.h>

#include <algorithm>

#include "platform/sdl/fonts.h"
#include "platform/ui/sprite_sheet.h"

namespace engine::sdl {

// The lead byte tells how many bytes follow, and each of those adds six bits. For C3 A9, C3 means
// one more byte and keeps its low five bits, 3; then 3 << 6 | 0x29 gives 0xE9 and `i` moves by 2.
// `i` must be inside the string on entry.
unsigned NextCodepoint(const std::string& s, size_t& i) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned c = byte(i);
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    // A stray continuation byte, or a sequence cut off by the string's end, uses up one byte, so a
    // caller's loop still moves forward.
    if (extra < 0 || i + static_cast<size_t>(extra) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    unsigned cp = extra == 0 ? c : c & (0x3Fu >> extra);
    for (int k = 1; k <= extra; ++k) {
        unsigned b = byte(i + static_cast<size_t>(k));
        // Only the lead byte is skipped, so a plain letter that follows a broken lead is still
        // read on the next call.
        if ((b & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (b & 0x3F);
    }
    i += static_cast<size_t>(extra) + 1;
    return cp;
}

namespace {

// The sprite a sprite run shows: by its name, else by its number in the sheet.
const Sprite* TextLayoutFindSprite(const TextRun& run) {
    return !run.spriteName.empty() ? SpriteSheet::Find(run.spriteName) : SpriteSheet::At(run.spriteIndex);
}

// The unit that line breaking moves about. `advance` and `voffset` are in the text's own units,
// like the glyph's size.
struct Item {
    PlacedGlyph glyph;
    float advance = 0;
    float voffset = 0;
    bool space = false;
};

struct Line {
    std::vector<Item> items;
    float width() const {
        float w = 0, trailing = 0;
        // Spaces at the end don't count, so centred and right-aligned lines are placed by what is
        // visible. Advances of 10, 5 (space), 10 and 5 (space) give 30 - 5 = 25.
        for (auto& it : items) {
            w += it.advance;
            trailing = it.space ? trailing + it.advance : 0;
        }
        return w - trailing;
    }
};

}  // namespace

// Works in two passes: the runs are first broken into lines of items, then the lines are placed.
// Placing has to wait because a line's baseline depends on its largest item, known only once the
// line is complete. `request.runs` must not be null.
TextLayout LayOutText(const TextLayoutRequest& request, const FontSet& fonts) {
    // One line exists from the start, so lines.back() is valid and a text without runs still
    // counts as one line.
    std::vector<Line> lines(1);
    int breakAfter = -1;  // items of the current line up to here may stay when it wraps
    float lineWidth = 0;
    bool wrapped = false;  // the current line began where a long one was broken
    auto newLine = [&] {
        lines.emplace_back();
        breakAfter = -1;
        lineWidth = 0;
        wrapped = false;
    };
    auto add = [&](Item item) {
        Line* line = &lines.back();
        // Spaces never cause a wrap; they may hang past the width. An empty line takes its first
        // item however wide it is. With a width of 50 and advances of 10, the second b of "aaa
        // bbb" would reach 60: breakAfter is 4, so "aaa " stays and the first b is carried down.
        // In a word with no space before it breakAfter is -1, and it is split between letters.
        if (request.wrap && !item.space && !line->items.empty() &&
            lineWidth + item.advance > request.maxWidth) {
            std::vector<Item> carried;
            if (breakAfter >= 0) {
                carried.assign(line->items.begin() + breakAfter, line->items.end());
                line->items.resize(static_cast<size_t>(breakAfter));
            }
            newLine();
            wrapped = true;
            // Adding a line can move the vector's storage, so the old pointer is no longer valid.
            line = &lines.back();
            // The carried items come after the last space, so they hold no break point and
            // breakAfter rightly stays -1.
            for (auto& c : carried) {
                lineWidth += c.advance;
                line->items.push_back(std::move(c));
            }
        }
        if (item.space && line->items.empty() && wrapped) return;  // no space opens a wrapped line
        lineWidth += item.advance;
        bool space = item.space;
        line->items.push_back(std::move(item));
        // Counts the space itself, so it stays at the end of the old line when the text wraps.
        if (space) breakAfter = static_cast<int>(line->items.size());
    };

    for (const TextRun& run : *request.runs) {
        if (run.kind == TextRun::Kind::LineBreak) {
            newLine();
            continue;
        }
        // A sprite is not a space, so it offers no break after it and wraps together with the word
        // it touches.
        if (run.kind == TextRun::Kind::Sprite) {
            Item item;
            item.glyph.size = run.size;
            item.glyph.color = run.color;
            item.voffset = run.voffset;
            const Sprite* sprite = TextLayoutFindSprite(run);
            ImFont* iconFont = nullptr;
            if (sprite && sprite->glyph) {
                iconFont = fonts.ForGlyph(
                    fonts.Pick(FontSet::Face::Regular, run.size * request.pixelsPerUnit), *sprite->glyph);
                // An icon the font has no glyph for falls back to the placeholder square below.
                if (!iconFont->FindGlyphNoFallback(static_cast<ImWchar>(FontSet::BakedCode(*sprite->glyph))))
                    iconFont = nullptr;
            }
            if (iconFont) {
                // An icon sprite is a letter of the interface font in the sprite's own colour. A
                // text in dark ink is meant for a bright fill (a button's label), where the colour
                // would not show: there the icon takes the ink, like the letters beside it.
                item.glyph.font = iconFont;
                item.glyph.codepoint = *sprite->glyph;
                item.glyph.glyph = FontSet::BakedCode(*sprite->glyph);
                // The weights add up to 1, so a grey of 0.2 gives 0.2 and keeps the ink, while
                // white gives 1 and lets the sprite's own colour through.
                const float inkLightness =
                    0.2126f * run.color.r + 0.7152f * run.color.g + 0.0722f * run.color.b;
                if (sprite->color && inkLightness >= 0.5f)
                    item.glyph.color = {sprite->color->r, sprite->color->g, sprite->color->b,
                                        sprite->color->a * run.color.a};
                item.advance = iconFont->GetCharAdvance(static_cast<ImWchar>(item.glyph.glyph)) * run.size /
                               iconFont->FontSize;
            } else {
                item.glyph.spriteName = run.spriteName;
                item.glyph.spriteIndex = run.spriteIndex;
                item.advance = run.size * 1.05f;
            }
            add(std::move(item));
            continue;
        }
        auto face = run.bold     ? FontSet::Face::Bold
                    : run.italic ? FontSet::Face::Italic
                                 : FontSet::Face::Regular;
        // The font is picked by size in pixels, for sharpness, while advances are scaled back to
        // text units: a glyph baked at 40 with an advance of 20 takes 15 at size 30.
        ImFont* base = fonts.Pick(face, run.size * request.pixelsPerUnit);
        for (size_t i = 0; i < run.text.size();) {
            unsigned cp = NextCodepoint(run.text, i);
            if (cp == '\r') continue;
            if (cp == '\t') cp = ' ';
            if (cp > 0xFFFF) cp = '?';
            ImFont* font = fonts.ForGlyph(base, cp);
            unsigned code = FontSet::BakedCode(cp);
            // Both codes change together, so the recorded code point matches the letter drawn.
            if (!code || !font->FindGlyphNoFallback(static_cast<ImWchar>(code))) cp = code = '?';
            Item item;
            item.glyph.font = font;
            item.glyph.codepoint = cp;
            item.glyph.glyph = code;
            item.glyph.size = run.size;
            item.glyph.color = run.color;
            item.advance = font->GetCharAdvance(static_cast<ImWchar>(code)) * run.size / font->FontSize;
            item.voffset = run.voffset;
            // 0x3000 is the full-width space of East Asian text. A no-break space is not listed,
            // so the words on either side of it hold together.
            item.space = cp == ' ' || cp == 0x3000;
            add(std::move(item));
        }
    }

    TextLayout out;
    float top = 0;
    for (Line& line : lines) {
        float largest = 0;
        for (auto& it : line.items) largest = std::max(largest, it.glyph.size);
        if (largest <= 0) {
            // An empty line is as tall as the run before it (or the first run).
            for (const TextRun& run : *request.runs) largest = std::max(largest, run.size);
            // With no run of positive size to go by, a blank line still takes up room.
            if (largest <= 0) largest = 36;
        }
        float width = line.width();
        float baseline = top + largest * fonts.ascent();
        // Shares out the spare width: a 60-wide line in a box of 100 starts at 20 for a fraction
        // of 0.5.
        float x = (request.boxWidth - width) * AnchorFractionX(request.alignment);
        for (auto& it : line.items) {
            PlacedGlyph g = std::move(it.glyph);
            // Each glyph hangs from the shared baseline by its own ascent, so mixed sizes line up
            // at the foot. As y runs down, subtracting a positive voffset raises the glyph.
            float ascent = g.font ? g.size * fonts.ascent() : g.size * 0.85f;
            g.topLeft = {x, baseline - ascent - it.voffset};
            x += it.advance;
            // Spaces have moved x on already and have nothing to draw.
            if (!it.space) out.glyphs.push_back(std::move(g));
        }
        out.size.x = std::max(out.size.x, width);
        top += largest * (fonts.lineHeight() + request.lineSpacing);
    }
    out.size.y = top;
    out.lines = static_cast<int>(lines.size());
    return out;
}

}  // namespace engine::sdl
