// The small coin that money texts show after an amount (`<sprite name="MoneyIconSmall">`).
#pragma once

namespace ui {

// Adds the coin to the sprite sheet unless the art already brought one.
void EnsureMoneyIconSmall();

}  // namespace ui
