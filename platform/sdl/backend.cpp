// The windowed backend's frame: events in, world and interface out, the quit question.
#include "platform/sdl/backend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>
#include <malloc.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/sdl/alpha_blocks.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/gpu_textures.h"
#include "platform/sdl/input_feed.h"
#include "platform/sdl/letterbox.h"
#include "platform/sdl/palette.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/ui_painter.h"
#include "platform/sdl/world_renderer.h"

namespace engine::sdl {
namespace {

ImU32 U32(Color c, float alpha = 1) {
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a * alpha});
}

bool Inside(const Rect& r, float x, float y) {
    return x >= r.x && x <= r.xMax() && y >= r.y && y <= r.yMax();
}

// Reads rows [top, top + rows) of a rectangle (drawable pixels, top-left origin) of the back
// buffer into `out`, rows from the top, opaque.
void ReadBackRows(const PixelRect& area, int drawableHeight, int top, int rows, uint8_t* out) {
    const size_t row = static_cast<size_t>(area.width) * 4;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(area.x, drawableHeight - (area.y + top + rows), area.width, rows, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // GL gives the bottom row first: the rows swap in place (no second copy of them).
    std::vector<uint8_t> swap(row);
    for (int a = 0, b = rows - 1; a < b; ++a, --b) {
        uint8_t* upper = out + static_cast<size_t>(a) * row;
        uint8_t* lower = out + static_cast<size_t>(b) * row;
        std::memcpy(swap.data(), upper, row);
        std::memcpy(upper, lower, row);
        std::memcpy(lower, swap.data(), row);
    }
    for (size_t i = 3; i < row * static_cast<size_t>(rows); i += 4) out[i] = 255;
}

// Reads a rectangle (drawable pixels, top-left origin) of the back buffer, rows from the top.
RgbaImage ReadBackBuffer(const PixelRect& area, int drawableHeight) {
    RgbaImage image;
    image.width = area.width;
    image.height = area.height;
    image.pixels.resize(static_cast<size_t>(image.width) * 4 * static_cast<size_t>(image.height));
    glFinish();
    ReadBackRows(area, drawableHeight, 0, area.height, image.pixels.data());
    return image;
}

// What the font worker hands the main thread: the faces and their atlas's pixels as blocks.
struct BakedInterfaceFonts {
    std::unique_ptr<FontSet> fonts;
    AlphaBlocks blocks;
};

// Rows a screenshot reads back and writes at a time.
constexpr int kScreenshotBandRows = 64;

}  // namespace

Backend::Backend(const Window::Options& options, const std::string& fontCachePath) {
    // The fonts are read (or baked) and their atlas encoded into blocks on a worker thread while
    // the window and its GL context open.
    auto atlas = std::make_unique<ImFontAtlas>();
    auto baking = std::async(std::launch::async, [a = atlas.get(), fontCachePath] {
        BakedInterfaceFonts baked;
        baked.fonts = std::make_unique<FontSet>(*a, fontCachePath);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        a->GetTexDataAsAlpha8(&pixels, &width, &height);
        baked.blocks = AlphaBlocks::Encode(pixels, width, height);
        // The blocks are all the GPU is given; the glyph tables stay.
        a->ClearTexData();
        // The bake's scratch memory goes back to the system before the GL context takes its own.
        malloc_trim(0);
        return baked;
    });
    try {
        window_ = std::make_unique<Window>(options);
    } catch (...) {
        baking.wait();
        throw;
    }
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    input_ = std::make_unique<InputFeed>(window_.get());
    AlphaBlocks atlasBlocks;
    try {
        BakedInterfaceFonts baked = baking.get();
        fonts_ = std::move(baked.fonts);
        atlasBlocks = std::move(baked.blocks);
    } catch (...) {
        input_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        throw;
    }
    atlas_ = std::move(atlas);
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext(atlas_.get());
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    try {
        if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
            throw std::runtime_error("cannot set up the interface renderer");
        UploadFontAtlas(std::move(atlasBlocks));
        textures_ = std::make_unique<GpuTextures>();
        world_ = std::make_unique<WorldRenderer>(*textures_);
        letterbox_ = std::make_unique<Letterbox>();
    } catch (...) {
        world_.reset();
        textures_.reset();
        ImGui::DestroyContext(imgui_);
        input_.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        throw;
    }
    painter_ = std::make_unique<UiPainter>(*fonts_);
    painter_->SetTextureLookup([this](const std::string& name) -> std::optional<UiPainter::PaintTexture> {
        const GpuTextures::Entry* e = textures_->Resolve(name);
        if (!e) return std::nullopt;
        return UiPainter::PaintTexture{reinterpret_cast<void*>(static_cast<intptr_t>(e->texture)), e->renderTarget};
    });
}

