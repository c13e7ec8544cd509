// Pictures beyond the plain frame, in a real window: named textures painted by raw images (the
// right way up), a camera rendering into a named texture that a raw image then shows, and the
// outline highlight around an object and its children, switched on and off; objects that share a
// mesh drawn together, the same with and without the driver's base instances; and after any change
// to an object the same picture as a world built afresh.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_filter.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/outline.h"
#include "platform/render/render_settings.h"
#include "platform/render/textures.h"
#include "platform/sdl/gpu_textures.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/world_renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "tests/sdl/window_fixture.h"

namespace {

using namespace engine;

class WorldPicturesTest : public sdltest::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RenderSettings::Reset();
        RenderSettings::fog = false;
    }
    void TearDown() override {
        for (const auto& name : Textures::Names()) Textures::Remove(name);
        WindowTest::TearDown();
    }

    // A camera `distance` units in front of the origin, looking at it, clearing to `background`.
    Camera* MakeCamera(const std::string& name, Color background, float distance = 6) {
        GameObject* o = CreateGameObject(name);
        o->transform()->set_position({0, 0, -distance});
        auto* camera = o->AddComponent<Camera>();
        camera->clearFlags = Camera::ClearFlags::SolidColor;
        camera->backgroundColor = background;
        camera->fieldOfView = 40;
        return camera;
    }
    // An unlit box that shows exactly `color` (its emission), on `layer`.
    GameObject* MakeBox(const std::string& name, Vec3 position, Color color, int layer = 0) {
        GameObject* o = CreateGameObject(name);
        o->layer = layer;
        o->transform()->set_position(position);
        o->AddComponent<MeshFilter>()->primitive = "box";
        auto* r = o->AddComponent<MeshRenderer>();
        r->color = Color::Black();
        r->emissionColor = color;
        return o;
    }
    // A raw image over the screen rectangle `r` (pixels from the bottom-left).
    RawImage* MakeRawImage(const std::string& texture, Rect r) {
        if (!canvas_) {
            canvas_ = CreateGameObject("Canvas");
            canvas_->AddComponent<Canvas>();
        }
        GameObject* o = CreateGameObject("Picture");
        o->transform()->SetParent(canvas_->transform(), false);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0, 0};
        rt->sizeDelta = r.size();
        rt->anchoredPosition = r.min();
        auto* raw = o->AddComponent<RawImage>();
        raw->texture = texture;
        return raw;
    }
    sdl::RgbaImage Frame() {
        World::Current().Frame(1.0f / 60);
        backend_->Render(1.0f / 60);
        return backend_->ReadFrame();
    }

    GameObject* canvas_ = nullptr;
};

// Colour channels within a tolerance of the expected 0xRRGGBB.
bool Near(uint32_t rgb, uint32_t expected, int tolerance = 12) {
    for (int shift : {0, 8, 16})
        if (std::abs(int(rgb >> shift & 0xFF) - int(expected >> shift & 0xFF)) > tolerance) return false;
    return true;
}

TEST_F(WorldPicturesTest, RawImagesShowNamedTexturesTheRightWayUpAndFollowTheirVersion) {
    // 2 x 2, top row first: red, green / blue, white.
    Textures::Set("t_quarters", 2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255});
    MakeRawImage("t_quarters", {100, 600, 200, 200});  // screen rows 280..480 from the top
    auto frame = Frame();
    EXPECT_TRUE(Near(frame.Rgb(120, 300), 0xFF0000)) << std::hex << frame.Rgb(120, 300);  // top-left
    EXPECT_TRUE(Near(frame.Rgb(280, 300), 0x00FF00)) << std::hex << frame.Rgb(280, 300);  // top-right
    EXPECT_TRUE(Near(frame.Rgb(120, 460), 0x0000FF)) << std::hex << frame.Rgb(120, 460);  // bottom-left
    EXPECT_TRUE(Near(frame.Rgb(280, 460), 0xFFFFFF)) << std::hex << frame.Rgb(280, 460);  // bottom-right

    // New pixels are uploaded; a removed texture is freed and the tint stands in.
    Textures::Set("t_quarters", 1, 1, {255, 255, 0, 255});
    EXPECT_TRUE(Near(Frame().Rgb(200, 380), 0xFFFF00));
    EXPECT_EQ(backend_->textures().count(), 1);
    Textures::Remove("t_quarters");
    EXPECT_EQ(Frame().Rgb(200, 380), 0xFFFFFFu);  // a white tint
    EXPECT_EQ(backend_->textures().count(), 0);
}

