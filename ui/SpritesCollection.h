// A list of sprites (names in the sprite sheet) picked by name or by index.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class SpritesCollection : public engine::Behaviour {
public:
    std::vector<std::string> sprites;

    // The first sprite of that name; "" (none) when the list has none.
    std::string GetSprite(const std::string& spriteName) const;
    // The sprite at that index; "" (none) outside the list.
    std::string GetSprite(int spriteIndex) const;
};