// The interface renderer would make its font texture from a full colour copy of the atlas (four
// bytes a pixel). It gets a one-pixel stand-in atlas for that instead, and the real atlas goes to
// the GPU as its single alpha channel in RGTC1 blocks (half a byte a pixel), read as white with
// that alpha. The blocks are freed once uploaded.
void Backend::UploadFontAtlas(AlphaBlocks blocks) {
    ImGuiIO& io = ImGui::GetIO();
    ImFontAtlas standIn;
    standIn.TexWidth = standIn.TexHeight = 1;
    standIn.TexPixelsRGBA32 = static_cast<unsigned int*>(IM_ALLOC(4));
    *standIn.TexPixelsRGBA32 = 0xFFFFFFFFu;
    ImFontAtlas* real = io.Fonts;
    io.Fonts = &standIn;
    bool made = ImGui_ImplOpenGL3_CreateDeviceObjects();
    io.Fonts = real;
    if (!made) throw std::runtime_error("cannot set up the interface renderer");

    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glGenTextures(1, &fontTexture_);
    glBindTexture(GL_TEXTURE_2D, fontTexture_);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    while (glGetError() != GL_NO_ERROR) {
    }
    glCompressedTexImage2D(GL_TEXTURE_2D, 0, GL_COMPRESSED_RED_RGTC1, blocks.width(), blocks.height(), 0,
                           static_cast<GLsizei>(blocks.size()), blocks.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
    if (glGetError() != GL_NO_ERROR) throw std::runtime_error("cannot upload the interface fonts");
    real->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(fontTexture_)));
    fontAtlasBytes_ = blocks.size();
}

Backend::~Backend() {
    painter_.reset();
    letterbox_.reset();
    world_.reset();
    textures_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui_);
    if (fontTexture_) glDeleteTextures(1, &fontTexture_);
    fonts_.reset();
    atlas_.reset();
    input_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool Backend::PromptTap(const SDL_Event& e) {
    float x = 0, y = 0;
    if (e.type == SDL_MOUSEBUTTONUP && e.button.button == SDL_BUTTON_LEFT &&
        e.button.which != SDL_TOUCH_MOUSEID) {
        Vec2 p = window_->PointToDrawable(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
        x = p.x;
        y = p.y;
    } else if (e.type == SDL_FINGERUP) {
        x = e.tfinger.x * static_cast<float>(window_->drawableWidth());
        y = e.tfinger.y * static_cast<float>(window_->drawableHeight());
    } else {
        return false;
    }
    if (Inside(quitButton_, x, y)) Application::Quit();
    if (Inside(stayButton_, x, y)) quitPrompt_ = false;
    return true;
}

void Backend::PumpEvents() {
    window_->FitFrameOnceFramed();
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (e.type == SDL_APP_WILLENTERBACKGROUND || e.type == SDL_APP_DIDENTERFOREGROUND) {
            Application::SetPaused(e.type == SDL_APP_WILLENTERBACKGROUND);
            continue;
        }
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_MINIMIZED)
            Application::SetPaused(true);
        if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_RESTORED)
            Application::SetPaused(false);
        if (window_->HandleEvent(e)) continue;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_F11) {
                window_->ToggleFullscreen();
                continue;
            }
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (!quitPrompt_) input_->Handle(e);  // the game sees the key as well
                Back();
                continue;
            }
            if (quitPrompt_ && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                Application::Quit();
                continue;
            }
        }
        if (quitPrompt_) {
            PromptTap(e);
            // Releases still reach the game, so nothing stays held down behind the question.
            if (e.type != SDL_KEYUP && e.type != SDL_MOUSEBUTTONUP && e.type != SDL_FINGERUP) continue;
        }
        input_->Handle(e);
    }
}

bool Backend::Back() {
    if (quitPrompt_) {
        quitPrompt_ = false;
        return false;
    }
    if (back_ && back_()) return true;
    quitPrompt_ = true;
    return false;
}

