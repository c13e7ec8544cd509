// Text labels: runs, plain text and size estimates.
#include "platform/ui/text.h"

#include <algorithm>

#include "platform/reflection.h"

namespace engine {
namespace {

Text::Measure& MeasureFn() {
    static Text::Measure m;
    return m;
}

size_t Utf8Length(const std::string& s) {
    size_t n = 0;
    // UTF-8 continuation bytes have the form 10xxxxxx and are skipped, so a two-byte "é" counts as
    // one character.
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Lays the runs out with fixed advances: half the size per character, the size per sprite.
Vec2 EstimateSize(const Text& t, float maxWidth) {
    float width = 0, height = 0, line = 0, lineHeight = 0;
    // Closes a line. One without any runs takes the label's font size as its height, so a blank
    // line still takes up room: at size 36 with no extra spacing, 43.2.
    auto endLine = [&] {
        width = std::max(width, line);
        height += (lineHeight > 0 ? lineHeight : t.fontSize) * (1.2f + t.lineSpacing);
        line = lineHeight = 0;
    };
    for (auto& r : t.Runs()) {
        if (r.kind == TextRun::Kind::LineBreak) {
            endLine();
            continue;
        }
        float advance =
            r.kind == TextRun::Kind::Sprite ? r.size : static_cast<float>(Utf8Length(r.text)) * r.size * 0.5f;
        lineHeight = std::max(lineHeight, r.size);
        // Lines break only between runs, so a single run longer than maxWidth stays whole. The
        // test for line > 0 keeps such a run from leaving an empty line before it.
        if (t.wrapping && line > 0 && line + advance > maxWidth) endLine();
        line += advance;
        // Raised again because endLine may just have reset it for the new line.
        lineHeight = std::max(lineHeight, r.size);
    }
    // The last line has no break after it and is closed here.
    endLine();
    return {width, height};
}

}  // namespace

RichTextStyle Text::Style() const {
    RichTextStyle s;
    s.color = color;
    s.size = fontSize;
    s.bold = fontStyle == FontStyle::Bold || fontStyle == FontStyle::BoldAndItalic;
    s.italic = fontStyle == FontStyle::Italic || fontStyle == FontStyle::BoldAndItalic;
    return s;
}

// The label's fields are public and can be written without notice, so each call compares them with
// the values the cache was built from. The returned reference points into the cache: a later call
// after a change rewrites the list its holder sees.
const std::vector<TextRun>& Text::Runs() const {
    RichTextStyle s = Style();
    Cache& c = cache_;
    bool same = c.valid && c.text == text && c.upper == upperCase && c.rich == richText &&
                c.style.color == s.color && c.style.size == s.size && c.style.bold == s.bold &&
                c.style.italic == s.italic;
    if (!same) {
        c.runs = richText ? ParseRichText(text, s) : PlainTextRuns(text, s);
        // Upper-casing follows the parsing, so the parser gets the tags as they were written.
        if (upperCase) UpperCaseRuns(c.runs);
        c.text = text;
        c.style = s;
        c.upper = upperCase;
        c.rich = richText;
        c.valid = true;
    }
    return c.runs;
}

std::string Text::PlainText() const {
    return RunsToPlainText(Runs());
}

void Text::SetMeasure(Measure measure) {
    MeasureFn() = std::move(measure);
}

Vec2 Text::PreferredSize(float maxWidth) const {
    // The measuring function is empty until SetMeasure installs one, and the estimate serves in
    // the meantime.
    return MeasureFn() ? MeasureFn()(*this, maxWidth) : EstimateSize(*this, maxWidth);
}

}  // namespace engine

using engine::Text;
RW_COMPONENT(Text) {
    r.Base<engine::Graphic>()
        .Field("text", &Text::text)
        .Field("font", &Text::font)
        .Field("fontSize", &Text::fontSize)
        .Field("fontStyle", &Text::fontStyle)
        .Field("alignment", &Text::alignment)
        .Field("wrapping", &Text::wrapping)
        .Field("upperCase", &Text::upperCase)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing);
}
