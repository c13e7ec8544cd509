// PNG files through libpng: screenshots out, and pictures back in for the tests that check them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine::sdl {

struct RgbaImage {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;  // rows from the top, 4 bytes a pixel
    // The pixel at (x, y) from the top-left as 0xRRGGBB.
    uint32_t Rgb(int x, int y) const;
};

// Writes the image; throws std::runtime_error naming the file when it cannot.
void WritePng(const std::string& path, const RgbaImage& image);
// Reads any PNG as RGBA; throws std::runtime_error naming the file when it cannot.
RgbaImage ReadPng(const std::string& path);

}  // namespace engine::sdl