TEST_F(WorldPicturesTest, ACameraWithATargetTextureRendersIntoItForARawImage) {
    MakeCamera("Screen camera", {0, 0, 0, 1})->cullingMask = 1 << 0;
    Camera* portrait = MakeCamera("Portrait camera", {0.2f, 0.2f, 0.8f, 1});
    portrait->cullingMask = 1 << 8;
    portrait->targetTexture = "t_portrait";
    portrait->targetWidth = 128;
    portrait->targetHeight = 64;
    MakeBox("Screen box", {0, 0, 0}, {1, 0, 0, 1}, 0);
    MakeBox("Portrait box", {0, 0, 0}, {0, 1, 0, 1}, 8);  // only the portrait camera sees it
    MakeRawImage("t_portrait", {0, 0, 256, 128});        // bottom-left corner of the screen

    auto frame = Frame();
    ASSERT_NE(Textures::Find("t_portrait"), nullptr);
    EXPECT_TRUE(Textures::Find("t_portrait")->renderTarget);
    EXPECT_EQ(Textures::Find("t_portrait")->width, 128);
    EXPECT_EQ(backend_->worldRenderer().stats().targets, 1);
    // The screen shows the red box in the middle; the picture shows the green one on blue.
    EXPECT_TRUE(Near(frame.Rgb(270, 540), 0xFF0000)) << std::hex << frame.Rgb(270, 540);
    EXPECT_TRUE(Near(frame.Rgb(128, 1080 - 64), 0x00FF00)) << std::hex << frame.Rgb(128, 1080 - 64);
    EXPECT_TRUE(Near(frame.Rgb(8, 1080 - 8), 0x3333CC)) << std::hex << frame.Rgb(8, 1080 - 8);
    EXPECT_TRUE(Near(frame.Rgb(8, 1080 - 120), 0x3333CC));

    // The target follows the camera: a box moved up shows in the picture's upper half.
    GameObject* box = World::Current().Find("Portrait box");
    ASSERT_NE(box, nullptr);
    box->transform()->set_position({0, 1.2f, 0});
    frame = Frame();
    EXPECT_TRUE(Near(frame.Rgb(128, 1080 - 110), 0x00FF00)) << std::hex << frame.Rgb(128, 1080 - 110);
    EXPECT_TRUE(Near(frame.Rgb(128, 1080 - 20), 0x3333CC)) << std::hex << frame.Rgb(128, 1080 - 20);
}

