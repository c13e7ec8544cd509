// The small coin that money texts show beside an amount (`<sprite name="MoneyIconSmall">`, or
// `<sprite=0>`: the coin is the sprite sheet's first sprite). It is the same coin as the big
// money icon of the top bars (the interface font's fa-usd in the accent colour), drawn at the
// text's size on its baseline.
#pragma once

namespace ui {

inline constexpr unsigned kMoneyGlyph = 0xF155;  // fa-usd

// Adds the coin to the sprite sheet unless the art already brought one.
void EnsureMoneyIconSmall();

}  // namespace ui
