// The painter's output on an ImGui draw list (no GL needed): where elements land on the screen,
// what opacity and masks do to them, and the text sizes it gives the layout pass.
#include "platform/sdl/ui_painter.h"

#include <gtest/gtest.h>
#include <imgui.h>

#include <algorithm>

#include "platform/object.h"
#include "platform/screen.h"
#include "platform/sdl/fonts.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/text.h"

namespace {

using namespace engine;

class UiPainterTest : public ::testing::Test {
protected:
    void SetUp() override {
        World::Reset();
        Screen::SetSize(540, 1080);
        context_ = ImGui::CreateContext();
        ImGui::GetIO().IniFilename = nullptr;  // tests leave no imgui.ini behind
        fonts_ = std::make_unique<sdl::FontSet>(*ImGui::GetIO().Fonts);
        painter_ = std::make_unique<sdl::UiPainter>(*fonts_);
        canvas_ = CreateGameObject("Canvas");
        canvas_->AddComponent<Canvas>();
        canvas_->AddComponent<CanvasScaler>();  // 1080 x 2160 reference: half size on this screen
    }
    void TearDown() override {
        painter_.reset();
        fonts_.reset();
        ImGui::DestroyContext(context_);
        World::Reset();
    }

    // A fixed-size element, placed from the canvas's bottom-left corner by its own bottom-left.
    GameObject* Element(const std::string& name, GameObject* parent, Rect r) {
        GameObject* o = CreateGameObject(name);
        o->transform()->SetParent(parent->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = r.size();
        rt->anchoredPosition = r.min();
        return o;
    }

    // Paints a frame and returns the background list's vertices.
    std::vector<ImDrawVert> Paint() {
        ImGuiIO& io = ImGui::GetIO();
        io.DisplaySize = {540, 1080};
        io.DeltaTime = 1.0f / 60;
        ImGui::NewFrame();
        ImDrawList* list = ImGui::GetBackgroundDrawList();
        painter_->Paint(*list, {540, 1080});
        std::vector<ImDrawVert> out(list->VtxBuffer.Data, list->VtxBuffer.Data + list->VtxBuffer.Size);
        commands_.clear();
        for (const ImDrawCmd& c : list->CmdBuffer)
            if (c.ElemCount > 0) commands_.push_back(c);
        ImGui::EndFrame();
        return out;
    }

    ImGuiContext* context_ = nullptr;
    std::unique_ptr<sdl::FontSet> fonts_;
    std::unique_ptr<sdl::UiPainter> painter_;
    GameObject* canvas_ = nullptr;
    std::vector<ImDrawCmd> commands_;
};

TEST_F(UiPainterTest, ImagesLandScaledWithTheTopLeftOriginAndTheirTint) {
    // 200 x 100 reference units at (100, 300) from the bottom-left: 100 x 50 pixels at (50, 150).
    Element("Panel", canvas_, {100, 300, 200, 100})->AddComponent<Image>()->color = {1, 0, 0, 1};
    auto v = Paint();
    ASSERT_EQ(v.size(), 4u);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (auto& p : v) {
        minX = std::min(minX, p.pos.x), maxX = std::max(maxX, p.pos.x);
        minY = std::min(minY, p.pos.y), maxY = std::max(maxY, p.pos.y);
        EXPECT_EQ(p.col, IM_COL32(255, 0, 0, 255));
    }
    EXPECT_FLOAT_EQ(minX, 50);
    EXPECT_FLOAT_EQ(maxX, 150);
    EXPECT_FLOAT_EQ(minY, 1080 - 200);
    EXPECT_FLOAT_EQ(maxY, 1080 - 150);
}

TEST_F(UiPainterTest, OpacityGroupsFadeAndHideTheirSubtree) {
    GameObject* group = Element("Group", canvas_, {0, 0, 400, 400});
    auto* cg = group->AddComponent<CanvasGroup>();
    Element("Inner", group, {0, 0, 100, 100})->AddComponent<Image>();
    cg->alpha = 0.5f;
    auto v = Paint();
    ASSERT_EQ(v.size(), 4u);
    EXPECT_EQ(v[0].col >> IM_COL32_A_SHIFT & 0xFF, 128u);
    cg->alpha = 0;
    EXPECT_TRUE(Paint().empty());
}

TEST_F(UiPainterTest, MasksClipTheirChildrenToTheMaskOnScreen) {
    GameObject* mask = Element("Mask", canvas_, {100, 100, 200, 200});
    mask->AddComponent<Image>();
    mask->AddComponent<Mask>();
    Element("Wide", mask, {0, 0, 1000, 50})->AddComponent<Image>();
    Paint();
    // The child's command clips to the mask: 100..300 reference units, 50..150 pixels.
    ASSERT_EQ(commands_.size(), 2u);
    EXPECT_FLOAT_EQ(commands_.front().ClipRect.z, 540);  // the mask itself: the whole screen
    const ImVec4& clip = commands_.back().ClipRect;
    EXPECT_FLOAT_EQ(clip.x, 50);
    EXPECT_FLOAT_EQ(clip.z, 150);
    EXPECT_FLOAT_EQ(clip.y, 1080 - 150);
    EXPECT_FLOAT_EQ(clip.w, 1080 - 50);
}

TEST_F(UiPainterTest, TextsDrawTheirGlyphsInsideTheirRectangleAndMeasureWithTheFonts) {
    GameObject* label = Element("Label", canvas_, {100, 100, 600, 200});
    auto* text = label->AddComponent<Text>();
    text->text = "Fine <b>500</b>";
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    auto v = Paint();
    // Seven glyphs of four vertices each, all inside the label's 300 x 100 pixels at (50, 930).
    ASSERT_EQ(v.size(), 7u * 4u);
    for (auto& p : v) {
        EXPECT_GE(p.pos.x, 50);
        EXPECT_LE(p.pos.x, 350);
        EXPECT_GE(p.pos.y, 1080 - 150);
        EXPECT_LE(p.pos.y, 1080 - 50);
    }
    // The layout pass gets the fonts' size, not the estimate of half the size per character.
    Vec2 measured = text->PreferredSize();
    EXPECT_GT(measured.x, 0);
    EXPECT_NE(measured.x, 8 * 60 * 0.5f);
    EXPECT_NEAR(measured.y, 60 * fonts_->lineHeight(), 0.5f);
}

TEST_F(UiPainterTest, AnIconSpriteInATextIsDrawnWithItsGlyphFromTheAtlas) {
    SpriteSheet::Clear();
    Sprite coin{"Coin", {48, 48}, Color{1, 0.5f, 0, 1}};
    coin.glyph = 0xF155;
    SpriteSheet::Add(coin);
    auto* text = Element("Price", canvas_, {100, 100, 600, 200})->AddComponent<Text>();
    text->text = "<sprite name=\"Coin\">";
    text->fontSize = 60;
    auto v = Paint();
    ASSERT_EQ(v.size(), 4u);
    const ImFontGlyph* glyph = fonts_->Pick(sdl::FontSet::Face::Regular, 30)->FindGlyphNoFallback(sdl::FontSet::BakedCode(0xF155));
    ASSERT_NE(glyph, nullptr);
    const ImVec2 white = ImGui::GetIO().Fonts->TexUvWhitePixel;
    for (const ImDrawVert& p : v) {
        EXPECT_FALSE(p.uv.x == white.x && p.uv.y == white.y) << "a blank box, not the coin";
        EXPECT_TRUE(p.uv.x == glyph->U0 || p.uv.x == glyph->U1);
        EXPECT_TRUE(p.uv.y == glyph->V0 || p.uv.y == glyph->V1);
        EXPECT_EQ(p.col, IM_COL32(255, 128, 0, 255));
    }
    SpriteSheet::Clear();
}

TEST_F(UiPainterTest, NamedTexturesAreDrawnWithTheirUvsTheRightWayUp) {
    int fakeTexture = 0;
    painter_->SetTextureLookup([&](const std::string& name) -> std::optional<sdl::UiPainter::PaintTexture> {
        if (name == "t_photo") return sdl::UiPainter::PaintTexture{&fakeTexture, false};
        if (name == "t_render") return sdl::UiPainter::PaintTexture{&fakeTexture, true};
        return std::nullopt;
    });
    // The left half of the picture: u 0..0.5 across, the whole height.
    struct Case {
        const char* texture;
        bool textured;
        float vAtTop;  // the draw list's v at the element's top edge
    } cases[] = {{"t_photo", true, 0}, {"t_render", true, 1}, {"t_missing", false, 0}};
    GameObject* photo = Element("Photo", canvas_, {0, 0, 200, 200});
    auto* raw = photo->AddComponent<RawImage>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.texture);
        raw->texture = c.texture;
        raw->uvRect = {0, 0, 0.5f, 1};
        auto v = Paint();
        ASSERT_EQ(commands_.size(), 1u);
        EXPECT_EQ(commands_[0].TextureId == &fakeTexture, c.textured);
        if (!c.textured) continue;  // the tint stands in
        ASSERT_EQ(v.size(), 4u);
        for (const ImDrawVert& p : v) {
            bool top = p.pos.y<1080 - 50, right = p.pos.x> 50;
            EXPECT_FLOAT_EQ(p.uv.x, right ? 0.5f : 0.0f);
            EXPECT_FLOAT_EQ(p.uv.y, top ? c.vAtTop : 1 - c.vAtTop);
        }
    }
    // An image whose sprite the sheet does not know but a texture has that name draws it.
    photo->SetActive(false);
    Element("Face", canvas_, {0, 0, 100, 100})->AddComponent<Image>()->sprite = "t_photo";
    Paint();
    ASSERT_EQ(commands_.size(), 1u);
    EXPECT_EQ(commands_[0].TextureId, &fakeTexture);
}

}  // namespace
