// The coin beside money amounts in texts: after start-up the coin is the sprite sheet's first
// sprite, and the profile's ammunition price, the shop's prices and the wreck window's repair
// cost lay it out as the big money icon's letter (fa-usd) in the accent colour, not as a box.
#include <gtest/gtest.h>
#include <imgui.h>

#include "career/Gadgetitem.h"
#include "patrol/chase/ChaseWreakageController.h"
#include "platform/reflection.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/text_layout.h"
#include "platform/ui/rich_text.h"
#include "platform/ui/sprite_sheet.h"
#include "tests/career/hub_fixture.h"
#include "ui/MoneyIcon.h"

namespace {

class MoneyCoin : public hubtest::HubScreenTest {
protected:
    static void SetUpTestSuite() {
        atlas_ = new ImFontAtlas();
        fonts_ = new engine::sdl::FontSet(*atlas_);
    }
    static void TearDownTestSuite() {
        delete fonts_;
        delete atlas_;
    }
    // The coins the text lays out (as letters); a sprite drawn as a placeholder box counts apart.
    struct Coins {
        int letters = 0, boxes = 0;
    };
    // `ink` is the text element's own colour.
    static Coins CoinsIn(const std::string& text, engine::Color ink, engine::Color coinColour) {
        engine::RichTextStyle style;
        style.color = ink;
        std::vector<engine::TextRun> runs = engine::ParseRichText(text, style);
        engine::sdl::TextLayoutRequest request;
        request.runs = &runs;
        Coins coins;
        for (const auto& g : engine::sdl::LayOutText(request, *fonts_).glyphs) {
            if (!g.font) ++coins.boxes;
            if (g.font && g.codepoint == ui::kMoneyGlyph) {
                ++coins.letters;
                EXPECT_EQ(g.color, coinColour) << text;
            }
        }
        return coins;
    }
    static inline ImFontAtlas* atlas_ = nullptr;
    static inline engine::sdl::FontSet* fonts_ = nullptr;
};

TEST_F(MoneyCoin, PricesShowTheCoinLetterOnTheProfileInTheShopAndAfterAWreck) {
    engine::SpriteSheet::Clear();
    ProfileController& profile = OpenHub();
    ASSERT_NE(engine::SpriteSheet::At(0), nullptr);
    EXPECT_EQ(engine::SpriteSheet::At(0)->name, "MoneyIconSmall");

    Screen()->tabSelected(1);
    coretest::RunFrames(2);
    auto gadgets = engine::World::Current().FindObjectsOfType<Gadgetitem>(true);
    ASSERT_FALSE(gadgets.empty());
    // The coin is the accent colour of money; on the shop's amber buttons it takes their navy ink.
    const engine::Color accent{0.949f, 0.647f, 0.255f, 1};
    const engine::Color muted = engine::ParseColor("#B8C4D6");
    ASSERT_TRUE(profile.ammoPriceText && gadgets.front()->buyPrice);
    const engine::Color buttonInk = gadgets.front()->buyPrice->color;
    struct Case {
        std::string where, text;
        engine::Color ink, coin;
    } cases[] = {
        {"ammunition", TextOf(profile.ammoPriceText), profile.ammoPriceText->color, accent},  // <sprite=0>
        {"gadget", TextOf(gadgets.front()->buyPrice), buttonInk,
         buttonInk},  // <sprite name="MoneyIconSmall">
        {"wreck", ChaseWreakageController::Description(8, 500), muted, accent},  // <sprite="..." index=0>
    };
    for (const Case& c : cases) {
        Coins coins = CoinsIn(c.text, c.ink, c.coin);
        EXPECT_EQ(coins.letters, 1) << c.where << ": " << c.text;
        EXPECT_EQ(coins.boxes, 0) << c.where << ": " << c.text;
    }
}

}  // namespace
