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

// Writes a PNG a row at a time, top row first, so a large picture is never held whole. Throws
// std::runtime_error naming the file when it cannot be written; a file left unfinished (by an
// error, or destroyed before Finish) is removed.
class PngRowWriter {
public:
    PngRowWriter(const std::string& path, int width, int height);
    ~PngRowWriter();
    PngRowWriter(const PngRowWriter&) = delete;
    PngRowWriter& operator=(const PngRowWriter&) = delete;
    // `rgba`: width * 4 bytes.
    void WriteRow(const uint8_t* rgba);
    // After the last row.
    void Finish();

private:
    [[noreturn]] void Fail();

    std::string path_;
    int width_ = 0, height_ = 0, rowsWritten_ = 0;
    void* file_ = nullptr;  // FILE*
    void* png_ = nullptr;   // png_structp
    void* info_ = nullptr;  // png_infop
    bool finished_ = false;
};
// Reads any PNG as RGBA; throws std::runtime_error naming the file when it cannot.
RgbaImage ReadPng(const std::string& path);

}  // namespace engine::sdl
