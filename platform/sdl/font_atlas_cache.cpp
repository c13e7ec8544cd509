// Writing and reading the baked font atlas file, every field checked against its bounds.
#include "platform/sdl/font_atlas_cache.h"

#include <imgui.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>

namespace engine::sdl {
namespace {

// Keeps a baked ImGui font atlas in one file so a later start can skip the baking. The file holds,
// in order, the magic, format, ImGui version and key, the atlas size and UVs, the fonts each
// followed by their glyphs, the alpha pixels, and last a checksum of all before it. Save appends
// these to one byte string and moves it into place under its final name; Load checks the checksum
// first, then reads the fields back in the same order. Values are raw memory in the machine's own
// byte order, so writer and reader must change together.
constexpr char kAtlasFileMagic[8] = {'R', 'W', 'F', 'O', 'N', 'T', 'S', '\n'};
// Load refuses a file with another number, so raise this whenever the order, type or meaning of a
// stored field changes.
constexpr std::uint32_t kAtlasFileFormat = 1;
constexpr std::uint32_t kAtlasLargestSide = 8192;
constexpr std::uint32_t kAtlasMostFonts = 64;
constexpr std::uint32_t kAtlasMostGlyphs = 0xFFFE;  // the glyph index is 16-bit, 0xFFFF is reserved
// ImGui's header sets this count, which decides where the fonts start in the file; Load therefore
// compares the ImGui version before it reads the lines.
constexpr int kAtlasLineUvs = IM_DRAWLIST_TEX_LINES_WIDTH_MAX + 1;

// FNV-1a, exclusive-or first and then multiply, wrapping at 64 bits. The running hash comes in as
// an argument so that calls can be chained over several pieces.
std::uint64_t AtlasFnv(std::uint64_t hash, std::string_view bytes) {
    for (unsigned char c : bytes) hash = (hash ^ c) * 0x100000001b3ULL;
    return hash;
}

}  // namespace

// Eight bytes at a time: the pixels are megabytes.
std::uint64_t FontAtlasCache::Checksum(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // Copied rather than cast, because the bytes at this offset need not be aligned for a
        // 64-bit read.
        std::memcpy(&word, bytes.data() + i, 8);
        hash = (hash ^ word) * 0x100000001b3ULL;
        // A multiplication carries changes only towards the higher bits; the shift brings them
        // back down, so a change in a word's top byte also reaches the low bits.
        hash ^= hash >> 29;
    }
    // The last zero to seven bytes go one at a time: 20 bytes make two words and a tail of four.
    return AtlasFnv(hash, bytes.substr(i));
}