TEST_F(WorldPicturesTest, AnEnabledOutlineRimsTheObjectAndItsChildren) {
    // 129 pixels a unit at the boxes' front: they span x 102..231 and 309..438, y 476..604.
    MakeCamera("Camera", {0, 0, 0, 1}, 12);
    GameObject* car = MakeBox("Car", {-0.8f, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    GameObject* trailer = MakeBox("Trailer", {0.8f, 0, 0}, {0.5f, 0.5f, 0.5f, 1});
    trailer->transform()->SetParent(car->transform(), true);
    auto* outline = car->AddComponent<Outline>();
    outline->color = {1, 0, 1, 1};
    outline->width = 0.15f;

    auto magentaIn = [](const sdl::RgbaImage& f, int x0, int y0, int x1, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (Near(f.Rgb(x, y), 0xFF00FF, 40)) ++count;
        return count;
    };
    auto frame = Frame();
    EXPECT_EQ(backend_->worldRenderer().stats().outlined, 2);
    // A band of the rim above the top edge across both boxes, and at both ends; the grey faces
    // themselves stay grey.
    EXPECT_GT(magentaIn(frame, 110, 466, 225, 474), 110 * 7);
    EXPECT_GT(magentaIn(frame, 315, 466, 430, 474), 110 * 7);
    EXPECT_GT(magentaIn(frame, 80, 530, 100, 550), 100);
    EXPECT_GT(magentaIn(frame, 440, 530, 460, 550), 100);
    EXPECT_TRUE(Near(frame.Rgb(170, 540), 0x808080)) << std::hex << frame.Rgb(170, 540);
    EXPECT_TRUE(Near(frame.Rgb(370, 540), 0x808080)) << std::hex << frame.Rgb(370, 540);

    outline->set_enabled(false);
    frame = Frame();
    EXPECT_EQ(magentaIn(frame, 0, 0, 540, 1080), 0);
    EXPECT_EQ(backend_->worldRenderer().stats().outlined, 0);
}

TEST_F(WorldPicturesTest, ObjectsSharingAMeshDrawInOneCallEachWithItsOwnPlaceAndColour) {
    // 63 pixels a unit at the boxes' front: a row of five boxes 1.5 units apart, each its own colour.
    MakeCamera("Camera", {0, 0, 0, 1}, 24);
    const uint32_t colours[] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0x00FFFF};
    for (int i = 0; i < 5; ++i) {
        uint32_t c = colours[i];
        MakeBox("Box" + std::to_string(i), {-3.0f + 1.5f * static_cast<float>(i), 0, 0},
                {float(c >> 16 & 0xFF) / 255, float(c >> 8 & 0xFF) / 255, float(c & 0xFF) / 255, 1});
    }
    // One more, larger, behind them all: same mesh, its scale in its own matrix.
    MakeBox("Wall", {0, 0, 4}, {0.5f, 0.5f, 0.5f, 1})->transform()->localScale = {20, 1.2f, 1};
    auto frame = Frame();
    EXPECT_EQ(backend_->worldRenderer().stats().meshes, 6);
    EXPECT_EQ(backend_->worldRenderer().stats().drawCalls, 1);
    for (int i = 0; i < 5; ++i) {
        int x = 270 + static_cast<int>(std::lround((-3.0 + 1.5 * i) * 63));
        EXPECT_TRUE(Near(frame.Rgb(x, 540), colours[i])) << i << ": " << std::hex << frame.Rgb(x, 540);
    }
    // Between two boxes the wall shows, grey.
    EXPECT_TRUE(Near(frame.Rgb(223, 540), 0x808080)) << std::hex << frame.Rgb(223, 540);
}

// Meshes of several kinds in turn, near to far, each run of one mesh in one call: a call that
// starts at its objects by a base instance draws exactly what re-pointing the attributes draws.
TEST_F(WorldPicturesTest, CallsStartingAtTheirObjectsDrawTheSamePictureEitherWay) {
    MakeCamera("Camera", {0, 0, 0, 1}, 24);
    const char* primitives[] = {"box", "prism", "icosahedron", "bevel_box"};
    for (int i = 0; i < 24; ++i) {
        GameObject* o = MakeBox("Thing" + std::to_string(i),
                                {-4.5f + 1.5f * static_cast<float>(i % 7), -3.0f + 1.5f * static_cast<float>(i / 7),
                                 0.3f * static_cast<float>(i % 5)},
                                {0.1f + 0.035f * static_cast<float>(i), 0.9f - 0.03f * static_cast<float>(i), 0.5f, 1});
        o->GetComponent<MeshFilter>()->primitive = primitives[i % 4];
        o->GetComponent<MeshRenderer>()->color = {0.3f, 0.3f, 0.3f, 1};  // lit, so turns show
        o->transform()->set_rotation(Quat::Euler(10.0f * static_cast<float>(i), 25.0f * static_cast<float>(i), 0));
    }
    GameObject* sun = CreateGameObject("Sun");
    sun->AddComponent<Light>()->type = Light::Type::Directional;
    sun->transform()->set_rotation(Quat::Euler(50, 30, 0));
    sdl::WorldRenderer& renderer = backend_->worldRenderer();
    if (!renderer.baseInstanceSupported()) GTEST_SKIP() << "the driver has no base instances";
    ASSERT_TRUE(renderer.usesBaseInstance());
    const auto withBase = Frame();
    EXPECT_EQ(renderer.stats().meshes, 24);
    EXPECT_GE(renderer.stats().drawCalls, 4);
    EXPECT_LT(renderer.stats().drawCalls, 24);
    renderer.UseBaseInstance(false);
    EXPECT_FALSE(renderer.usesBaseInstance());
    const auto repointed = Frame();
    renderer.UseBaseInstance(true);
    const auto again = Frame();
    int differ = 0, lit = 0;
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 540; ++x) {
            if (withBase.Rgb(x, y) != repointed.Rgb(x, y) || withBase.Rgb(x, y) != again.Rgb(x, y)) ++differ;
            if (withBase.Rgb(x, y) != 0) ++lit;
        }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(lit, 24 * 1500);  // the things are there to compare
}

