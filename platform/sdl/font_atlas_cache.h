// The interface fonts' baked atlas kept as a file in the data folder, so that FreeType runs on a
// player's first start only (and again when the font files or the baked sizes and characters
// change): the atlas's alpha pixels, each font's metrics and glyph table, and a checksum. The
// file is written whole under a temporary name and renamed into place; a file that is short,
// of another bake, out of its bounds or fails its checksum is reported and never used.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ImFontAtlas;

namespace engine::sdl {

class FontAtlasCache {
public:
    // What a bake is made from: `settings` (sizes, characters, builder flags, as text) and, for
    // each font file, its path, length and modification time.
    static std::uint64_t Key(const std::vector<std::string>& fontFiles, std::string_view settings);

    // Fills the empty `atlas` from the file: its pixels (alpha only), its fonts with their glyph
    // tables, ready to upload. False with the reason in `why` (the atlas left empty) when the file
    // is missing, was made for another key, or is damaged.
    static bool Load(const std::string& path, std::uint64_t key, ImFontAtlas& atlas, std::string& why);

    // Writes the built `atlas` (its alpha pixels still present). False with the reason in `why`
    // when the file cannot be written; nothing half-written is left under `path`.
    static bool Save(const std::string& path, std::uint64_t key, const ImFontAtlas& atlas, std::string& why);

    // The checksum a file ends with: of every byte before it.
    static std::uint64_t Checksum(std::string_view bytes);
};

}  // namespace engine::sdl
