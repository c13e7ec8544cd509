// A text label: a plain `text` field (localization writes it), drawn in runs that the
// rich-text parser makes from its tags, in one font size, colour and alignment.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/graphic.h"
#include "platform/ui/rich_text.h"

namespace engine {

class Text final : public Graphic {
public:
    enum class FontStyle { Normal = 0, Bold = 1, Italic = 2, BoldAndItalic = 3 };

    std::string text;
    std::string font = "DejaVuSans";
    float fontSize = 36;
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrapping = true;  // break lines at the rectangle's width
    bool upperCase = false;
    bool richText = true;
    float lineSpacing = 0;  // extra space between lines, in font-size units

    // The runs to draw (parsed again only when the text or its style changed).
    const std::vector<TextRun>& Runs() const;
    // What a reader sees: the text without tags, upper-cased when set.
    std::string PlainText() const;

    // Width and height of the text, laid out no wider than `maxWidth` (wrapping aside).
    // The painter installs its font metrics; until then an estimate of half the font size
    // per character and 1.2 font sizes per line is used.
    using Measure = std::function<Vec2(const Text& text, float maxWidth)>;
    static void SetMeasure(Measure measure);
    Vec2 PreferredSize(float maxWidth = 1e9f) const;

private:
    RichTextStyle Style() const;
    struct Cache {
        std::string text;
        RichTextStyle style;
        bool upper = false, rich = true, valid = false;
        std::vector<TextRun> runs;
    };
    mutable Cache cache_;
};

}  // namespace engine
