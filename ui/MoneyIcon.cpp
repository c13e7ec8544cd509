// The coin sprite of money texts.
#include "ui/MoneyIcon.h"

#include "platform/ui/sprite_sheet.h"

namespace ui {

void EnsureMoneyIconSmall() {
    if (!engine::SpriteSheet::Find("MoneyIconSmall"))
        engine::SpriteSheet::Add({"MoneyIconSmall", {48, 48}, engine::Color{0.949f, 0.647f, 0.255f, 1}});
}

}  // namespace ui
