// Pictures by name that the game makes itself: faces drawn by code, badges, and the targets
// that cameras render into (a car's picture). A RawImage names one in its `texture` field;
// the window uploads an image when its version changes. Headless runs keep the pixels only.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {

struct TextureImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, top row first; empty for a render target
    std::uint64_t version = 0;       // raised by every Set
    bool renderTarget = false;       // filled by a camera whose targetTexture names it
    // For a picture painted on first use: makes the pixels (run once, by the first Find).
    std::function<std::vector<std::uint8_t>()> paint;
};

class Textures {
public:
    // Stores or replaces the pixels of `name`; throws std::invalid_argument when the size and
    // the byte count disagree or a side is not positive.
    static void Set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba);
    // Declares `name` as a picture of the given size whose pixels `paint` makes the first time
    // they are asked for (Find), so pictures that are never shown (headless runs, faces of
    // drivers not stopped) cost nothing. Throws std::invalid_argument for a side that is not
    // positive, and when `paint` then gives the wrong number of bytes.
    static void SetPainted(const std::string& name, int width, int height,
                           std::function<std::vector<std::uint8_t>()> paint);
    // Declares `name` as a camera's render target of the given size.
    static void SetRenderTarget(const std::string& name, int width, int height);
    // Null when unknown; paints a picture declared with SetPainted first.
    static const TextureImage* Find(const std::string& name);
    static bool Exists(const std::string& name);  // never paints
    static void Remove(const std::string& name);
    static std::vector<std::string> Names();
};

}  // namespace engine
