// Font loading and baking, and the baked atlas taken from its cache file when that is current.
#include "platform/sdl/fonts.h"

#include <imgui.h>
#include <imgui_freetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/log.h"
#include "platform/sdl/font_atlas_cache.h"

namespace engine::sdl {
namespace {

// Latin with Latin-1 and Extended-A, Cyrillic, punctuation, currency and letter-like signs.
const ImWchar kTextRanges[] = {0x0020, 0x017F, 0x0400, 0x045F, 0x0490, 0x0491, 0x2010, 0x2027, 0x2030, 0x203A,
                               0x20A0, 0x20BF, 0x2116, 0x2122, 0x2190, 0x2193, 0x2713, 0x2717, 0};
// The largest size is for titles and big numbers, written in English and Russian: Basic Latin,
// Latin-1's signs, Cyrillic, punctuation and the signs in use. Any other letter at that size
// (an accented name) is drawn from the size below, scaled up; it saves a third of the atlas.
const ImWchar kLargeTextRanges[] = {0x0020, 0x007E, 0x00A0, 0x00BF, 0x00D7, 0x00D7, 0x00F7, 0x00F7,
                                    0x0400, 0x045F, 0x0490, 0x0491, 0x2010, 0x2027, 0x2030, 0x203A,
                                    0x20AC, 0x20AC, 0x20BD, 0x20BD, 0x2116, 0x2116, 0x2122, 0x2122,
                                    0x2190, 0x2193, 0x2713, 0x2717, 0};
// Sizes up to this one hold every character of kTextRanges; larger ones kLargeTextRanges.
constexpr float kFullRangesUpTo = 40;
// The largest size each face is baked at: oblique only to 40 px.
constexpr float kLargestSize[3] = {80, 80, 40};
constexpr unsigned kFontBuilderFlags = ImGuiFreeTypeBuilderFlags_LightHinting;
constexpr int kGlyphPadding = 2;
// Icons are drawn a little smaller than the text and lowered, to sit on its line.
constexpr float kIconScale = 0.9f;
constexpr float kIconDrop = 0.05f;
// Raised whenever the bake changes in a way the settings below do not show.
constexpr int kBakeRevision = 3;

// The icon list as glyph ranges of one code point each.
std::vector<ImWchar> IconRanges() {
    std::vector<ImWchar> ranges;
    for (unsigned icon : FontSet::kIcons) ranges.insert(ranges.end(), {ImWchar(icon), ImWchar(icon)});
    ranges.push_back(0);
    return ranges;
}

// Everything the bake depends on besides the font files, as text for the cache's key.
std::string BakeSettings() {
    std::ostringstream text;
    text << "revision " << kBakeRevision << "; icon slots " << FontSet::kIconSlots << "; flags " << kFontBuilderFlags << "; padding " << kGlyphPadding
         << "; icons " << kIconScale << " " << kIconDrop << ";";
    for (float size : FontSet::kBakedSizes) text << " size " << size;
    for (float size : kLargestSize) text << " largest " << size;
    for (const ImWchar* r = kTextRanges; *r; ++r) text << " " << *r;
    text << "; full up to " << kFullRangesUpTo << ", then";
    for (const ImWchar* r = kLargeTextRanges; *r; ++r) text << " " << *r;
    text << ";";
    for (unsigned icon : FontSet::kIcons) text << " " << icon;
    return text.str();
}

}  // namespace

std::string FontSet::FindFontFile(const std::string& fileName) {
    for (const char* dir : {"/usr/share/fonts/truetype/dejavu", "/usr/share/fonts/truetype/fork-awesome",
                            "/usr/share/fonts/TTF", "/usr/local/share/fonts"}) {
        std::filesystem::path p = std::filesystem::path(dir) / fileName;
        if (std::filesystem::exists(p)) return p.string();
    }
    throw std::runtime_error("font file " + fileName +
                             " not found (install fonts-dejavu-core and fonts-fork-awesome)");
}

namespace {

// A font file read once, for every size baked from it (the atlas does not copy or own it).
std::vector<char> ReadFontFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.eof() && !in) throw std::runtime_error("cannot read font " + path);
    if (data.empty()) throw std::runtime_error("cannot load font " + path);
    return data;
}

}  // namespace

FontSet::FontSet(ImFontAtlas& atlas, const std::string& cachePath) {
    const std::string files[3] = {FindFontFile("DejaVuSans.ttf"), FindFontFile("DejaVuSans-Bold.ttf"),
                                  FindFontFile("DejaVuSans-Oblique.ttf")};
    const std::string icons = FindFontFile("forkawesome-webfont.ttf");
    const std::uint64_t key = FontAtlasCache::Key({files[0], files[1], files[2], icons}, BakeSettings());
    std::string why;
    if (!cachePath.empty()) {
        fromCache_ = FontAtlasCache::Load(cachePath, key, atlas, why) && TakeFonts(atlas);
        if (!fromCache_ && why.empty()) why = "it holds other fonts";
    }
    if (!fromCache_) {
        Bake(atlas, files, icons);
        if (!TakeFonts(atlas)) throw std::runtime_error("cannot bake the interface fonts");
        if (!cachePath.empty()) {
            Log::Write("Fonts: baked (the cache " + cachePath + " was not used: " + why + ")");
            std::string notSaved;
            if (!FontAtlasCache::Save(cachePath, key, atlas, notSaved))
                Log::Warning("Fonts: the baked fonts are not kept: " + notSaved);
        }
    }
    ImFont* reference = fonts_[0][1];
    ascent_ = reference->Ascent / reference->FontSize;
    lineHeight_ = (reference->Ascent - reference->Descent) / reference->FontSize;
}

