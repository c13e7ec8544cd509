// The windowed backend's frame: events in, world and interface out, the quit question.
#include "platform/sdl/backend.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <imgui.h>
#include <imgui_impl_opengl3.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/clock.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/input_feed.h"
#include "platform/sdl/palette.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/ui_painter.h"
#include "platform/sdl/world_renderer.h"

namespace engine::sdl {
namespace {

ImVec4 Im(Color c, float alpha = 1) {
    return {c.r, c.g, c.b, c.a * alpha};
}

void StyleImGui(float scale) {
    ImGuiStyle& style = ImGui::GetStyle();
    style = ImGuiStyle();
    style.WindowRounding = 18 * scale;
    style.FrameRounding = 12 * scale;
    style.WindowPadding = {28 * scale, 24 * scale};
    style.FramePadding = {24 * scale, 14 * scale};
    style.ItemSpacing = {16 * scale, 20 * scale};
    style.WindowBorderSize = 0;
    style.Colors[ImGuiCol_WindowBg] = Im(palette::kNavy);
    style.Colors[ImGuiCol_Text] = Im(palette::kChalk);
    style.Colors[ImGuiCol_Button] = Im(palette::kAsphalt);
    style.Colors[ImGuiCol_ButtonHovered] = Im(palette::kBeacon);
    style.Colors[ImGuiCol_ButtonActive] = Im(palette::kBeacon, 0.8f);
}

}  // namespace

Backend::Backend(const Window::Options& options) : window_(std::make_unique<Window>(options)) {
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    input_ = std::make_unique<InputFeed>(window_->handle());
    IMGUI_CHECKVERSION();
    imgui_ = ImGui::CreateContext();
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr;
    io.LogFilename = nullptr;
    try {
        fonts_ = std::make_unique<FontSet>(*io.Fonts);
        if (!ImGui_ImplOpenGL3_Init("#version 330 core"))
            throw std::runtime_error("cannot set up the interface renderer");
        world_ = std::make_unique<WorldRenderer>();
    } catch (...) {
        ImGui::DestroyContext(imgui_);
        throw;
    }
    painter_ = std::make_unique<UiPainter>(*fonts_);
}

Backend::~Backend() {
    painter_.reset();
    world_.reset();
    ImGui_ImplOpenGL3_Shutdown();
    ImGui::DestroyContext(imgui_);
    input_.reset();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void Backend::FeedPromptPointer(const SDL_Event& e) {
    ImGuiIO& io = ImGui::GetIO();
    int w = 1, h = 1;
    SDL_GetWindowSize(window_->handle(), &w, &h);
    float sx = static_cast<float>(window_->drawableWidth()) / static_cast<float>(std::max(w, 1));
    float sy = static_cast<float>(window_->drawableHeight()) / static_cast<float>(std::max(h, 1));
    switch (e.type) {
        case SDL_MOUSEMOTION:
            io.MousePos = {static_cast<float>(e.motion.x) * sx, static_cast<float>(e.motion.y) * sy};
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            io.MousePos = {static_cast<float>(e.button.x) * sx, static_cast<float>(e.button.y) * sy};
            if (e.button.button == SDL_BUTTON_LEFT) io.MouseDown[0] = e.type == SDL_MOUSEBUTTONDOWN;
            break;
        default:
            break;
    }
}

void Backend::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) {
            Application::Quit();
            continue;
        }
        if (window_->HandleEvent(e)) continue;
        if (e.type == SDL_KEYDOWN && !e.key.repeat) {
            SDL_Keycode key = e.key.keysym.sym;
            if (key == SDLK_F11) {
                window_->ToggleFullscreen();
                continue;
            }
            if (key == SDLK_ESCAPE || key == SDLK_AC_BACK) {
                if (quitPrompt_) {
                    quitPrompt_ = false;
                    continue;
                }
                input_->Handle(e);  // the game sees the key as well
                if (!(back_ && back_())) quitPrompt_ = true;
                continue;
            }
            if (quitPrompt_ && (key == SDLK_RETURN || key == SDLK_KP_ENTER)) {
                Application::Quit();
                continue;
            }
        }
        if (quitPrompt_) {
            FeedPromptPointer(e);
            // Releases still reach the game, so nothing stays held down behind the question.
            if (e.type != SDL_KEYUP && e.type != SDL_MOUSEBUTTONUP && e.type != SDL_FINGERUP) continue;
        }
        input_->Handle(e);
    }
}

