// The rich-text parser: a table of texts and the runs they give, malformed tags kept as
// literal text, and the text label's upper-casing and plain text.
#include <gtest/gtest.h>

#include "platform/object.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/text.h"
#include "platform/ui/utf8_case.h"

namespace {

using engine::Color;
using engine::RichTextStyle;
using engine::TextRun;
using Kind = TextRun::Kind;

// Also the colour expected of a run that no colour tag covers, as the default style is white.
const Color kWhite{1, 1, 1, 1};
const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};

// A compact description of a run for the table.
struct R {
    // The defaults in this struct match what an untagged text run gets from RichTextStyle{}, so
    // the helpers name only what differs. If that style's defaults change, these have to follow.
    Kind kind = Kind::Text;
    std::string text;
    Color color = kWhite;
    float size = 36;
    // In the same units as the size: 0.5em at size 40 is expected as 20.
    float voffset = 0;
    bool bold = false, italic = false;
    std::string sprite;
    // -1 stands for a sprite chosen by name with no index given.
    int index = -1;
};

// Fills the struct by position, so the first four fields must keep their order.
R T(std::string text, Color color = kWhite, float size = 36) {
    return {Kind::Text, std::move(text), color, size};
}
R Styled(std::string text, bool bold, bool italic) {
    R r = T(std::move(text));
    r.bold = bold;
    r.italic = italic;
    return r;
}
// Keeps the default colour and size, which ExpectRuns compares for breaks too, so it describes a
// break outside any colour or size tag.
R Break() {
    return {Kind::LineBreak};
}
R SpriteRun(std::string name, int index, float size = 36, float voffset = 0) {
    R r{Kind::Sprite};
    r.sprite = std::move(name);
    r.index = index;
    r.size = size;
    r.voffset = voffset;
    return r;
}

struct ParseCase {
    const char* source;
    std::vector<R> runs;
};

// Compares the runs one by one, field by field. The source serves only to name the failing case in
// the messages.
void ExpectRuns(const std::vector<TextRun>& actual, const std::vector<R>& expected,
                const std::string& source) {
    // Stops before the loop, which would otherwise index past the end of the shorter list. An
    // ASSERT returns from this function only, so the caller goes on with its next case.
    ASSERT_EQ(actual.size(), expected.size()) << source;
    for (size_t i = 0; i < actual.size(); ++i) {
        const TextRun& a = actual[i];
        const R& e = expected[i];
        SCOPED_TRACE(source + " run " + std::to_string(i));
        EXPECT_EQ(a.kind, e.kind);
        EXPECT_EQ(a.text, e.text);
        // The tolerance is below one 8-bit step, 1 / 255 = 0.0039, so a colour that is off by one
        // is still caught.
        EXPECT_NEAR(a.color.r, e.color.r, 0.002);
        EXPECT_NEAR(a.color.g, e.color.g, 0.002);
        EXPECT_NEAR(a.color.b, e.color.b, 0.002);
        EXPECT_NEAR(a.color.a, e.color.a, 0.002);
        EXPECT_FLOAT_EQ(a.size, e.size);
        EXPECT_FLOAT_EQ(a.voffset, e.voffset);
        EXPECT_EQ(a.bold, e.bold);
        EXPECT_EQ(a.italic, e.italic);
        EXPECT_EQ(a.spriteName, e.sprite);
        EXPECT_EQ(a.spriteIndex, e.index);
    }
}

TEST(UiRichText, TagsGiveTheirRuns) {
    const Color gold{1, 0xC4 / 255.0f, 0x0E / 255.0f, 1};
    // Tags may close out of order: after "<b><i>x</b>y</i>" the y is still italic. Relative sizes
    // count from the base size and not from the enclosing tag: within 50% (18), "+4" gives 36 + 4
    // = 40, and its closing tag brings back 18. In short colours each digit is doubled, so the
    // alpha 8 is 0x88.
    const std::vector<ParseCase> cases = {
        {"", {}},
        {"plain text", {T("plain text")}},
        {"<color=#FF0000>red</color> rest", {T("red", kRed), T(" rest")}},
        {"fines:  <color=#FFC40E>1500</color> <sprite name=\"MoneyIconSmall\">",
         {T("fines:  "), T("1500", gold), T(" "), SpriteRun("MoneyIconSmall", -1)}},
        {"A<size=100><color=#000000>123</color></size>BC", {T("A"), T("123", kBlack, 100), T("BC")}},
        {"<size=68><voffset=-7px><sprite name=\"MoneyIconSmall\"></voffset></size> 250",
         {SpriteRun("MoneyIconSmall", -1, 68, -7), T(" 250")}},
        {"<sprite=0>", {SpriteRun("", 0)}},
        {"<sprite=\"MoneyIconSmall\" index=0>", {SpriteRun("MoneyIconSmall", 0)}},
        {"<sprite name='Star' tint=1>", {SpriteRun("Star", -1)}},
        {"<b>bold</b> <i>it</i>", {Styled("bold", true, false), T(" "), Styled("it", false, true)}},
        {"<b><i>x</b>y</i>z", {Styled("x", true, true), Styled("y", false, true), T("z")}},
        {"one\ntwo", {T("one"), Break(), T("two")}},
        {"one\\ntwo", {T("one"), Break(), T("two")}},
        {"one\r\ntwo<br>three", {T("one"), Break(), T("two"), Break(), T("three")}},
        {"rank \n<color=#FBBD43>Sergeant</color>",
         {T("rank "), Break(), T("Sergeant", {0xFB / 255.0f, 0xBD / 255.0f, 0x43 / 255.0f, 1})}},
        {"<color=#0F08>a</color>", {T("a", {0, 1, 0, 0x88 / 255.0f})}},
        {"<color=#FF000080>a", {T("a", {1, 0, 0, 0x80 / 255.0f})}},
        {"<COLOR=red>a</Color>", {T("a", kRed)}},
        {"<color=\"#000000\">a", {T("a", kBlack)}},
        {"<size=50%>a<size=+4>b</size>c</size>d",
         {T("a", kWhite, 18), T("b", kWhite, 40), T("c", kWhite, 18), T("d")}},
        {"<size=40><voffset=0.5em>a</voffset></size>", {[] {
             // 0.5em follows the size in force, 40, and not the base of 36, hence 20.
             R r = T("a", kWhite, 40);
             r.voffset = 20;
             return r;
         }()}},
        {"</b></color>x", {T("x")}},  // closing tags with nothing open are dropped
    };
    for (auto& c : cases) ExpectRuns(engine::ParseRichText(c.source, RichTextStyle{}), c.runs, c.source);
}

