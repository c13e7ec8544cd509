// The rich-text parser: turns a text with tags into runs a painter draws one after another.
//
// Tags (names are case-insensitive, values may be quoted):
//   <color=#RGB|#RGBA|#RRGGBB|#RRGGBBAA|name> ... </color>
//   <size=N|Npx|N%|Nem|+N|-N> ... </size>        N% and Nem are of the text's own size, +N/-N added to it
//   <voffset=N|Npx|Nem> ... </voffset>           raises what follows by N (negative lowers it)
//   <b> ... </b>   <i> ... </i>   <br>
//   <sprite name="Name">   <sprite=N>   <sprite="Name" index=N>
// Each kind of tag nests on its own stack, so "<b><i></b></i>" closes both. A closing tag with
// nothing open is dropped. A tag that is not one of these, or whose value does not parse, is
// kept as literal text. A line feed, and the two characters backslash and "n", break the line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/math.h"

namespace engine {

struct RichTextStyle {
    Color color = Color::White();
    float size = 36;
    bool bold = false;
    bool italic = false;
};

struct TextRun {
    enum class Kind { Text, Sprite, LineBreak };
    Kind kind = Kind::Text;
    std::string text;  // Text runs: UTF-8
    Color color = Color::White();
    float size = 36;    // font size in canvas units
    float voffset = 0;  // canvas units, up
    bool bold = false;
    bool italic = false;
    std::string spriteName;  // Sprite runs named by name ("" when given by index only)
    int spriteIndex = -1;    // Sprite runs given by index (-1 when none)
    bool operator==(const TextRun&) const = default;
};

// Parses tags; adjacent text of one style comes out as one run.
std::vector<TextRun> ParseRichText(std::string_view source, const RichTextStyle& base);
// The same text with tags left as they are: only line breaks split it.
std::vector<TextRun> PlainTextRuns(std::string_view source, const RichTextStyle& base);
// What a reader sees: the runs' text with line breaks as "\n"; sprites are left out.
std::string RunsToPlainText(const std::vector<TextRun>& runs);
// Upper-cases the text runs (Latin, Latin-1 and Cyrillic letters), leaving tags alone.
void UpperCaseRuns(std::vector<TextRun>& runs);

}  // namespace engine