// Sixteen point lights, each just in front of a white wall in a 4 x 4 grid with its own colour,
// no ambient and no sun: the spot in front of each light shows that light's colour alone, so a
// light's bit in the masks leads to its own place and colour for every one of the sixteen.
TEST_F(WorldPicturesTest, EachOfSixteenPointLightsLightsItsOwnSpotInItsOwnColour) {
    RenderSettings::ambientLight = Color::Black();
    MakeCamera("Camera", {0, 0, 0, 1});  // about 247 pixels a unit at the wall (z 0)
    GameObject* wall = MakeBox("Wall", {0, 0, 0.5f}, Color::Black());
    wall->GetComponent<MeshFilter>()->size = {4, 4, 1};
    wall->GetComponent<MeshRenderer>()->color = Color::White();
    struct Spot {
        Vec3 place;
        Color colour;
    };
    std::vector<Spot> spots;
    for (int i = 0; i < 16; ++i) {
        const float x = -0.75f + 0.5f * static_cast<float>(i % 4), y = -0.75f + 0.5f * static_cast<float>(i / 4);
        const Color colour{static_cast<float>(i % 4) / 3, static_cast<float>(i / 4) / 3, 1 - static_cast<float>(i) / 15, 1};
        spots.push_back({{x, y, 0}, colour});
        GameObject* o = CreateGameObject("Lamp" + std::to_string(i));
        o->transform()->set_position({x, y, -0.1f});
        auto* light = o->AddComponent<Light>();
        light->type = Light::Type::Point;
        light->color = colour;
        light->range = 0.45f;  // short of the next lamp's spot (0.5 away)
    }
    auto frame = Frame();
    EXPECT_EQ(backend_->worldRenderer().stats().pointLights, 16);
    // 0.1 from the light, facing it: (1 - 0.1 / 0.45)^2 of its colour.
    const float reach = (1 - 0.1f / 0.45f) * (1 - 0.1f / 0.45f);
    for (const Spot& s : spots) {
        const int column = static_cast<int>(std::lround(270 + s.place.x * 247.2f));
        const int row = static_cast<int>(std::lround(540 - s.place.y * 247.2f));
        auto channel = [&](float c) { return static_cast<uint32_t>(std::lround(c * reach * 255)); };
        const uint32_t expected = channel(s.colour.r) << 16 | channel(s.colour.g) << 8 | channel(s.colour.b);
        EXPECT_TRUE(Near(frame.Rgb(column, row), expected, 10))
            << "at " << s.place.x << ", " << s.place.y << ": " << std::hex << frame.Rgb(column, row) << " for "
            << expected;
    }
}

// Boxes of every size are one unit box stretched by each object's size: one call draws them
// all, each as large as its size says, and an outline still rims the stretched box.
TEST_F(WorldPicturesTest, BoxesOfEverySizeDrawInOneCallEachAtItsOwnSize) {
    // 63 pixels a unit at the boxes' front (z -0.5 for a unit depth): centre column 270, row 540.
    MakeCamera("Camera", {0, 0, 0, 1}, 24);
    struct Piece {
        Vec3 position, size;
        uint32_t colour;
    };
    const Piece pieces[] = {{{-3, 0, 0}, {1, 1, 1}, 0xFF0000},
                            {{0, 0, 0}, {3, 1, 1}, 0x00FF00},
                            {{3, 0, 0}, {1, 4, 1}, 0x0000FF}};
    GameObject* wide = nullptr;
    for (const Piece& p : pieces) {
        uint32_t c = p.colour;
        GameObject* o = MakeBox("Piece", p.position,
                                {float(c >> 16 & 0xFF) / 255, float(c >> 8 & 0xFF) / 255, float(c & 0xFF) / 255, 1});
        o->GetComponent<MeshFilter>()->size = p.size;
        if (p.size.x == 3) wide = o;
    }
    auto* outline = wide->AddComponent<Outline>();
    outline->color = {1, 0, 1, 1};
    outline->width = 0.1f;
    auto frame = Frame();
    EXPECT_EQ(backend_->worldRenderer().stats().meshes, 3);
    EXPECT_EQ(backend_->worldRenderer().stats().drawCalls, 1);
    // The wide box runs 1.5 units each way (about 95 pixels), the tall one 2 units up and down.
    EXPECT_TRUE(Near(frame.Rgb(270 - 85, 540), 0x00FF00)) << std::hex << frame.Rgb(270 - 85, 540);
    EXPECT_TRUE(Near(frame.Rgb(270 + 85, 540), 0x00FF00)) << std::hex << frame.Rgb(270 + 85, 540);
    EXPECT_TRUE(Near(frame.Rgb(270 + 189, 540 - 118), 0x0000FF)) << std::hex << frame.Rgb(459, 422);
    EXPECT_TRUE(Near(frame.Rgb(270 + 189, 540 + 118), 0x0000FF)) << std::hex << frame.Rgb(459, 658);
    EXPECT_TRUE(Near(frame.Rgb(270 - 189, 540), 0xFF0000)) << std::hex << frame.Rgb(81, 540);
    EXPECT_TRUE(Near(frame.Rgb(270 - 189, 540 - 40), 0x000000)) << std::hex << frame.Rgb(81, 500);  // a unit box
    // The rim: just above the wide box's top edge (half a unit up, row 508) along its width, not
    // above the unit box.
    int rim = 0;
    for (int x = 270 - 80; x <= 270 + 80; ++x)
        for (int y = 540 - 30; y >= 540 - 42; --y)
            if (Near(frame.Rgb(x, y), 0xFF00FF, 40)) {
                ++rim;
                break;
            }
    EXPECT_GT(rim, 150);
    EXPECT_FALSE(Near(frame.Rgb(270 - 189, 540 - 36), 0xFF00FF, 40));
}

}  // namespace