void Backend::PaintQuitPrompt() {
    ImGuiIO& io = ImGui::GetIO();
    float scale = io.DisplaySize.x / 1080.0f;
    StyleImGui(scale);
    ImGui::GetBackgroundDrawList()->AddRectFilled({0, 0}, io.DisplaySize,
                                                  ImGui::ColorConvertFloat4ToU32(Im(palette::kNavy, 0.55f)));
    ImGui::PushFont(fonts_->Pick(FontSet::Face::Bold, 48 * scale));
    ImGui::SetNextWindowPos({io.DisplaySize.x * 0.5f, io.DisplaySize.y * 0.5f}, ImGuiCond_Always,
                            {0.5f, 0.5f});
    ImGui::SetNextWindowSize({io.DisplaySize.x * 0.8f, 0});
    ImGuiWindowFlags flags = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove |
                             ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_AlwaysAutoResize;
    if (ImGui::Begin("##quit", nullptr, flags)) {
        ImGui::SetWindowFontScale(48 * scale / ImGui::GetFont()->FontSize);
        ImGui::TextUnformatted("Quit Roadwatch?");
        ImGui::Spacing();
        float width = (ImGui::GetContentRegionAvail().x - ImGui::GetStyle().ItemSpacing.x) * 0.5f;
        ImGui::PushStyleColor(ImGuiCol_Button, Im(palette::kSiren));
        if (ImGui::Button("Quit", {width, 0})) Application::Quit();
        ImGui::PopStyleColor();
        ImGui::SameLine();
        if (ImGui::Button("Keep playing", {width, 0})) quitPrompt_ = false;
    }
    ImGui::End();
    ImGui::PopFont();
}

void Backend::Render(float deltaSeconds) {
    if (Application::vSyncCount != swapInterval_) {
        swapInterval_ = Application::vSyncCount;
        window_->SetSwapInterval(std::clamp(swapInterval_, 0, 1));
    }
    int w = window_->drawableWidth(), h = window_->drawableHeight();
    world_->Render(w, h, palette::kNavy);

    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(w), static_cast<float>(h)};
    io.DisplayFramebufferScale = {1, 1};
    io.DeltaTime = std::max(deltaSeconds, 1e-4f);
    ImGui_ImplOpenGL3_NewFrame();
    ImGui::NewFrame();
    painter_->Paint(*ImGui::GetBackgroundDrawList(), {static_cast<float>(w), static_cast<float>(h)});
    if (quitPrompt_) PaintQuitPrompt();
    ImGui::Render();
    glViewport(0, 0, w, h);
    ImGui_ImplOpenGL3_RenderDrawData(ImGui::GetDrawData());
}

void Backend::Present() {
    window_->Swap();
}

RgbaImage Backend::ReadFrame() const {
    RgbaImage image;
    image.width = window_->drawableWidth();
    image.height = window_->drawableHeight();
    size_t row = static_cast<size_t>(image.width) * 4;
    std::vector<uint8_t> bottomUp(row * static_cast<size_t>(image.height));
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    image.pixels.resize(bottomUp.size());
    for (int y = 0; y < image.height; ++y)
        std::memcpy(&image.pixels[static_cast<size_t>(y) * row],
                    &bottomUp[static_cast<size_t>(image.height - 1 - y) * row], row);
    for (size_t i = 3; i < image.pixels.size(); i += 4) image.pixels[i] = 255;
    return image;
}

void Backend::SaveScreenshot(const std::string& path) const {
    WritePng(path, ReadFrame());
}

}  // namespace engine::sdl
