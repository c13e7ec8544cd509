// roadwatch-icons: renders the patrol badge (the window's icon) as the PNG files a desktop's
// application menu shows, one per size: OUTPUT_FOLDER/roadwatch-SIZE.png.
#include <filesystem>
#include <iostream>
#include <stdexcept>
#include <string>

#include "platform/sdl/png_file.h"
#include "platform/sdl/window_icon.h"

// Renders the badge once for each requested size, reorders its pixels and writes one PNG, creating
// the output folder beforehand. Sizes are handled in the order given; the first exception ends the
// run with status 1 and leaves the files already written in place.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: roadwatch-icons OUTPUT_FOLDER SIZE...\n";
        return 2;
    }
    try {
        std::filesystem::create_directories(argv[1]);
        for (int i = 2; i < argc; ++i) {
            int size = std::stoi(argv[i]);
            if (size < 16 || size > 1024) throw std::runtime_error(std::string("no icon size ") + argv[i]);
            auto argb = engine::sdl::BadgeIconPixels(size);
            engine::sdl::RgbaImage image;
            image.width = image.height = size;
            image.pixels.reserve(argb.size() * 4);
            // The shifts 16, 8, 0, 24 take red, green, blue, then alpha out of an ARGB word:
            // 0xFF102030 becomes the bytes 10 20 30 FF.
            for (uint32_t p : argb)
                for (int shift : {16, 8, 0, 24}) image.pixels.push_back(static_cast<uint8_t>(p >> shift & 0xFF));
            engine::sdl::WritePng(
                (std::filesystem::path(argv[1]) / ("roadwatch-" + std::to_string(size) + ".png")).string(), image);
        }
    } catch (const std::exception& e) {
        std::cerr << "roadwatch-icons: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