// What the renderer keeps from the frames before never shows: after each change the warm
// renderer draws the same pixels as a world built afresh in the changed state (and the change
// shows at all).
TEST_F(WorldPicturesTest, AfterEachChangeTheKeptPlacesDrawWhatAFreshWorldDraws) {
    struct Boxes {
        GameObject *parent, *child, *lone;
    };
    auto build = [&] {
        World::Reset();
        MakeCamera("Camera", {0, 0, 0, 1}, 14)->cullingMask = 1 << 0;
        GameObject* sun = CreateGameObject("Sun");
        sun->transform()->localRotation = Quat::Euler(50, 30, 0);
        auto* light = sun->AddComponent<Light>();
        light->type = Light::Type::Directional;
        Boxes b{MakeBox("Parent", {-1.5f, 0, 0}, Color::Black()),
                MakeBox("Child", {0, 1.5f, 0}, Color::Black()), MakeBox("Lone", {2, -1, 0}, Color::Black())};
        b.child->transform()->SetParent(b.parent->transform(), false);
        for (GameObject* o : {b.parent, b.child, b.lone})
            o->GetComponent<MeshRenderer>()->color = {0.9f, 0.6f, 0.3f, 1};
        b.parent->transform()->localRotation = Quat::Euler(0, 25, 0);
        return b;
    };
    struct Case {
        const char* change;
        std::function<void(Boxes&)> apply;
    };
    const Case cases[] = {
        {"the child moved", [](Boxes& b) { b.child->transform()->localPosition = {0.5f, 2, 0}; }},
        {"the parent turned", [](Boxes& b) { b.parent->transform()->localRotation = Quat::Euler(20, -40, 0); }},
        {"the parent was scaled", [](Boxes& b) { b.parent->transform()->localScale = {1.5f, 0.5f, 1}; }},
        {"the child went under the lone box",
         [](Boxes& b) { b.child->transform()->SetParent(b.lone->transform(), false); }},
        {"the filter's size changed", [](Boxes& b) { b.lone->GetComponent<MeshFilter>()->size = {2, 0.5f, 1}; }},
        {"the filter's shape changed", [](Boxes& b) { b.lone->GetComponent<MeshFilter>()->primitive = "cylinder"; }},
        {"the filter was given its own mesh",
         [](Boxes& b) { b.lone->GetComponent<MeshFilter>()->set_mesh(Mesh::Prism(0.8f, 1.5f, 5)); }},
        {"the renderer was switched off",
         [](Boxes& b) { b.child->GetComponent<MeshRenderer>()->set_enabled(false); }},
        {"the filter was removed",
         [](Boxes& b) { World::Current().DestroyImmediate(b.lone->GetComponent<MeshFilter>()); }},
        {"the object went to a layer the camera leaves out", [](Boxes& b) { b.child->layer = 5; }},
        {"the parent was switched off", [](Boxes& b) { b.parent->SetActive(false); }},
    };
    for (const Case& c : cases) {
        Boxes warm = build();
        Frame();
        const sdl::RgbaImage before = Frame();
        c.apply(warm);
        const sdl::RgbaImage changed = Frame();
        Boxes fresh = build();
        c.apply(fresh);
        const sdl::RgbaImage expected = Frame();
        EXPECT_NE(before.pixels, changed.pixels) << c.change << " did not show";
        EXPECT_EQ(changed.pixels, expected.pixels) << c.change << ": the warm renderer drew something else";
    }
}
