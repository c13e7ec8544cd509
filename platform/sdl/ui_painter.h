// Paints the interface trees through a Dear ImGui draw list: world canvases (signs above cars)
// first, then the screen canvases, each element in sibling order with its opacity groups and
// masks applied. Images are drawn from their (filled) meshes, raw images from named textures,
// texts with FreeType glyphs.
// While it lives, text sizes for the layout pass come from the same fonts.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/ui/ui_tree.h"

struct ImDrawList;

namespace engine {
class Text;
struct UiNode;
}  // namespace engine

namespace engine::sdl {

class FontSet;

class UiPainter {
public:
    // A named texture as the draw list knows it. Pictures uploaded from memory run top row
    // first; what a camera rendered runs bottom-up.
    struct PaintTexture {
        void* id = nullptr;  // the ImTextureID
        bool bottomUp = false;
    };
    using TextureLookup = std::function<std::optional<PaintTexture>(const std::string& name)>;

    explicit UiPainter(const FontSet& fonts);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Lays the trees out and paints them onto `list` for a screen of `screen` pixels.
    void Paint(ImDrawList& list, Vec2 screen);

    // The size a text takes, in canvas units, laid out no wider than `maxWidth`.
    Vec2 MeasureText(const Text& text, float maxWidth) const;

    // How texture names (RawImage.texture, an Image's sprite that names a texture) are found;
    // without a lookup, or for an unknown name, the element's tint stands in.
    void SetTextureLookup(TextureLookup lookup) { textures_ = std::move(lookup); }

    int elementsPainted() const { return painted_; }

private:
    void PaintNode(ImDrawList& list, const UiNode& node, Vec2 screen);

    std::optional<PaintTexture> FindTexture(const std::string& name) const;

    const FontSet& fonts_;
    TextureLookup textures_;
    int painted_ = 0;
    std::vector<Canvas*> roots_;  // kept from frame to frame for their room
    std::vector<UiNode> nodes_;
};

}  // namespace engine::sdl
