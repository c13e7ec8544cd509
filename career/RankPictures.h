// The pictures of a rank drawn by code: the shoulder straps of every `straps` name of the ranks
// table (stripes, lengthwise lines and stars by rank) and the player's portrait, the face from
// the face generator in a police cap and a tunic that wears the same straps. Each is a named
// texture with the sprite's name, so an image showing "straps_captain" or "cop_captain" draws it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class PixelCanvas;
}

namespace rankpictures {

// A star on a strap: its place along the strap (0 at the shoulder's edge, 1 at the button),
// across it (-1 .. 1, 0 on the middle line), and whether it is a senior officer's big star.
struct StrapStar {
    float along = 0, across = 0;
    bool big = false;
};

// What a rank's straps carry.
struct StrapInsignia {
    std::string straps;              // the ranks table's `straps` name
    bool goldPiping = false;         // a cadet's gold edging instead of the red piping
    std::vector<float> stripes;      // narrow stripes across the strap, by place along it
    float wideStripe = -1;           // a senior sergeant's wide stripe, by place along it (none below 0)
    int lengthwiseLines = 0;         // an officer's lines along the strap (1 junior, 2 senior)
    std::vector<StrapStar> stars;
};

// The insignia of every straps name the game draws, from the lowest rank up.
const std::vector<StrapInsignia>& AllInsignia();
// The insignia of a straps name; null for a name without a design.
const StrapInsignia* InsigniaOf(const std::string& straps);
// The straps name that goes with a portrait name ("cop_captain" -> "straps_captain").
std::string StrapsOfPortrait(const std::string& portrait);

constexpr int kStrapsWidth = 256;
constexpr int kStrapsHeight = 112;
// One strap lying across the picture, the shoulder's edge on the left and the button on the
// right, on a transparent background: RGBA rows from the top (straight alpha).
std::vector<std::uint8_t> PaintStraps(const StrapInsignia& insignia);
// The player's portrait for a portrait name (180 x 240, opaque).
std::vector<std::uint8_t> PaintPortrait(const std::string& portrait);

// Declares the textures of these names (painted when first shown); names without a design are
// passed over, and a name that already has a texture keeps it.
void ProvideStraps(const std::vector<std::string>& strapsNames);
void ProvidePortraits(const std::vector<std::string>& portraitNames);

}  // namespace rankpictures
