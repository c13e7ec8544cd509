// The rich-text parser.
#include "platform/ui/rich_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>

#include "platform/ui/utf8_case.h"

namespace engine {
namespace {

// An absent value differs from an empty one: "<b>" has none, while "<sprite=\"\">" has an empty
// one that its handler rejects.
struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::optional<std::string> value;
    std::vector<std::pair<std::string, std::string>> attributes;  // names in lower case
};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // UTF-8 bytes can be where char is signed.
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A line feed does not separate attributes, so a tag broken across lines between them fails to
// parse and stays text.
bool IsSpace(char c) {
    return c == ' ' || c == '\t';
}
bool IsAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

// A bare word or a quoted string; false when a quote is not closed.
bool ReadValue(std::string_view s, size_t& i, std::string& out) {
    // On success `i` stands just past the value, including its closing quote.
    out.clear();
    if (i < s.size() && (s[i] == '"' || s[i] == '\'')) {
        char q = s[i];
        size_t end = s.find(q, i + 1);
        if (end == std::string_view::npos) return false;
        out = std::string(s.substr(i + 1, end - i - 1));
        i = end + 1;
        return true;
    }
    // A bare word also stops at a quote, so a quote stuck to a word is left for ParseTag, which
    // rejects it because it expects a space there.
    size_t start = i;
    while (i < s.size() && !IsSpace(s[i]) && s[i] != '"' && s[i] != '\'') ++i;
    out = std::string(s.substr(start, i - start));
    // A bare value must have at least one character, whereas a quoted one may be empty and is left
    // to the tag's own rules.
    return !out.empty();
}

// "/name", "name", "name=value", "name=value attr=value ...", "name attr=value ...".
bool ParseTag(std::string_view s, Tag& tag) {
    size_t i = 0;
    if (i < s.size() && s[i] == '/') {
        tag.closing = true;
        ++i;
    }
    size_t start = i;
    while (i < s.size() && IsAlpha(s[i])) ++i;
    // A name must follow at once, so "<3" and "< b>" are not tags.
    if (i == start) return false;
    tag.name = Lower(s.substr(start, i - start));
    // Nothing may follow a closing name; even "</b >" is refused.
    if (tag.closing) return i == s.size();
    // The slash must directly follow the name and end the tag. "<br />" with a space goes on to
    // the attribute loop and fails there.
    if (i < s.size() && s[i] == '/' && i + 1 == s.size()) return true;  // "<br/>"
    if (i < s.size() && s[i] == '=') {
        ++i;
        std::string v;
        if (!ReadValue(s, i, v)) return false;
        tag.value = std::move(v);
    }
    while (i < s.size()) {
        if (!IsSpace(s[i])) return false;
        while (i < s.size() && IsSpace(s[i])) ++i;
        // Trailing spaces are allowed, as in "<b >".
        if (i == s.size()) break;
        size_t a = i;
        while (i < s.size() && IsAlpha(s[i])) ++i;
        // An attribute needs a name with its equals sign directly after it, so "index = 2" is
        // refused.
        if (i == a || i >= s.size() || s[i] != '=') return false;
        std::string name = Lower(s.substr(a, i - a));
        ++i;
        std::string v;
        if (!ReadValue(s, i, v)) return false;
        tag.attributes.emplace_back(std::move(name), std::move(v));
    }
    return true;
}

bool ParseFloat(std::string_view s, float& out) {
    // from_chars does not accept a leading plus, so it is dropped first.
    if (!s.empty() && s[0] == '+') s.remove_prefix(1);
    if (s.empty()) return false;
    float v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole string has to be used up, so "12abc" fails. from_chars also reads "inf" and "nan",
    // which isfinite keeps out of sizes and offsets.
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool ParseIndex(std::string_view s, int& out) {
    if (s.empty()) return false;
    int v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // A number too large for an int is reported through `ec`. A negative one parses and is refused
    // here, which keeps -1 free to mean "no index".
    if (ec != std::errc() || end != s.data() + s.size() || v < 0) return false;
    out = v;
    return true;
}

bool EndsWith(std::string_view s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.substr(s.size() - suffix.size()) == suffix;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool ParseColorValue(std::string_view v, Color& out) {
    static const std::pair<const char*, Color> kNames[] = {
        {"black", {0, 0, 0}},
        {"blue", {0, 0, 1}},
        {"green", {0, 1, 0}},
        {"orange", {1, 0.5f, 0}},
        {"purple", {0.63f, 0.13f, 0.94f}},
        {"red", {1, 0, 0}},
        {"white", {1, 1, 1}},
        {"yellow", {1, 1, 0}},
    };
    if (v.empty()) return false;
    if (v[0] != '#') {
        std::string name = Lower(v);
        for (auto& [n, c] : kNames)
            if (name == n) {
                out = c;
                return true;
            }
        return false;
    }
    std::string_view hex = v.substr(1);
    // Every digit is checked before `channel` runs, because it would otherwise compute with
    // HexDigit's -1.
    for (char c : hex)
        if (HexDigit(c) < 0) return false;
    auto channel = [&](size_t i, size_t width) {
        // Multiplying a single digit by 17 doubles it: "8" becomes 8 * 17 = 136, the same as "88",
        // and "F" becomes 255.
        int value = width == 1 ? HexDigit(hex[i]) * 17 : HexDigit(hex[i]) * 16 + HexDigit(hex[i + 1]);
        return static_cast<float>(value) / 255.0f;
    };
    // Without an alpha digit the colour is opaque. Any other count, such as five digits or a lone
    // "#", falls through to false.
    if (hex.size() == 3 || hex.size() == 4) {
        out = {channel(0, 1), channel(1, 1), channel(2, 1), hex.size() == 4 ? channel(3, 1) : 1.0f};
        return true;
    }
    if (hex.size() == 6 || hex.size() == 8) {
        out = {channel(0, 2), channel(2, 2), channel(4, 2), hex.size() == 8 ? channel(6, 2) : 1.0f};
        return true;
    }
    return false;
}

// `base` is the text's own size, not that of an enclosing tag. With base 36, "150%" gives 54,
// "2em" 72, "20px" 20 and "-6" 30. A sign combined with % or em is refused.
bool ParseSizeValue(std::string_view v, float base, float& out) {
    if (v.empty()) return false;
    bool relative = v[0] == '+' || v[0] == '-';
    float n = 0;
    if (EndsWith(v, "%")) {
        if (relative || !ParseFloat(v.substr(0, v.size() - 1), n)) return false;
        out = base * n / 100.0f;
    } else if (EndsWith(v, "em")) {
        if (relative || !ParseFloat(v.substr(0, v.size() - 2), n)) return false;
        out = base * n;
    } else {
        if (EndsWith(v, "px")) v.remove_suffix(2);
        if (!ParseFloat(v, n)) return false;
        // The minus sign stays in `n`, so adding covers both directions.
        out = relative ? base + n : n;
    }
    // A negative result is refused: "-40" on base 36 gives -4. `out` has been written by then, so
    // a caller must use it only on true.
    return out >= 0;
}

bool ParseOffsetValue(std::string_view v, float size, float& out) {
    float n = 0;
    // Here em counts in the size in force at the tag, so "0.5em" inside "<size=20>" raises by 10.
    // A sign gives the direction and is not relative to an earlier offset.
    if (EndsWith(v, "em")) {
        if (!ParseFloat(v.substr(0, v.size() - 2), n)) return false;
        out = size * n;
        return true;
    }
    if (EndsWith(v, "px")) v.remove_suffix(2);
    if (!ParseFloat(v, n)) return false;
    out = n;
    return true;
}

// Run walks the source once; Apply changes the style state or adds a run, and Append, Break and
// ApplySprite stamp each new run with the style then in force. A parser serves one Run, since that
// moves the runs out and leaves open tags on the stacks.
class Parser {
public:
    explicit Parser(const RichTextStyle& base) : base_(base) {}

    std::vector<TextRun> Run(std::string_view s, bool tags) {
        size_t i = 0;
        while (i < s.size()) {
            char c = s[i];
            if (tags && c == '<') {
                size_t close = s.find('>', i + 1);
                size_t nextOpen = s.find('<', i + 1);
                // The ">" must come before the next "<", so in "a < b <i>" the first "<" is text
                // and "<i>" is still found. With no further "<", nextOpen is npos, the largest
                // value, and the comparison holds.
                if (close != std::string_view::npos && close < nextOpen &&
                    Apply(s.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
                // Only the "<" becomes text; scanning resumes right after it, so line breaks
                // inside a refused tag still count.
                Append("<");
                ++i;
            } else if (c == '\n') {
                Break();
                ++i;
            } else if (c == '\r') {
                Break();
                // A carriage return with its line feed makes one break, not two.
                i += (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            } else if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
                Break();
                i += 2;
            } else {
                // Starting at i + 1 always consumes one character, which lets a backslash without
                // "n", or a "<" when tags are off, pass as text instead of stalling the loop.
                size_t j = i + 1;
                while (j < s.size() && s[j] != '<' && s[j] != '\n' && s[j] != '\r' && s[j] != '\\') ++j;
                Append(s.substr(i, j - i));
                i = j;
            }
        }
        return std::move(runs_);
    }

private:
    TextRun Styled(TextRun::Kind kind) const {
        TextRun r;
        r.kind = kind;
        // The innermost open tag decides; with none open the base style applies.
        r.color = colors_.empty() ? base_.color : colors_.back();
        r.size = sizes_.empty() ? base_.size : sizes_.back();
        r.voffset = offsets_.empty() ? 0 : offsets_.back();
        // Tags can only add bold or italic: "</b>" does not turn off a base style that is already
        // bold.
        r.bold = base_.bold || bold_ > 0;
        r.italic = base_.italic || italic_ > 0;
        return r;
    }

    void Append(std::string_view text) {
        TextRun r = Styled(TextRun::Kind::Text);
        // Joining equal styles keeps a refused tag from splitting the text: "a<3" arrives as "a",
        // "<" and "3" and ends as one run. Only the last run is compared, so text on both sides of
        // a break or sprite stays apart.
        if (!runs_.empty()) {
            TextRun& last = runs_.back();
            if (last.kind == TextRun::Kind::Text && last.color == r.color && last.size == r.size &&
                last.voffset == r.voffset && last.bold == r.bold && last.italic == r.italic) {
                last.text.append(text);
                return;
            }
        }
        r.text = std::string(text);
        runs_.push_back(std::move(r));
    }

    void Break() { runs_.push_back(Styled(TextRun::Kind::LineBreak)); }

    template <class T>
    static void Pop(std::vector<T>& stack) {
        if (!stack.empty()) stack.pop_back();
    }

    float CurrentSize() const { return sizes_.empty() ? base_.size : sizes_.back(); }

    // False means Run keeps the tag as text, so each branch validates its value before it touches
    // a stack or the runs.
    bool Apply(std::string_view inner) {
        Tag tag;
        if (!ParseTag(inner, tag)) return false;
        const std::string& n = tag.name;
        // A closing tag of a known kind returns true even with nothing open, so it vanishes from
        // the text. "</br>" and "</sprite>" have nothing to close and stay visible.
        if (tag.closing) {
            if (n == "color")
                Pop(colors_);
            else if (n == "size")
                Pop(sizes_);
            else if (n == "voffset")
                Pop(offsets_);
            else if (n == "b")
                bold_ = bold_ > 0 ? bold_ - 1 : 0;
            else if (n == "i")
                italic_ = italic_ > 0 ? italic_ - 1 : 0;
            else
                return false;
            return true;
        }
        // Sprites go first because they alone take attributes; the tags below must be exactly
        // plain or valued, so "<b=1>" and "<color=red x=1>" remain text.
        if (n == "sprite") return ApplySprite(tag);
        bool plain = !tag.value && tag.attributes.empty();
        bool valued = tag.value && tag.attributes.empty();
        if (n == "b" && plain)
            ++bold_;
        else if (n == "i" && plain)
            ++italic_;
        else if (n == "br" && plain)
            Break();
        else if (n == "color" && valued) {
            Color c;
            if (!ParseColorValue(*tag.value, c)) return false;
            colors_.push_back(c);
        } else if (n == "size" && valued) {
            float v = 0;
            // Nested sizes do not multiply: "<size=50%>" inside another "<size=50%>" still gives
            // half the base.
            if (!ParseSizeValue(*tag.value, base_.size, v)) return false;
            sizes_.push_back(v);
        } else if (n == "voffset" && valued) {
            float v = 0;
            if (!ParseOffsetValue(*tag.value, CurrentSize(), v)) return false;
            offsets_.push_back(v);
        } else {
            return false;
        }
        return true;
    }

    bool ApplySprite(const Tag& tag) {
        TextRun r = Styled(TextRun::Kind::Sprite);
        if (tag.value) {
            int index = 0;
            float number = 0;
            // A bare index is accepted only on its own. "<sprite=3>" is index 3, but with any
            // attribute beside it the 3 reaches the ParseFloat test and the tag is refused.
            if (tag.attributes.empty() && ParseIndex(*tag.value, index))
                r.spriteIndex = index;
            else if (tag.value->empty() || ParseFloat(*tag.value, number))
                return false;  // no name, or a number that is no index
            else
                r.spriteName = *tag.value;
        }
        // Attributes are read after the value, so `name` replaces a name given there, and the last
        // of several wins. "<sprite=\"Coin\" index=2>" keeps both name and index.
        for (auto& [name, value] : tag.attributes) {
            if (name == "name") {
                if (value.empty()) return false;
                r.spriteName = value;
            } else if (name == "index") {
                // `tint` and `color` are accepted without reading their values; the sprite takes
                // the colour in force.
                if (!ParseIndex(value, r.spriteIndex)) return false;
            } else if (name != "tint" && name != "color") {
                return false;
            }
        }
        // A sprite needs a name or an index, so "<sprite>" alone stays text.
        if (r.spriteName.empty() && r.spriteIndex < 0) return false;
        runs_.push_back(std::move(r));
        return true;
    }

    RichTextStyle base_;
    std::vector<Color> colors_;
    std::vector<float> sizes_;
    std::vector<float> offsets_;
    int bold_ = 0;
    int italic_ = 0;
    std::vector<TextRun> runs_;
};

}  // namespace

std::vector<TextRun> ParseRichText(std::string_view source, const RichTextStyle& base) {
    // Each call has its own parser, so tags left open in one text do not leak into the next.
    return Parser(base).Run(source, true);
}

// Line breaks, including backslash and "n", are still recognised here; only "<" loses its meaning.
std::vector<TextRun> PlainTextRuns(std::string_view source, const RichTextStyle& base) {
    return Parser(base).Run(source, false);
}

std::string RunsToPlainText(const std::vector<TextRun>& runs) {
    std::string out;
    for (auto& r : runs) {
        if (r.kind == TextRun::Kind::Text)
            out += r.text;
        else if (r.kind == TextRun::Kind::LineBreak)
            out += '\n';
    }
    return out;
}

// This works on parsed runs because upper-casing the source would also change sprite names and
// turn the backslash-"n" break into "\\N", which Run does not recognise.
void UpperCaseRuns(std::vector<TextRun>& runs) {
    for (auto& r : runs)
        if (r.kind == TextRun::Kind::Text) r.text = Utf8ToUpper(r.text);
}

}  // namespace engine
