// Paints the interface trees through a Dear ImGui draw list: world canvases (signs above cars)
// first, then the screen canvases, each element in sibling order with its opacity groups and
// masks applied. Images are drawn from their (filled) meshes, texts with FreeType glyphs.
// While it lives, text sizes for the layout pass come from the same fonts.
#pragma once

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
    explicit UiPainter(const FontSet& fonts);
    ~UiPainter();
    UiPainter(const UiPainter&) = delete;
    UiPainter& operator=(const UiPainter&) = delete;

    // Lays the trees out and paints them onto `list` for a screen of `screen` pixels.
    void Paint(ImDrawList& list, Vec2 screen);

    // The size a text takes, in canvas units, laid out no wider than `maxWidth`.
    Vec2 MeasureText(const Text& text, float maxWidth) const;

    int elementsPainted() const { return painted_; }

private:
    void PaintNode(ImDrawList& list, const UiNode& node, Vec2 screen);

    const FontSet& fonts_;
    int painted_ = 0;
    std::vector<Canvas*> roots_;  // kept from frame to frame for their room
    std::vector<UiNode> nodes_;
};

}  // namespace engine::sdl
