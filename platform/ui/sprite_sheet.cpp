// The sprite registry.
#include "platform/ui/sprite_sheet.h"

#include <charconv>
#include <cmath>
#include <map>

#include "platform/reflection.h"

namespace engine {
namespace {

// `byName` holds each sprite's index in `sprites`. Add and Clear change the two together, and the
// lookups rely on that agreement.
struct Sheet {
    std::vector<Sprite> sprites;
    std::map<std::string, int> byName;
};

// The registry is built on the first call, so code that runs during static initialization can use
// it in any order.
Sheet& S() {
    static Sheet s;
    return s;
}

// Checks one entry and throws at its first fault without touching the registry. Once the name is
// known it joins the index in `where`, so later messages carry both.
Sprite ReadEntry(const json& e, size_t index) {
    std::string where = "sprite entry " + std::to_string(index);
    if (!e.is_object()) throw SpriteSheetError(where + ": expected an object");
    if (!e.contains("name") || !e.at("name").is_string() || e.at("name").get<std::string>().empty())
        throw SpriteSheetError(where + ": needs a non-empty \"name\"");
    Sprite s;
    s.name = e.at("name").get<std::string>();
    where += " ('" + s.name + "')";
    if (e.contains("size")) {
        const json& z = e.at("size");
        if (!z.is_array() || z.size() != 2 || !z[0].is_number() || !z[1].is_number())
            throw SpriteSheetError(where + ": \"size\" must be [width, height]");
        s.size = {z[0].get<float>(), z[1].get<float>()};
        // Zero is accepted as a size; infinities and NaN are refused along with negative numbers.
        if (!std::isfinite(s.size.x) || !std::isfinite(s.size.y) || s.size.x < 0 || s.size.y < 0)
            throw SpriteSheetError(where + ": \"size\" must not be negative");
    }
    if (e.contains("color")) {
        try {
            s.color = ParseColor(e.at("color"));
        } catch (const std::exception& ex) {
            throw SpriteSheetError(where + ": bad \"color\": " + ex.what());
        }
    }
    if (e.contains("glyph")) {
        const json& g = e.at("glyph");
        // A glyph that is not a string becomes empty digits and so ends in the same error as a
        // malformed one.
        const std::string digits = g.is_string() ? g.get<std::string>() : "";
        unsigned code = 0;
        auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), code, 16);
        // from_chars stops at the first character it cannot use, so the end must be compared too:
        // "F155x" would otherwise pass as F155. It takes no prefix either, and "0xF155" is refused
        // because reading stops at the x.
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || code == 0 ||
            code > 0xFFFF)
            throw SpriteSheetError(where +
                                   ": \"glyph\" must be a code point in hexadecimal digits, 1 to FFFF");
        s.glyph = code;
    }
    return s;
}

}  // namespace

void SpriteSheet::Add(Sprite sprite) {
    Sheet& s = S();
    auto it = s.byName.find(sprite.name);
    if (it != s.byName.end()) {
        s.sprites[static_cast<size_t>(it->second)] = std::move(sprite);
        return;
    }
    // The name is stored before the sprite is moved from, and the index is the size before the
    // push.
    s.byName[sprite.name] = static_cast<int>(s.sprites.size());
    // Growing the vector may move the sprites in memory, so a pointer from Find or At must not be
    // kept across an Add of a new name or a Clear.
    s.sprites.push_back(std::move(sprite));
}

const Sprite* SpriteSheet::Find(const std::string& name) {
    int i = IndexOf(name);
    return i < 0 ? nullptr : &S().sprites[static_cast<size_t>(i)];
}

const Sprite* SpriteSheet::At(int index) {
    if (index < 0 || index >= Count()) return nullptr;
    return &S().sprites[static_cast<size_t>(index)];
}

int SpriteSheet::IndexOf(const std::string& name) {
    auto it = S().byName.find(name);
    return it == S().byName.end() ? -1 : it->second;
}

int SpriteSheet::Count() {
    return static_cast<int>(S().sprites.size());
}

void SpriteSheet::Clear() {
    S().sprites.clear();
    S().byName.clear();
}

void SpriteSheet::AddFromJson(const json& list) {
    if (!list.is_array()) throw SpriteSheetError("a sprite list must be a JSON array");
    std::vector<Sprite> read;
    read.reserve(list.size());
    // All entries are parsed before the first Add, so an exception leaves the registry as it was.
    // When a name occurs twice in the list, the later entry replaces the earlier one at the same
    // index.
    for (size_t i = 0; i < list.size(); ++i) read.push_back(ReadEntry(list[i], i));
    for (auto& s : read) Add(std::move(s));
}

}  // namespace engine