namespace {

class AtlasWriter {
public:
    // Takes the value's memory as it is, so T must be trivially copyable and without padding,
    // whose bytes would be undefined.
    template <typename T>
    void Put(const T& value) {
        bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
    }
    std::string bytes;
};

// Reads fields in order; once a read runs past the end every later one fails too.
class AtlasReader {
public:
    explicit AtlasReader(std::string_view bytes) : bytes_(bytes) {}
    template <typename T>
    bool Get(T& value) {
        // The position never passes the end, so the subtraction cannot wrap below zero. On failure
        // the value keeps what it held.
        if (!ok_ || bytes_.size() - at_ < sizeof value) return ok_ = false;
        std::memcpy(&value, bytes_.data() + at_, sizeof value);
        at_ += sizeof value;
        return true;
    }
    bool Skip(size_t count) {
        if (!ok_ || bytes_.size() - at_ < count) return ok_ = false;
        at_ += count;
        return true;
    }
    const char* here() const { return bytes_.data() + at_; }
    size_t left() const { return bytes_.size() - at_; }

private:
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

bool AtlasFinite(float v) {
    // The limit also keeps out finite but absurd sizes, which would upset later layout arithmetic.
    return std::isfinite(v) && std::fabs(v) < 1e6f;
}

bool AtlasUv(float v) {
    return std::isfinite(v) && v >= 0 && v <= 1;
}

// Stored as one block of 44 bytes: 4 for the codepoint, 4 for the flags and filler, 36 for nine
// floats. The named filler takes the place of padding, so each stored byte has a set value.
struct AtlasGlyphRecord {
    std::uint32_t codepoint;
    std::uint8_t visible, colored, unused[2];
    float advanceX, x0, y0, x1, y1, u0, v0, u1, v1;
};

// 28 bytes without padding; the unused field brings the glyph count to a multiple of four.
struct AtlasFontRecord {
    float fontSize, ascent, descent;
    std::int32_t metricsTotalSurface;
    std::uint16_t fallbackChar, ellipsisChar, dotChar, unused;
    std::uint32_t glyphCount;
};

// Reads one font's record and glyphs into a new font of `atlas`; false when out of bounds.
bool ReadAtlasFont(AtlasReader& in, ImFontAtlas& atlas, std::string& why) {
    AtlasFontRecord record;
    // The comma operator sets the reason and then returns false.
    if (!in.Get(record)) return why = "it ends early", false;
    if (!AtlasFinite(record.fontSize) || record.fontSize <= 0 || !AtlasFinite(record.ascent) ||
        !AtlasFinite(record.descent) || record.glyphCount == 0 || record.glyphCount > kAtlasMostGlyphs)
        return why = "a font's metrics are out of range", false;
    ImFont* font = IM_NEW(ImFont)();
    atlas.Fonts.push_back(font);  // the atlas owns it from here, also when the rest fails
    font->ContainerAtlas = &atlas;
    font->FontSize = record.fontSize;
    font->Ascent = record.ascent;
    font->Descent = record.descent;
    font->MetricsTotalSurface = record.metricsTotalSurface;
    // The count was bounded above, so a bad file cannot ask for a huge allocation here.
    font->Glyphs.resize(static_cast<int>(record.glyphCount));
    bool hasFallback = false;
    for (std::uint32_t i = 0; i < record.glyphCount; ++i) {
        AtlasGlyphRecord g;
        if (!in.Get(g)) return why = "it ends early", false;
        // ImGui keeps the two flags in one bit each, so a larger number would be cut silently; the
        // codepoint must fit the 16-bit characters used for the fallback.
        if (g.codepoint > 0xFFFF || g.visible > 1 || g.colored > 1 || !AtlasFinite(g.advanceX) ||
            !AtlasFinite(g.x0) || !AtlasFinite(g.y0) || !AtlasFinite(g.x1) || !AtlasFinite(g.y1) || !AtlasUv(g.u0) ||
            !AtlasUv(g.v0) || !AtlasUv(g.u1) || !AtlasUv(g.v1))
            return why = "a glyph is out of range", false;
        ImFontGlyph& glyph = font->Glyphs[static_cast<int>(i)];
        glyph.Codepoint = g.codepoint;
        glyph.Visible = g.visible;
        glyph.Colored = g.colored;
        glyph.AdvanceX = g.advanceX;
        glyph.X0 = g.x0;
        glyph.Y0 = g.y0;
        glyph.X1 = g.x1;
        glyph.Y1 = g.y1;
        glyph.U0 = g.u0;
        glyph.V0 = g.v0;
        glyph.U1 = g.u1;
        glyph.V1 = g.v1;
        hasFallback = hasFallback || g.codepoint == record.fallbackChar;
    }
    if (!hasFallback) return why = "a font's fallback character has no glyph", false;
    font->FallbackChar = record.fallbackChar;
    font->EllipsisChar = record.ellipsisChar;
    font->DotChar = record.dotChar;
    // The file holds no lookup table; it is rebuilt here, once the glyphs and special characters
    // it depends on are in place.
    font->BuildLookupTable();
    return true;
}

}  // namespace

// Chains the settings, the ImGui version and each file's name, size and write time, without
// reading any font's contents. The order of the files counts.
std::uint64_t FontAtlasCache::Key(const std::vector<std::string>& fontFiles, std::string_view settings) {
    std::uint64_t hash = AtlasFnv(0xcbf29ce484222325ULL, settings);
    hash = AtlasFnv(hash, IMGUI_VERSION);
    for (const auto& file : fontFiles) {
        std::error_code error;
        auto length = std::filesystem::file_size(file, error);
        auto written = std::filesystem::last_write_time(file, error);
        // The separators keep neighbouring numbers apart: sizes and times of 12 and 3 give "12|3",
        // not the same text as 1 and 23. A missing file counts as "0|0" instead of failing.
        hash = AtlasFnv(hash, file + "|" + std::to_string(error ? 0 : length) + "|" +
                                  std::to_string(error ? 0 : written.time_since_epoch().count()) + ";");
    }
    return hash;
}

bool FontAtlasCache::Save(const std::string& path, std::uint64_t key, const ImFontAtlas& atlas, std::string& why) {
    // The pixels must still be there, so this has to run before the atlas's ClearTexData.
    if (!atlas.TexPixelsAlpha8 || atlas.TexWidth <= 0 || atlas.TexHeight <= 0 || atlas.Fonts.empty()) {
        why = "the atlas has no pixels to keep";
        return false;
    }
    AtlasWriter out;
    out.bytes.reserve(static_cast<size_t>(atlas.TexWidth) * static_cast<size_t>(atlas.TexHeight) + 65536);
    out.bytes.append(kAtlasFileMagic, sizeof kAtlasFileMagic);
    out.Put(kAtlasFileFormat);
    out.Put(static_cast<std::uint32_t>(IMGUI_VERSION_NUM));
    out.Put(key);
    out.Put(static_cast<std::uint32_t>(atlas.TexWidth));
    out.Put(static_cast<std::uint32_t>(atlas.TexHeight));
    out.Put(atlas.TexUvWhitePixel.x);
    out.Put(atlas.TexUvWhitePixel.y);
    for (int i = 0; i < kAtlasLineUvs; ++i) {
        out.Put(atlas.TexUvLines[i].x);
        out.Put(atlas.TexUvLines[i].y);
        out.Put(atlas.TexUvLines[i].z);
        out.Put(atlas.TexUvLines[i].w);
    }
    out.Put(static_cast<std::uint32_t>(atlas.Fonts.Size));
    for (const ImFont* font : atlas.Fonts) {
        AtlasFontRecord record{font->FontSize,
                               font->Ascent,
                               font->Descent,
                               font->MetricsTotalSurface,
                               font->FallbackChar,
                               font->EllipsisChar,
                               font->DotChar,
                               0,
                               static_cast<std::uint32_t>(font->Glyphs.Size)};
        out.Put(record);
        for (const ImFontGlyph& g : font->Glyphs) {
            AtlasGlyphRecord glyph{g.Codepoint, static_cast<std::uint8_t>(g.Visible), static_cast<std::uint8_t>(g.Colored),
                                   {0, 0}, g.AdvanceX, g.X0, g.Y0, g.X1, g.Y1, g.U0, g.V0, g.U1, g.V1};
            out.Put(glyph);
        }
    }
    out.bytes.append(reinterpret_cast<const char*>(atlas.TexPixelsAlpha8),
                     static_cast<size_t>(atlas.TexWidth) * static_cast<size_t>(atlas.TexHeight));
    // The argument is worked out before Put appends, so the checksum covers everything but itself.
    out.Put(Checksum(out.bytes));

    std::error_code error;
    std::filesystem::path target(path);
    // The error is not looked at here: without the directory, the write below fails and reports
    // it.
    if (target.has_parent_path()) std::filesystem::create_directories(target.parent_path(), error);
    // The process id keeps two running copies from writing the same temporary file, and staying
    // beside the target lets the rename work within one file system.
    std::string temporary = path + ".new-" + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(out.bytes.data(), static_cast<std::streamsize>(out.bytes.size()));
        // Closing flushes the buffer, so a full disk may show only now; the stream is tested after
        // it.
        file.close();
        if (!file) {
            std::filesystem::remove(temporary, error);
            why = "cannot write " + temporary;
            return false;
        }
    }
    // The rename replaces an older file in one step, so a reader finds either the old file or the
    // whole new one.
    std::filesystem::rename(temporary, target, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        why = "cannot write " + path;
        return false;
    }
    return true;
}

