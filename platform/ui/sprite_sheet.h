// Sprites by name: the registry that images and rich-text sprite tags look pictures up in.
// Sprites are placeholders for now (a name, a size and an optional colour), drawn as tinted
// quads. Inside a text, a sprite with a glyph is that icon of the interface font instead: a
// letter on the text's baseline at the text's size.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

namespace engine {

struct Sprite {
    std::string name;
    Vec2 size{64, 64};              // pixels at the 1080 x 2160 reference
    std::optional<Color> color;     // the placeholder's own colour; none draws white
    std::optional<unsigned> glyph;  // an icon's code point in the interface font (U+F000 and up)
    bool operator==(const Sprite&) const = default;
};

class SpriteSheetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SpriteSheet {
public:
    // Adds a sprite, or replaces the one with the same name (keeping its index).
    static void Add(Sprite sprite);
    static const Sprite* Find(const std::string& name);  // null when there is none
    static const Sprite* At(int index);                  // null outside 0..Count()-1
    static int IndexOf(const std::string& name);         // -1 when there is none
    static int Count();
    static void Clear();

    // Reads [{"name": "...", "size": [w, h], "color": "#RRGGBB", "glyph": "F155"}, ...] (the
    // glyph as hexadecimal digits, optional) and adds every entry.
    // A bad entry throws SpriteSheetError naming it, and nothing of the list is added.
    static void AddFromJson(const json& list);
};

}  // namespace engine
