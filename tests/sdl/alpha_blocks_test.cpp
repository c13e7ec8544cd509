// The font atlas's coverage as RGTC1 blocks: flat and two-valued blocks come back exact, any
// block within a fourteenth of its range, an image not a multiple of four wide or high is
// covered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl/alpha_blocks.h"

namespace {

using engine::sdl::AlphaBlocks;

// The largest difference between the image and its decoded blocks.
int LargestError(const std::vector<uint8_t>& image, int width, int height) {
    AlphaBlocks blocks = AlphaBlocks::Encode(image.data(), width, height);
    EXPECT_EQ(blocks.size(), static_cast<size_t>((width + 3) / 4 * ((height + 3) / 4) * 8));
    int largest = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            largest = std::max(largest, std::abs(blocks.At(x, y) - image[static_cast<size_t>(y * width + x)]));
    return largest;
}

TEST(AlphaBlocks, DecodedTexelsStayWithinAFourteenthOfTheirBlocksRange) {
    struct Case {
        const char* what;
        int width, height;
        int (*value)(int x, int y);
        int largestError;
    } cases[] = {
        {"empty", 8, 8, [](int, int) { return 0; }, 0},
        {"full", 8, 8, [](int, int) { return 255; }, 0},
        {"one grey", 8, 4, [](int, int) { return 77; }, 0},
        {"a hard edge of two values", 8, 8, [](int x, int) { return x < 3 ? 0 : 255; }, 0},
        {"four steps across each block", 16, 4, [](int x, int) { return (x % 4) * 85; }, 18},
        {"a glyph's soft edge", 16, 16, [](int x, int y) { return (x * 37 + y * 11) % 256; }, 18},
        {"narrow ramp, small range", 8, 8, [](int x, int y) { return 100 + (x + y) % 8; }, 1},
        {"sizes not a multiple of four", 7, 5, [](int x, int y) { return (x * 53 + y * 29) % 256; }, 18},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> image(static_cast<size_t>(c.width * c.height));
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                image[static_cast<size_t>(y * c.width + x)] = static_cast<uint8_t>(c.value(x, y));
        EXPECT_LE(LargestError(image, c.width, c.height), c.largestError);
    }
}

}  // namespace
