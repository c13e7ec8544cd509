// RGTC1 encoding: per block the extremes as the two end points in the eight-value mode, each
// texel given the nearest of the eight values.
#include "platform/sdl/alpha_blocks.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace engine::sdl {
namespace {

constexpr int kAlphaBlockBytes = 8;

// Rounds up to whole blocks: width 5 gives (5 + 3) / 4 = 2, width 0 gives 0. Encode and At both
// use it, so they agree on the length of a row of blocks.
int AlphaBlocksAcross(int width) {
    return (width + 3) / 4;
}

// The eight values a block with end points `high` > `low` decodes to, by index.
void AlphaBlockPalette(int high, int low, int out[8]) {
    out[0] = high;
    out[1] = low;
    // Index 2 lies next to `high` and index 7 next to `low`, and division drops the fraction: end
    // points 255 and 0 give 218 at index 2 and 36 at index 7.
    for (int i = 1; i <= 6; ++i) out[i + 1] = ((7 - i) * high + i * low) / 7;
}

}  // namespace

void AlphaBlocks::Unmap::operator()(uint8_t* bytes) const {
    // munmap needs the length of the mapping, which is why the deleter carries the size.
    if (bytes) munmap(bytes, size);
}

AlphaBlocks AlphaBlocks::Encode(const uint8_t* pixels, int width, int height) {
    AlphaBlocks out;
    // A negative size counts as 0, so an empty image returns below with no blocks and `pixels` is
    // never read.
    out.width_ = std::max(width, 0);
    out.height_ = std::max(height, 0);
    const int across = AlphaBlocksAcross(out.width_), down = (out.height_ + 3) / 4;
    out.size_ = static_cast<size_t>(across) * static_cast<size_t>(down) * kAlphaBlockBytes;
    if (out.size_ == 0) return out;
    void* mapped = mmap(nullptr, out.size_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    // mmap reports failure with MAP_FAILED, which is not a null pointer.
    if (mapped == MAP_FAILED) throw std::bad_alloc();
    out.bytes_ = std::unique_ptr<uint8_t, Unmap>(static_cast<uint8_t*>(mapped), Unmap{out.size_});
    uint8_t* block = out.bytes_.get();
    for (int by = 0; by < down; ++by) {
        for (int bx = 0; bx < across; ++bx, block += kAlphaBlockBytes) {
            int texels[16];
            int high = 0, low = 255;
            for (int i = 0; i < 16; ++i) {
                // Clamping repeats the edge: in an image 5 wide, the second block's columns 4 to 7
                // all read column 4.
                const int x = std::min(bx * 4 + i % 4, width - 1), y = std::min(by * 4 + i / 4, height - 1);
                texels[i] = pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
                high = std::max(high, texels[i]);
                low = std::min(low, texels[i]);
            }
            uint64_t indices = 0;
            if (high > low) {
                int palette[8];
                AlphaBlockPalette(high, low, palette);
                for (int i = 0; i < 16; ++i) {
                    // The comparison below is strict, so on a tie the lower index stays.
                    int best = 0;
                    for (int k = 1; k < 8; ++k)
                        if (std::abs(palette[k] - texels[i]) < std::abs(palette[best] - texels[i])) best = k;
                    // Three bits a texel, the first texel lowest: 16 texels fill 48 bits, the six
                    // bytes after the end points.
                    indices |= static_cast<uint64_t>(best) << (3 * i);
                }
            }
            // A flat block: both end points the same value, every index 0.
            block[0] = static_cast<uint8_t>(high);
            block[1] = static_cast<uint8_t>(high > low ? low : high);
            // Written lowest byte first by shifting, so the layout does not depend on the
            // machine's byte order.
            for (int b = 0; b < 6; ++b) block[2 + b] = static_cast<uint8_t>(indices >> (8 * b));
        }
    }
    return out;
}

uint8_t AlphaBlocks::At(int x, int y) const {
    // There is no range check: x and y must lie inside the image, and the image must not be empty.
    const uint8_t* block =
        bytes_.get() + (static_cast<size_t>(y / 4) * static_cast<size_t>(AlphaBlocksAcross(width_)) +
                        static_cast<size_t>(x / 4)) *
                           kAlphaBlockBytes;
    uint64_t indices = 0;
    for (int b = 0; b < 6; ++b) indices |= static_cast<uint64_t>(block[2 + b]) << (8 * b);
    // Texel (5, 2) is number 2 * 4 + 1 = 9 in its block, so its index starts at bit 27.
    const int index = static_cast<int>(indices >> (3 * ((y % 4) * 4 + x % 4)) & 7);
    const int r0 = block[0], r1 = block[1];
    if (r0 > r1) {
        int palette[8];
        AlphaBlockPalette(r0, r1, palette);
        return static_cast<uint8_t>(palette[index]);
    }
    // The six-value mode (end points not in falling order): six steps, then 0 and 255.
    if (index == 0) return static_cast<uint8_t>(r0);
    if (index == 1) return static_cast<uint8_t>(r1);
    if (index == 6) return 0;
    if (index == 7) return 255;
    // Indices 2 to 5 step from r0 towards r1: index 2 is (4 * r0 + r1) / 5. Encode writes equal
    // end points only with index 0, so its own blocks return before this.
    return static_cast<uint8_t>(((6 - index) * r0 + (index - 1) * r1) / 5);
}

}  // namespace engine::sdl
