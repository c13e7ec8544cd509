// The coin sprite of money texts.
#include "ui/MoneyIcon.h"

#include <utility>

#include "platform/ui/sprite_sheet.h"

namespace ui {

void EnsureMoneyIconSmall() {
    if (engine::SpriteSheet::Find("MoneyIconSmall")) return;
    engine::Sprite coin;
    coin.name = "MoneyIconSmall";
    coin.size = {48, 48};
    coin.color = engine::Color{0.949f, 0.647f, 0.255f, 1};  // #F2A541, the accent of money
    coin.glyph = kMoneyGlyph;
    engine::SpriteSheet::Add(std::move(coin));
}

}  // namespace ui