// The question over a dimmed game: a panel with the title and two buttons, sized from the width.
void Backend::PaintQuitPrompt(ImDrawList& list, float width, float height) {
    float u = width / 1080.0f;  // one unit of the 1080-wide reference
    list.AddRectFilled({0, 0}, {width, height}, U32(palette::kNavy, 0.6f));
    Rect panel{width * 0.1f, height * 0.5f - 190 * u, width * 0.8f, 380 * u};
    list.AddRectFilled({panel.x, panel.y}, {panel.xMax(), panel.yMax()}, U32(palette::kNavy), 28 * u);
    list.AddRectFilled({panel.x, panel.y}, {panel.xMax(), panel.y + 14 * u}, U32(palette::kAmber), 28 * u,
                       ImDrawFlags_RoundCornersTop);
    auto label = [&](const char* text, FontSet::Face face, float size, float cx, float cy, Color color) {
        ImFont* font = fonts_->Pick(face, size);
        ImVec2 extent = font->CalcTextSizeA(size, 1e9f, 0, text);
        list.AddText(font, size, {cx - extent.x * 0.5f, cy - extent.y * 0.5f}, U32(color), text);
    };
    label("Quit Roadwatch?", FontSet::Face::Bold, 60 * u, panel.center().x, panel.y + 110 * u,
          palette::kChalk);
    float gap = 36 * u, bw = (panel.width - gap * 3) * 0.5f, bh = 120 * u, by = panel.yMax() - gap - bh;
    stayButton_ = {panel.x + gap, by, bw, bh};
    quitButton_ = {panel.x + gap * 2 + bw, by, bw, bh};
    list.AddRectFilled({stayButton_.x, by}, {stayButton_.xMax(), by + bh}, U32(palette::kAsphalt), 16 * u);
    list.AddRectFilled({quitButton_.x, by}, {quitButton_.xMax(), by + bh}, U32(palette::kSiren), 16 * u);
    label("Keep playing", FontSet::Face::Regular, 48 * u, stayButton_.center().x, by + bh * 0.5f,
          palette::kChalk);
    label("Quit", FontSet::Face::Bold, 48 * u, quitButton_.center().x, by + bh * 0.5f, palette::kSnow);
    // Taps arrive in window pixels; the question was painted in the viewport's.
    const PixelRect& view = window_->viewport();
    for (Rect* button : {&stayButton_, &quitButton_}) {
        button->x += static_cast<float>(view.x);
        button->y += static_cast<float>(view.y);
    }
}

void Backend::Render(float deltaSeconds) {
    if (Application::vSyncCount != swapInterval_) {
        swapInterval_ = Application::vSyncCount;
        window_->SetSwapInterval(std::clamp(swapInterval_, 0, 1));
    }
    const PixelRect& view = window_->viewport();
    const int drawableW = window_->drawableWidth(), drawableH = window_->drawableHeight();
    textures_->ForgetRemoved();
    world_->Render(FromBottom(view, drawableH), palette::kNavy);
    PaintInterface(deltaSeconds);
    letterbox_->Paint(view, drawableW, drawableH);
}

// The interface is laid out and painted in the viewport's pixels; the draw data is then moved to
// the viewport's place in the window.
void Backend::PaintInterface(float deltaSeconds) {
    const PixelRect& view = window_->viewport();
    const float w = static_cast<float>(view.width), h = static_cast<float>(view.height);
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {w, h};
    io.DisplayFramebufferScale = {1, 1};
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    painter_->Paint(*ImGui::GetBackgroundDrawList(), {w, h});
    if (quitPrompt_) PaintQuitPrompt(*ImGui::GetForegroundDrawList(), w, h);
    ImGui::Render();
    ImDrawData* data = ImGui::GetDrawData();
    data->DisplayPos = {-static_cast<float>(view.x), -static_cast<float>(view.y)};
    data->DisplaySize = {static_cast<float>(window_->drawableWidth()), static_cast<float>(window_->drawableHeight())};
    ImGui_ImplOpenGL3_RenderDrawData(data);
}

void Backend::Present() {
    window_->Swap();
}

RgbaImage Backend::ReadFrame() const {
    return ReadBackBuffer(window_->viewport(), window_->drawableHeight());
}

RgbaImage Backend::ReadWindowFrame() const {
    return ReadBackBuffer({0, 0, window_->drawableWidth(), window_->drawableHeight()}, window_->drawableHeight());
}

// A band of rows at a time goes from the back buffer to the file: neither the game nor the
// driver holds a copy of the whole frame.
void Backend::SaveScreenshot(const std::string& path) const {
    const PixelRect& area = window_->viewport();
    PngRowWriter png(path, area.width, area.height);
    std::vector<uint8_t> band(static_cast<size_t>(area.width) * 4 * kScreenshotBandRows);
    glFinish();
    for (int top = 0; top < area.height; top += kScreenshotBandRows) {
        const int rows = std::min(kScreenshotBandRows, area.height - top);
        ReadBackRows(area, window_->drawableHeight(), top, rows, band.data());
        for (int r = 0; r < rows; ++r) png.WriteRow(band.data() + static_cast<size_t>(r) * area.width * 4);
    }
    png.Finish();
}

}  // namespace engine::sdl
