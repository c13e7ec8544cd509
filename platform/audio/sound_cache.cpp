// WAV files of rendered sounds: writing them, reading their header and their samples.
#include "platform/audio/sound_cache.h"

#include <bit>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/audio/audio_error.h"
#include "platform/paths.h"

namespace engine {
namespace {

// Write copies the samples from memory and WAV stores them low byte first, so a big-endian build
// has to stop here.
static_assert(std::endian::native == std::endian::little, "WAV samples are written as they lie in memory");

// Four characters and the terminating null: Write appends it as a C string, and ReadHeader
// compares the first four bytes.
constexpr char kHashChunk[5] = "rwrh";  // the recipe hash: 8 bytes

// Low byte first, as RIFF wants it: 16 becomes the bytes 10 00 00 00 in hex.
void PutU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>(v >> (8 * i) & 0xFF);
}
void PutU16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}
std::uint32_t GetU32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

}  // namespace

std::string SoundCache::PathFor(const std::string& name) {
    return Paths::BuiltContent() + "/sounds/" + name + ".wav";
}

// The result is stored in files and must stay the same between builds; changing a constant makes
// the hashes already written mismatch. Reading the bytes as unsigned keeps those above 127 from
// being sign-extended before the XOR.
std::uint64_t SoundCache::RecipeHash(const std::string& text) {
    std::uint64_t h = 1469598103934665603ULL;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

void SoundCache::Write(const std::string& path, const AudioClip& clip, std::uint64_t recipeHash) {
    const std::vector<int16_t>& pcm = clip.pcm();
    const auto dataBytes = static_cast<std::uint32_t>(pcm.size() * sizeof(int16_t));
    const auto channels = static_cast<std::uint16_t>(clip.channels());
    const auto rate = static_cast<std::uint32_t>(clip.frequency());
    std::string head;
    head += "RIFF";
    // Counts what follows the first 8 bytes: "WAVE", the format chunk, the hash chunk, then the
    // data chunk. With 1000 bytes of samples that is 4 + 24 + 16 + 8 + 1000 = 1052, in a file of
    // 1060 bytes.
    PutU32(head, 4 + (8 + 16) + (8 + 8) + (8 + dataBytes));
    head += "WAVEfmt ";
    PutU32(head, 16);
    PutU16(head, 1);  // PCM
    PutU16(head, channels);
    PutU32(head, rate);
    PutU32(head, rate * channels * 2);
    PutU16(head, static_cast<std::uint16_t>(channels * 2));
    PutU16(head, 16);
    // The hash has to come before the samples, because ReadHeader stops at the data chunk and
    // refuses one it meets before the hash.
    head += kHashChunk;
    PutU32(head, 8);
    for (int i = 0; i < 8; ++i) head += static_cast<char>(recipeHash >> (8 * i) & 0xFF);
    head += "data";
    PutU32(head, dataBytes);

    std::error_code ec;
    // The error code is not looked at here; without the folder, opening the file below fails and
    // that throws.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Written beside and renamed, so a reader never sees half a file.
    std::string temporary = path + ".part";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(head.data(), static_cast<std::streamsize>(head.size()));
        out.write(reinterpret_cast<const char*>(pcm.data()), dataBytes);
        if (!out) throw AudioError("cannot write the sound cache " + temporary);
    }
    std::filesystem::rename(temporary, path, ec);
    if (ec) throw AudioError("cannot write the sound cache " + path + ": " + ec.message());
}

// Walks the chunks by their sizes until it meets the samples. In a file from Write the format
// chunk starts at 12, the hash at 36 and the data at 52, so `dataOffset` is 60. The hash is
// returned, not compared.
std::optional<SoundCache::Header> SoundCache::ReadHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    unsigned char riff[12];
    if (!in.read(reinterpret_cast<char*>(riff), 12) || std::memcmp(riff, "RIFF", 4) != 0 ||
        std::memcmp(riff + 8, "WAVE", 4) != 0)
        return std::nullopt;
    std::error_code ec;
    const auto fileSize = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    Header h;
    bool format = false, hash = false;
    size_t offset = 12;
    unsigned char chunk[8];
    while (in.seekg(static_cast<std::streamoff>(offset)) && in.read(reinterpret_cast<char*>(chunk), 8)) {
        const std::uint32_t size = GetU32(chunk + 4);
        const size_t body = offset + 8;
        // A longer format chunk is accepted; its extra bytes are skipped by the step at the end of
        // the loop.
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char f[16];
            if (!in.read(reinterpret_cast<char*>(f), 16)) return std::nullopt;
            const int tag = f[0] | f[1] << 8, bits = f[14] | f[15] << 8;
            h.channels = f[2] | f[3] << 8;
            h.sampleRate = static_cast<int>(GetU32(f + 4));
            // Refusing other channel counts also keeps `frameBytes` below from being zero.
            if (tag != 1 || bits != 16 || (h.channels != 1 && h.channels != 2) || h.sampleRate <= 0)
                return std::nullopt;
            format = true;
        } else if (std::memcmp(chunk, kHashChunk, 4) == 0 && size == 8) {
            unsigned char v[8];
            if (!in.read(reinterpret_cast<char*>(v), 8)) return std::nullopt;
            // The low byte was written first, so the bytes are taken from the last to the first.
            for (int i = 7; i >= 0; --i) h.recipeHash = h.recipeHash << 8 | v[i];
            hash = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!format || !hash) return std::nullopt;
            const size_t frameBytes = static_cast<size_t>(h.channels) * 2;
            // The samples must be whole frames and lie within the real file, which catches one cut
            // short. Stereo frames take 4 bytes, so 4000 bytes give 1000 frames.
            if (size % frameBytes != 0 || body + size > fileSize) return std::nullopt;
            h.dataOffset = body;
            h.frames = size / frameBytes;
            return h;
        }
        // RIFF pads a chunk of odd size to an even one: a body of 5 bytes at 100 puts the next
        // chunk at 106.
        offset = body + size + (size & 1);
    }
    return std::nullopt;
}

// The format, frame count and offset are taken from `header` as given, so it must have been read
// from this same `path`.
AudioClip SoundCache::Load(const std::string& name, const std::string& path, const Header& header,
                           bool stream) {
    if (stream)
        return AudioClip::Streamed(name, header.channels, header.frames, header.sampleRate, path,
                                   header.dataOffset);
    return AudioClip::Deferred(name, header.channels, header.frames, header.sampleRate, path,
                               header.dataOffset);
}

}  // namespace engine
