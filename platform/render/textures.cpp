// The registry of named pictures made by code.
#include "platform/render/textures.h"

#include <map>
#include <stdexcept>

namespace engine {
namespace {

// Keeps one table of pictures by name, where each entry holds pixels, a painter still to run, or a
// render target. The three setters switch an existing entry between these kinds in place and raise
// its version. Find runs a waiting painter and stores its pixels before handing the entry out. The
// table is built on first use, so static initialisers elsewhere can already call in.
std::map<std::string, TextureImage>& TextureTable() {
    static std::map<std::string, TextureImage> table;
    return table;
}

}  // namespace

void Textures::Set(const std::string& name, int width, int height, std::vector<std::uint8_t> rgba) {
    // The signs are checked first, since a negative side would turn into a huge unsigned number. A
    // 2 x 3 picture needs 24 bytes.
    if (width <= 0 || height <= 0 || rgba.size() != std::size_t(width) * std::size_t(height) * 4)
        throw std::invalid_argument("texture '" + name + "': " + std::to_string(rgba.size()) +
                                    " bytes do not make a " + std::to_string(width) + " x " +
                                    std::to_string(height) + " picture");
    // Creates the entry or reuses the old one, whose version then goes on counting. The check
    // comes before this, so a rejected call leaves the table as it was.
    TextureImage& t = TextureTable()[name];
    t.width = width;
    t.height = height;
    t.rgba = std::move(rgba);
    t.renderTarget = false;
    t.paint = nullptr;
    ++t.version;
}

void Textures::SetPainted(const std::string& name, int width, int height,
                          std::function<std::vector<std::uint8_t>()> paint) {
    if (width <= 0 || height <= 0 || !paint)
        throw std::invalid_argument("texture '" + name + "' needs a positive size and a painter");
    TextureImage& t = TextureTable()[name];
    t.width = width;
    t.height = height;
    t.rgba.clear();
    t.renderTarget = false;
    t.paint = std::move(paint);
    ++t.version;
}

void Textures::SetRenderTarget(const std::string& name, int width, int height) {
    if (width <= 0 || height <= 0)
        throw std::invalid_argument("render target '" + name + "' needs a positive size");
    TextureImage& t = TextureTable()[name];
    // Declaring the same target again keeps its version, so nothing looks changed to those who
    // compare it.
    if (t.renderTarget && t.width == width && t.height == height) return;
    t.width = width;
    t.height = height;
    t.rgba.clear();
    t.renderTarget = true;
    t.paint = nullptr;
    ++t.version;
}

const TextureImage* Textures::Find(const std::string& name) {
    auto it = TextureTable().find(name);
    if (it == TextureTable().end()) return nullptr;
    TextureImage& t = it->second;
    if (t.paint) {
        // The painter is taken out before it runs, so it runs once, and a Find of the same name
        // from inside it gets the entry with empty pixels instead of recursing.
        auto paint = std::move(t.paint);
        t.paint = nullptr;
        std::vector<std::uint8_t> rgba;
        try {
            rgba = paint();
        } catch (...) {
            // With the entry gone, later calls find no picture rather than an empty one.
            TextureTable().erase(it);  // nothing half made stays
            throw;
        }
        if (rgba.size() != std::size_t(t.width) * std::size_t(t.height) * 4) {
            // Copied because erase destroys the entry t refers to, and the message still needs the
            // size.
            const int width = t.width, height = t.height;
            TextureTable().erase(it);
            throw std::invalid_argument("texture '" + name + "': the painter gave " + std::to_string(rgba.size()) +
                                        " bytes for a " + std::to_string(width) + " x " + std::to_string(height) +
                                        " picture");
        }
        // The version stays as it is, since SetPainted already raised it for this picture.
        t.rgba = std::move(rgba);
    }
    // Adding other names does not move map entries, so the pointer holds until this one is erased;
    // a later Set changes the picture behind it.
    return &t;
}

bool Textures::Exists(const std::string& name) {
    return TextureTable().count(name) != 0;
}

void Textures::Remove(const std::string& name) { TextureTable().erase(name); }

std::vector<std::string> Textures::Names() {
    std::vector<std::string> names;
    // Names come out in sorted order, including pictures not painted yet.
    for (auto& [name, image] : TextureTable()) names.push_back(name);
    return names;
}

}  // namespace engine
