// Interface painting: element rectangles mapped to the screen, images, texts and clipping.
#include "platform/sdl/ui_painter.h"

#include <imgui.h>

#include <cmath>

#include "platform/sdl/fonts.h"
#include "platform/sdl/text_layout.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_tree.h"

namespace engine::sdl {
namespace {

// An element's local space on the screen (pixels from the top-left): origin plus the images of
// the two local unit vectors. World canvases are linearised around the element's centre.
struct Affine {
    // ex and ey hold pixels per local unit. Local y runs up and the screen's runs down, so an
    // upright element at scale 2 has ex {2, 0} and ey {0, -2}; with its origin at {100, 300}, the
    // point {10, 5} lands on {120, 290}.
    Vec2 origin, ex, ey;
    ImVec2 Map(Vec2 p) const {
        Vec2 s = origin + ex * p.x + ey * p.y;
        return {s.x, s.y};
    }
};

// Projects the centre and the middles of the four sides, then derives the mapping from them.
// Answers false as soon as one of the five cannot be projected, and the element is then not drawn.
bool ElementOnScreen(const UiNode& node, float screenHeight, Affine& out) {
    const Transform* t = node.rect->transform();
    const bool screenSpace = node.canvas->isScreenSpace();
    auto map = [&](Vec2 local, Vec2& px) {
        Vec3 world = t->TransformPoint({local.x, local.y, 0});
        Vec2 s{world.x, world.y};
        // On a screen-space canvas the world position already is the pixel position, with y up;
        // other canvases go through their own projection. Both are flipped to y down below.
        if (!screenSpace && !node.canvas->WorldToScreen(world, s)) return false;
        px = {s.x, screenHeight - s.y};
        return true;
    };
    Rect r = node.rect->rect();
    Vec2 c = r.center();
    // At least one unit each way, so an element of zero width or height does not cause a division
    // by zero below.
    float hw = std::max(r.width * 0.5f, 1.0f), hh = std::max(r.height * 0.5f, 1.0f);
    Vec2 pc, x0, x1, y0, y1;
    if (!map(c, pc) || !map(c - Vec2{hw, 0}, x0) || !map(c + Vec2{hw, 0}, x1) || !map(c - Vec2{0, hh}, y0) ||
        !map(c + Vec2{0, hh}, y1))
        return false;
    // The two side points lie 2 * hw local units apart: for a width of 100 landing on 200 and 400
    // pixels, ex.x is 2.
    out.ex = (x1 - x0) / (2 * hw);
    out.ey = (y1 - y0) / (2 * hh);
    // Works back from the centre to where local (0, 0) lands, so the centre itself maps exactly.
    out.origin = pc - out.ex * c.x - out.ey * c.y;
    return true;
}

ImU32 ToU32(Color c, float alpha) {
    return ImGui::ColorConvertFloat4ToU32({Clamp01(c.r), Clamp01(c.g), Clamp01(c.b), Clamp01(c.a * alpha)});
}

Color Tint(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

Color SpriteColor(const Sprite* sprite) {
    // White leaves the tint it is multiplied with unchanged.
    return sprite && sprite->color ? *sprite->color : Color::White();
}

// Texture coordinates on the draw list (v down from the top row) from ones with v up from the
// picture's bottom.
ImVec2 PainterUv(Vec2 uv, bool bottomUp) {
    // When the texture's first row is its bottom one, v already runs up and is kept; otherwise
    // 0.25 becomes 0.75.
    return {uv.x, bottomUp ? uv.y : 1 - uv.y};
}

// The image's triangles, in the font atlas's white pixel or across a texture.
void PaintImageMesh(ImDrawList& list, const Image::Mesh& mesh, const Affine& a, ImU32 color,
                    const std::optional<UiPainter::PaintTexture>& texture) {
    if (mesh.indices.empty()) return;
    // Sampling a white texel lets the vertex colour through unchanged, so flat shapes can share
    // the font atlas with the letters.
    ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    if (texture) list.PushTextureID(texture->id);
    list.PrimReserve(static_cast<int>(mesh.indices.size()), static_cast<int>(mesh.positions.size()));
    // Read after PrimReserve, which may restart the numbering for a large list, and before the
    // writes, which advance it. The mesh's own indices count from 0 and are shifted by this base.
    auto base = static_cast<ImDrawIdx>(list._VtxCurrentIdx);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
        ImVec2 uv = white;
        if (texture && i < mesh.uvs.size()) uv = PainterUv(mesh.uvs[i], texture->bottomUp);
        list.PrimWriteVtx(a.Map(mesh.positions[i]), uv, color);
    }
    for (int i : mesh.indices) list.PrimWriteIdx(static_cast<ImDrawIdx>(base + i));
    // Puts back the texture that letters and flat shapes drawn later on this list sample.
    if (texture) list.PopTextureID();
}

// The part `uv` (x, y from the bottom-left, width, height) of a texture over the rectangle.
void PaintTexturedQuad(ImDrawList& list, Rect r, const Affine& a, ImU32 color, Rect uv,
                       const UiPainter::PaintTexture& texture) {
    // Corners and texture coordinates go round in the same order, starting at the local minimum; a
    // mismatch would twist the picture.
    list.AddImageQuad(texture.id, a.Map(r.min()), a.Map({r.xMax(), r.y}), a.Map(r.max()), a.Map({r.x, r.yMax()}),
                      PainterUv(uv.min(), texture.bottomUp), PainterUv({uv.xMax(), uv.y}, texture.bottomUp),
                      PainterUv(uv.max(), texture.bottomUp), PainterUv({uv.x, uv.yMax()}, texture.bottomUp),
                      color);
}

void PaintQuad(ImDrawList& list, Rect r, const Affine& a, ImU32 color) {
    list.AddQuadFilled(a.Map(r.min()), a.Map({r.xMax(), r.y}), a.Map(r.max()), a.Map({r.x, r.yMax()}), color);
}

}  // namespace

// The callback keeps a pointer to this painter and is shared by all texts, so constructing another
// painter replaces it.
UiPainter::UiPainter(const FontSet& fonts) : fonts_(fonts) {
    Text::SetMeasure([this](const Text& text, float maxWidth) { return MeasureText(text, maxWidth); });
}

UiPainter::~UiPainter() {
    // Dropped here because the callback would otherwise point to a destroyed painter.
    Text::SetMeasure(nullptr);
}

std::optional<UiPainter::PaintTexture> UiPainter::FindTexture(const std::string& name) const {
    if (name.empty() || !textures_) return std::nullopt;
    return textures_(name);
}

// Uses the same LayOutText as painting, so measured and drawn lines break by the same rules. Box
// width and alignment are left out, since they move glyphs without changing the size.
Vec2 UiPainter::MeasureText(const Text& text, float maxWidth) const {
    Canvas* canvas = text.canvas();
    TextLayoutRequest request;
    request.runs = &text.Runs();
    request.maxWidth = maxWidth;
    request.wrap = text.wrapping;
    request.lineSpacing = text.lineSpacing;
    request.pixelsPerUnit = canvas && canvas->isScreenSpace() ? canvas->EffectiveScaleFactor() : 1;
    return LayOutText(request, fonts_).size;
}

// Layout is updated first, because the painting below reads the resulting rectangles. The draw
// list keeps its order, so later canvases and nodes cover earlier ones.
void UiPainter::Paint(ImDrawList& list, Vec2 screen) {
    painted_ = 0;
    UiTree::UpdateLayout();
    UiTree::RootCanvases(roots_);
    for (Canvas* root : roots_) {
        UiTree::Collect(root, nodes_);
        for (const UiNode& node : nodes_) PaintNode(list, node, screen);
    }
}

void UiPainter::PaintNode(ImDrawList& list, const UiNode& node, Vec2 screen) {
    // All the early returns come before a clip rectangle is pushed, so each push meets its pop at
    // the end. Nodes skipped here are not counted in painted_.
    if (!node.graphic || !node.drawGraphic || node.alpha <= 0) return;
    Affine a;
    if (!ElementOnScreen(node, screen.y, a)) return;
    if (node.clipped) {
        if (node.clip.empty()) return;
        // Top and bottom swap in the flip: on a screen 1000 high, a clip from y 100 to 150 becomes
        // 850 to 900. The false replaces the current clip rectangle instead of intersecting with
        // it.
        list.PushClipRect({node.clip.x, screen.y - node.clip.yMax()},
                          {node.clip.xMax(), screen.y - node.clip.y}, false);
    } else {
        list.PushClipRect({0, 0}, {screen.x, screen.y}, false);
    }
    Rect r = node.rect->rect();
    if (auto* image = dynamic_cast<Image*>(node.graphic)) {
        const Sprite* sprite = image->FindSprite();
        Color c = Tint(image->color, SpriteColor(sprite));
        // A sprite name the sheet does not know may name a texture made by code (a face).
        auto texture = sprite ? std::nullopt : FindTexture(image->sprite);
        PaintImageMesh(list, image->BuildMesh(), a, ToU32(c, node.alpha), texture);
    } else if (auto* raw = dynamic_cast<RawImage*>(node.graphic)) {
        // A texture not made yet (a picture still rendering) shows the tint alone.
        if (auto texture = FindTexture(raw->texture))
            PaintTexturedQuad(list, r, a, ToU32(raw->color, node.alpha), raw->uvRect, *texture);
        else
            PaintQuad(list, r, a, ToU32(raw->color, node.alpha));
    } else if (auto* text = dynamic_cast<Text*>(node.graphic)) {
        // The length of a mapped unit vector is the scale even when the element is turned: {3, 4}
        // means 5 pixels a unit.
        float pixelsX = std::sqrt(a.ex.x * a.ex.x + a.ex.y * a.ex.y);
        float pixelsY = std::sqrt(a.ey.x * a.ey.x + a.ey.y * a.ey.y);
        TextLayoutRequest request;
        request.runs = &text->Runs();
        request.maxWidth = r.width;
        request.wrap = text->wrapping;
        request.lineSpacing = text->lineSpacing;
        request.boxWidth = r.width;
        request.alignment = text->alignment;
        request.pixelsPerUnit = pixelsX;
        TextLayout layout = LayOutText(request, fonts_);
        // y runs up here, so `top` is the text's upper edge. A text 40 high in a rectangle from 0
        // to 100 starts at 100 - 60 * 0.5 = 70 for a fraction of 0.5, and ends at 30.
        float top = r.yMax() - (r.height - layout.size.y) * (1 - AnchorFractionY(text->alignment));
        for (const PlacedGlyph& g : layout.glyphs) {
            Vec2 local{r.x + g.topLeft.x, top - g.topLeft.y};
            if (g.font) {
                // RenderChar draws upright letters: in a turned element their positions follow the
                // turn, their shapes do not.
                g.font->RenderChar(&list, g.size * pixelsY, a.Map(local), ToU32(g.color, node.alpha),
                                   static_cast<ImWchar>(g.glyph));
            } else {
                const Sprite* sprite =
                    !g.spriteName.empty() ? SpriteSheet::Find(g.spriteName) : SpriteSheet::At(g.spriteIndex);
                // Insets the square by a twentieth of its size: at size 20 with its top-left at
                // (0, 100), the box covers x 1 to 19 and y 81 to 99.
                Rect box{local.x + g.size * 0.05f, local.y - g.size * 0.95f, g.size * 0.9f, g.size * 0.9f};
                // Local yMax is the upper edge on the screen, so p0 is the top-left corner
                // AddRectFilled expects for an upright element.
                ImVec2 p0 = a.Map({box.x, box.yMax()}), p1 = a.Map({box.xMax(), box.y});
                list.AddRectFilled(p0, p1, ToU32(Tint(g.color, SpriteColor(sprite)), node.alpha),
                                   g.size * pixelsY * 0.2f);
            }
        }
    }
    list.PopClipRect();
    ++painted_;
}

}  // namespace engine::sdl