// A rejected tag opens nothing, so its text joins the text that follows in one run. That is also
// why the "</color>" after the bad colour vanishes: it has nothing to close. A stray "<" doesn't
// hide a tag right behind it: "<<b>x" gives "<" and then a bold x.
TEST(UiRichText, MalformedTagsStayLiteral) {
    const std::vector<ParseCase> cases = {
        {"a < b", {T("a < b")}},
        {"<>", {T("<>")}},
        {"<unknown>x", {T("<unknown>x")}},
        {"<color=#GG0000>x</color>", {T("<color=#GG0000>x")}},
        {"<color=#12345>x", {T("<color=#12345>x")}},
        {"<color>x", {T("<color>x")}},
        {"<color=#FF0000", {T("<color=#FF0000")}},
        {"<color=\"#FF0000>x", {T("<color=\"#FF0000>x")}},
        {"<size=abc>x", {T("<size=abc>x")}},
        {"<size=-50>x", {T("<size=-50>x")}},  // would be below zero
        {"<size=1e999>x", {T("<size=1e999>x")}},
        {"<voffset=up>x", {T("<voffset=up>x")}},
        {"<b=1>x", {T("<b=1>x")}},
        {"< b>x", {T("< b>x")}},
        {"<sprite>", {T("<sprite>")}},
        {"<sprite name=\"\">", {T("<sprite name=\"\">")}},
        {"<sprite=-1>", {T("<sprite=-1>")}},
        {"<sprite name=\"A\" size=3>", {T("<sprite name=\"A\" size=3>")}},
        {"<</b>x", {T("<x")}},
        {"<<b>x", {T("<"), Styled("x", true, false)}},
        {"</nope>", {T("</nope>")}},
    };
    for (auto& c : cases) ExpectRuns(engine::ParseRichText(c.source, RichTextStyle{}), c.runs, c.source);
}

// Also shows that tags with no text between them leave no empty runs: thousands of them give just
// two.
TEST(UiRichText, DeepNestingAndUnbalancedInputDoNotBreakTheParser) {
    std::string s;
    for (int i = 0; i < 5000; ++i) s += "<color=#FF0000><b>";
    s += "x";
    // Closes 1000 more pairs than were opened. The surplus must be dropped, leaving y in the
    // default style.
    for (int i = 0; i < 6000; ++i) s += "</b></color>";
    s += "y<";
    auto runs = engine::ParseRichText(s, RichTextStyle{});
    ExpectRuns(runs,
               {[] {
                    R r = T("x", kRed);
                    r.bold = true;
                    return r;
                }(),
                T("y<")},
               "deep nesting");
}

// Line breaks still split the text here, although tags aren't read.
TEST(UiRichText, PlainRunsKeepTagsAsText) {
    ExpectRuns(engine::PlainTextRuns("<b>a</b>\nb", RichTextStyle{}), {T("<b>a</b>"), Break(), T("b")},
               "plain");
}

TEST(UiRichText, UpperCasingCoversCyrillicAndLatin1AndKeepsBadBytes) {
    EXPECT_EQ(engine::Utf8ToUpper("штраф ёж abc éa 9"), "ШТРАФ ЁЖ ABC ÉA 9");
    // The byte 0xff can't occur in UTF-8, and 0xd1 starts a two-byte letter that never comes. Both
    // must pass unchanged while the letters around them are raised. The literal is split because b
    // is a hex digit and would be read as part of the escape.
    EXPECT_EQ(engine::Utf8ToUpper("a\xff"
                                  "b\xd1"),
              "A\xff"
              "B\xd1");
}

TEST(UiRichText, TextLabelUpperCasesRunsNotTagsAndReportsPlainText) {
    // This is a plain TEST without the fixture, so it resets the world itself, before and after.
    engine::World::Reset();
    auto* t = engine::CreateGameObject("Label")->AddComponent<engine::Text>();
    t->fontSize = 50;
    t->text = "<color=#ff0000>штраф</color> ok <sprite=1>";
    t->upperCase = true;
    // The label's font size replaces the base of 36 in each run, the sprite's included.
    ExpectRuns(t->Runs(), {T("ШТРАФ", kRed, 50), T(" OK ", kWhite, 50), SpriteRun("", 1, 50)}, t->text);
    // The sprite adds no characters, but the space before it stays.
    EXPECT_EQ(t->PlainText(), "ШТРАФ OK ");

    // The text is the same and only the flag differs, so runs parsed earlier must not be used
    // again. With tags taken as plain text, the upper-casing now reaches them too.
    t->richText = false;  // tags are shown as they are
    EXPECT_EQ(t->PlainText(), "<COLOR=#FF0000>ШТРАФ</COLOR> OK <SPRITE=1>");
    t->richText = true;
    t->upperCase = false;
    t->text = "new";  // a changed text is parsed again
    EXPECT_EQ(t->PlainText(), "new");
    engine::World::Reset();
}

}  // namespace
