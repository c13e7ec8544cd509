// libpng's simplified reading and writing interface, and its row-by-row writer.
#include "platform/sdl/png_file.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace engine::sdl {

// The index counts the full rows above plus x, times four bytes: at width 10, pixel (3, 2) starts
// at (20 + 3) * 4 = 92. The alpha byte is left out. x and y must lie inside the picture, as
// nothing here checks them.
uint32_t RgbaImage::Rgb(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
    return static_cast<uint32_t>(pixels[i]) << 16 | static_cast<uint32_t>(pixels[i + 1]) << 8 | pixels[i + 2];
}

void WritePng(const std::string& path, const RgbaImage& image) {
    // libpng gets a bare pointer and takes the buffer's length from width and height, so a buffer
    // of another size has to be refused here.
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        throw std::runtime_error("cannot write " + path + ": the picture is empty");
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // The second 0 is the row stride: rows are packed tightly, top row first. On failure libpng
    // leaves its reason in png.message.
    if (!png_image_write_to_file(&png, path.c_str(), 0, image.pixels.data(), 0, nullptr))
        throw std::runtime_error("cannot write " + path + ": " + png.message);
}

namespace {

// libpng reports errors by jumping back to a setjmp: each call into it goes through one of these
// (no C++ object lives between the setjmp and the jump), which answer false where libpng failed.
bool PngStartSafely(png_structp png, png_infop info, FILE* file, int width, int height) {
    // setjmp answers 0 when first called and the code goes on; an error inside libpng jumps back
    // here with a non-zero value, which becomes the false.
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    // Without interlacing the picture takes a single pass, so each row can be written once, from
    // top to bottom. The header must be set before png_write_info writes it out.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    return true;
}

// Sets its own jump target, because the one set by PngStartSafely belongs to a stack frame that
// has already returned.
bool PngRowSafely(png_structp png, const uint8_t* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_row(png, row);
    return true;
}

bool PngEndSafely(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_write_end(png, info);
    return true;
}

// libpng's warnings are not errors: they are left unsaid.
void PngQuietWarning(png_structp, png_const_charp) {}

}  // namespace

PngRowWriter::PngRowWriter(const std::string& path, int width, int height)
    : path_(path), width_(width), height_(height) {
    // Thrown before fopen, so a file already at this path keeps its contents.
    if (width <= 0 || height <= 0) throw std::runtime_error("cannot write " + path + ": the picture is empty");
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot write " + path + ": cannot open it");
    file_ = file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, PngQuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    png_ = png;
    info_ = info;
    // A constructor that throws gets no destructor call, so Fail does the clean-up. It finds the
    // handles in the members, which is why they are stored before this test.
    if (!info || !PngStartSafely(png, info, file, width, height)) Fail();
}

// After Finish only libpng's structures are left to free; after Fail nothing is. In between, the
// file is closed and then removed, in that order because some systems refuse to delete an open
// file.
PngRowWriter::~PngRowWriter() {
    png_structp png = static_cast<png_structp>(png_);
    png_infop info = static_cast<png_infop>(info_);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    if (file_) std::fclose(static_cast<FILE*>(file_));
    if (!finished_) {
        std::error_code ec;
        std::filesystem::remove(path_, ec);
    }
}

// Clears the handles it releases, so the destructor cannot release them again and later calls to
// WriteRow or Finish stop at their png_ test.
void PngRowWriter::Fail() {
    png_structp png = static_cast<png_structp>(png_);
    png_infop info = static_cast<png_infop>(info_);
    if (png) png_destroy_write_struct(&png, info ? &info : nullptr);
    png_ = info_ = nullptr;
    if (file_) std::fclose(static_cast<FILE*>(file_));
    file_ = nullptr;
    std::error_code ec;
    std::filesystem::remove(path_, ec);
    finished_ = true;  // nothing left for the destructor to remove
    throw std::runtime_error("cannot write " + path_ + ": the file could not be written");
}

void PngRowWriter::WriteRow(const uint8_t* rgba) {
    if (!png_ || rowsWritten_ >= height_) throw std::logic_error("PngRowWriter: more rows than the height");
    if (!PngRowSafely(static_cast<png_structp>(png_), rgba)) Fail();
    ++rowsWritten_;
}

void PngRowWriter::Finish() {
    if (!png_ || rowsWritten_ != height_) throw std::logic_error("PngRowWriter: fewer rows than the height");
    if (!PngEndSafely(static_cast<png_structp>(png_), static_cast<png_infop>(info_))) Fail();
    FILE* file = static_cast<FILE*>(file_);
    // fclose gives up the FILE even when it reports an error, so the member is cleared first and
    // Fail cannot close it a second time.
    file_ = nullptr;
    // Buffered bytes may reach the disk only now, so a full disk can first show here. Two separate
    // statements make sure fclose runs even if the flush failed.
    const bool flushed = std::fflush(file) == 0;
    const bool closed = std::fclose(file) == 0;
    if (!flushed || !closed) Fail();
    finished_ = true;
}

RgbaImage ReadPng(const std::string& path) {
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        throw std::runtime_error("cannot read " + path + ": " + png.message);
    // The format is chosen between the two calls: the header has been read, the pixels have not.
    // PNG_IMAGE_SIZE below depends on it, at four bytes a pixel.
    png.format = PNG_FORMAT_RGBA;
    RgbaImage out;
    out.width = static_cast<int>(png.width);
    out.height = static_cast<int>(png.height);
    out.pixels.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, out.pixels.data(), 0, nullptr)) {
        std::string message = png.message;
        png_image_free(&png);
        throw std::runtime_error("cannot read " + path + ": " + message);
    }
    return out;
}

}  // namespace engine::sdl