bool FontSet::TakeFonts(ImFontAtlas& atlas) {
    fonts_ = {};
    int next = 0;
    for (size_t face = 0; face < 3; ++face)
        for (size_t s = 0; s < kBakedSizes.size(); ++s) {
            if (kBakedSizes[s] > kLargestSize[face]) continue;
            if (next >= atlas.Fonts.Size || std::fabs(atlas.Fonts[next]->FontSize - kBakedSizes[s]) > 0.01f) {
                fonts_ = {};
                atlas.Clear();
                return false;
            }
            fonts_[face][s] = atlas.Fonts[next++];
        }
    if (next == atlas.Fonts.Size) return true;
    fonts_ = {};
    atlas.Clear();
    return false;
}

void FontSet::Bake(ImFontAtlas& atlas, const std::string (&files)[3], const std::string& icons) {
    atlas.Clear();
    atlas.FontBuilderIO = ImGuiFreeType::GetBuilderForFreeType();
    atlas.FontBuilderFlags = kFontBuilderFlags;
    atlas.TexGlyphPadding = kGlyphPadding;
    atlas.Flags |= ImFontAtlasFlags_NoPowerOfTwoHeight;
    std::vector<char> faceData[3] = {ReadFontFile(files[0]), ReadFontFile(files[1]), ReadFontFile(files[2])};
    std::vector<char> iconData = ReadFontFile(icons);
    static const std::vector<ImWchar> iconRanges = IconRanges();  // the atlas keeps the pointer
    for (size_t face = 0; face < 3; ++face) {
        for (size_t s = 0; s < kBakedSizes.size(); ++s) {
            if (kBakedSizes[s] > kLargestSize[face]) continue;
            ImFontConfig config;
            config.OversampleH = 1;
            config.OversampleV = 1;
            config.FontDataOwnedByAtlas = false;
            const ImWchar* ranges = kBakedSizes[s] <= kFullRangesUpTo ? kTextRanges : kLargeTextRanges;
            ImFont* font = atlas.AddFontFromMemoryTTF(faceData[face].data(), static_cast<int>(faceData[face].size()),
                                                      kBakedSizes[s], &config, ranges);
            if (!font) throw std::runtime_error("cannot load font " + files[face]);
            if (face == 0) {
                ImFontConfig merge;
                merge.MergeMode = true;
                merge.OversampleH = 1;
                merge.OversampleV = 1;
                merge.GlyphMinAdvanceX = kBakedSizes[s];
                merge.GlyphOffset.y = kBakedSizes[s] * kIconDrop;
                merge.FontDataOwnedByAtlas = false;
                if (!atlas.AddFontFromMemoryTTF(iconData.data(), static_cast<int>(iconData.size()),
                                                kBakedSizes[s] * kIconScale, &merge, iconRanges.data()))
                    throw std::runtime_error("cannot load font " + icons);
            }
        }
    }
    if (!atlas.Build()) throw std::runtime_error("cannot bake the interface fonts");
    // The icons move to their slots, and each face indexes its glyphs again.
    for (ImFont* font : atlas.Fonts) {
        for (ImFontGlyph& glyph : font->Glyphs) glyph.Codepoint = BakedCode(glyph.Codepoint);
        font->BuildLookupTable();
    }
    // The baked glyphs are all the painter needs: the font files and their settings go.
    atlas.ClearInputData();
}

unsigned FontSet::BakedCode(unsigned codepoint) {
    static_assert(kIconSlots > 0x2193 && kIconSlots + kIcons.size() < 0x2713, "the slots lie between baked letters");
    if (codepoint >= kIconSlots && codepoint < kIconSlots + kIcons.size()) return 0;
    auto icon = std::lower_bound(kIcons.begin(), kIcons.end(), codepoint);
    if (icon != kIcons.end() && *icon == codepoint) return kIconSlots + static_cast<unsigned>(icon - kIcons.begin());
    return codepoint;
}

ImFont* FontSet::Pick(Face face, float pixelSize) const {
    const auto& sizes = fonts_[static_cast<size_t>(face)];
    ImFont* largest = nullptr;
    for (size_t s = 0; s < kBakedSizes.size(); ++s) {
        if (!sizes[s]) continue;
        largest = sizes[s];
        if (pixelSize <= kBakedSizes[s] * 1.1f) break;
    }
    return largest;
}

ImFont* FontSet::ForGlyph(ImFont* preferred, unsigned codepoint) const {
    const unsigned code = BakedCode(codepoint);
    const auto has = [code](ImFont* font) { return code && font && font->FindGlyphNoFallback(static_cast<ImWchar>(code)); };
    if (has(preferred)) return preferred;
    for (size_t face = 0; face < 3; ++face)
        for (size_t s = 0; s < kBakedSizes.size(); ++s) {
            if (fonts_[face][s] != preferred) continue;
            // The regular face of the size, then the same at each smaller size.
            for (size_t t = s + 1; t-- > 0;) {
                if (t < s && has(fonts_[face][t])) return fonts_[face][t];
                if (has(fonts_[0][t])) return fonts_[0][t];
            }
            return preferred;
        }
    return preferred;
}

}  // namespace engine::sdl
