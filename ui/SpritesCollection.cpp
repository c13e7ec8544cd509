// Picking sprites from a list by name or index.
#include "ui/SpritesCollection.h"

#include <algorithm>

#include "platform/reflection.h"

// Looks sprites up in one list, by name or by position, and returns an empty string when nothing
// matches. The registered operation chooses between the two overloads by the type of its argument.
std::string SpritesCollection::GetSprite(const std::string& spriteName) const {
    auto it = std::find(sprites.begin(), sprites.end(), spriteName);
    return it == sprites.end() ? std::string() : *it;
}

std::string SpritesCollection::GetSprite(int spriteIndex) const {
    // The negative check must come before the cast to size_t. With three sprites, 0 to 2 are
    // valid.
    if (spriteIndex < 0 || spriteIndex >= static_cast<int>(sprites.size())) return {};
    return sprites[static_cast<size_t>(spriteIndex)];
}

RW_COMPONENT(SpritesCollection) {
    r.Field("sprites", &SpritesCollection::sprites)
        .Operation("GetSprite", 1,
                   [](SpritesCollection& c, const std::vector<engine::json>& args) -> engine::json {
                       const engine::json& key = args.at(0);
                       // The number 2 is taken as an index, the string "2" as a name.
                       return key.is_number_integer() ? c.GetSprite(key.get<int>())
                                                      : c.GetSprite(key.get<std::string>());
                   });
}