bool FontAtlasCache::Load(const std::string& path, std::uint64_t key, ImFontAtlas& atlas, std::string& why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        why = "there is none yet";
        return false;
    }
    std::error_code error;
    auto length = std::filesystem::file_size(path, error);
    // 8192 x 8192 pixels are 64 MiB, and another 64 MiB is allowed for the fonts and glyphs.
    const auto largest = static_cast<std::uintmax_t>(kAtlasLargestSide) * kAtlasLargestSide + (64u << 20);
    // The lower limit of 16 bytes makes room for the magic and the checksum, so the comparison and
    // the subtraction below stay within the data.
    if (error || length < sizeof kAtlasFileMagic + sizeof(std::uint64_t) || length > largest) {
        why = "its length is wrong";
        return false;
    }
    std::string bytes(static_cast<size_t>(length), '\0');
    if (!file.read(bytes.data(), static_cast<std::streamsize>(bytes.size()))) {
        why = "it cannot be read";
        return false;
    }
    if (std::memcmp(bytes.data(), kAtlasFileMagic, sizeof kAtlasFileMagic) != 0) {
        why = "it is not a font atlas file";
        return false;
    }
    std::string_view body(bytes.data(), bytes.size() - sizeof(std::uint64_t));
    std::uint64_t checksum;
    std::memcpy(&checksum, bytes.data() + body.size(), sizeof checksum);
    if (checksum != Checksum(body)) {
        why = "its checksum does not match (damaged)";
        return false;
    }
    AtlasReader in(body);
    in.Skip(sizeof kAtlasFileMagic);
    std::uint32_t format = 0, imguiVersion = 0, width = 0, height = 0, fontCount = 0;
    std::uint64_t madeFor = 0;
    if (!in.Get(format) || !in.Get(imguiVersion) || !in.Get(madeFor)) {
        why = "it ends early";
        return false;
    }
    // Compared before the rest is read, as another format or ImGui version may lay out the
    // following fields differently.
    if (format != kAtlasFileFormat || imguiVersion != IMGUI_VERSION_NUM || madeFor != key) {
        why = "it was baked from other fonts or settings";
        return false;
    }
    ImVec2 white;
    ImVec4 lines[kAtlasLineUvs];
    bool read = in.Get(width) && in.Get(height) && in.Get(white.x) && in.Get(white.y);
    for (auto& l : lines) read = read && in.Get(l.x) && in.Get(l.y) && in.Get(l.z) && in.Get(l.w);
    read = read && in.Get(fontCount);
    if (!read) {
        why = "it ends early";
        return false;
    }
    bool linesInRange = true;
    for (const auto& l : lines) linesInRange = linesInRange && AtlasUv(l.x) && AtlasUv(l.y) && AtlasUv(l.z) && AtlasUv(l.w);
    if (width == 0 || height == 0 || width > kAtlasLargestSide || height > kAtlasLargestSide || fontCount == 0 ||
        fontCount > kAtlasMostFonts || !AtlasUv(white.x) || !AtlasUv(white.y) || !linesInRange) {
        why = "its sizes are out of range";
        return false;
    }
    // Up to here a failure leaves the atlas untouched; from here on it leaves it empty, with no
    // half-read fonts, and pointers to its earlier fonts are no longer valid.
    atlas.Clear();
    for (std::uint32_t f = 0; f < fontCount; ++f) {
        if (!ReadAtlasFont(in, atlas, why)) {
            atlas.Clear();
            return false;
        }
    }
    const size_t pixels = static_cast<size_t>(width) * height;
    // What is left must match exactly, so both missing and surplus bytes are refused: a 1024 x 512
    // atlas needs 524288.
    if (in.left() != pixels) {
        atlas.Clear();
        why = "its pixels are not the atlas's size";
        return false;
    }
    atlas.TexWidth = static_cast<int>(width);
    atlas.TexHeight = static_cast<int>(height);
    atlas.TexUvScale = ImVec2(1.0f / static_cast<float>(width), 1.0f / static_cast<float>(height));
    atlas.TexUvWhitePixel = white;
    for (int i = 0; i < kAtlasLineUvs; ++i) atlas.TexUvLines[i] = lines[i];
    // ImGui's own allocator is needed because the atlas owns these pixels and frees them with the
    // matching call.
    atlas.TexPixelsAlpha8 = static_cast<unsigned char*>(IM_ALLOC(pixels));
    std::memcpy(atlas.TexPixelsAlpha8, in.here(), pixels);
    atlas.TexPixelsUseColors = false;
    // Marks the atlas as built, so ImGui takes the fonts and pixels as they are and does not ask
    // for a bake.
    atlas.TexReady = true;
    return true;
}

}  // namespace engine::sdl
