// A one-channel image (the interface font atlas's coverage) as RGTC1 blocks (also called BC4):
// each 4 x 4 texels in 8 bytes, half a byte a texel instead of one. The GPU keeps the blocks as
// they are and decodes them when sampling. A block holds its largest and smallest value and
// six steps between them, so a texel is off by at most a fourteenth of that block's range
// (about 18 of 255 across a glyph's edge), and exact where a block holds one or two values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace engine::sdl {

class AlphaBlocks {
public:
    AlphaBlocks() = default;
    // Encodes `width` x `height` values, rows from the top, `width` bytes a row. Texels beyond
    // the edge of a block that overhangs the image repeat the nearest edge value.
    static AlphaBlocks Encode(const uint8_t* pixels, int width, int height);

    // The image's size; the blocks cover it rounded up to fours.
    int width() const { return width_; }
    int height() const { return height_; }
    const uint8_t* data() const { return bytes_.get(); }
    size_t size() const { return size_; }
    // The value of texel (x, y) as the GPU decodes it.
    uint8_t At(int x, int y) const;

private:
    // The blocks have pages of their own, so they go back to the system as soon as they are
    // freed: a buffer this large from a worker thread's malloc arena would stay resident.
    struct Unmap {
        size_t size;
        void operator()(uint8_t* bytes) const;
    };
    int width_ = 0, height_ = 0;
    size_t size_ = 0;
    std::unique_ptr<uint8_t, Unmap> bytes_;
};

}  // namespace engine::sdl
