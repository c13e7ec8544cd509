// The windowed backend in one piece: the window, input feeding, the world renderer, the
// interface painter, the quit question and screenshots. The game loop (app/) drives it:
// PumpEvents, run a frame of the game, Render, then Present or SaveScreenshot. The game is
// drawn in the window's viewport; bars fill the rest of a window of another shape.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/alpha_blocks.h"
#include "platform/sdl/window.h"
#include "platform/ui/rect.h"

struct ImDrawList;
struct ImFontAtlas;
struct ImGuiContext;

namespace engine::sdl {

class FontSet;
class GpuTextures;
class InputFeed;
class Letterbox;
class UiPainter;
class WorldRenderer;
struct RgbaImage;

class Backend {
public:
    // Opens the window and sets up GL, fonts (made on a worker thread meanwhile: read from
    // `fontCachePath` when that holds them, else baked and kept there; "" bakes and keeps nothing)
    // and the painter. Throws std::runtime_error saying what is missing (display, OpenGL 3.3, font files).
    explicit Backend(const Window::Options& options, const std::string& fontCachePath = "");
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    Window& window() { return *window_; }

    // Handles the pending window and input events. F11 toggles fullscreen; Esc asks the back
    // handler to close the game's top window and, when there is none, asks whether to quit.
    // Closing the window requests the application to quit.
    void PumpEvents();
    // The game's "back": returns true when it closed a window of its own.
    void SetBackHandler(std::function<bool()> handler) { back_ = std::move(handler); }
    // What Esc does: closes the quit question when it is open, else the game's top window, else
    // opens the question. Returns true when a window of the game was closed.
    bool Back();
    bool quitPromptOpen() const { return quitPrompt_; }
    // The question's buttons as last painted, in drawable pixels from the window's top-left.
    const Rect& quitButton() const { return quitButton_; }
    const Rect& stayButton() const { return stayButton_; }

    // Draws the world and the interface into the back buffer (not yet shown).
    void Render(float deltaSeconds);
    // Shows the rendered frame.
    void Present();
    // The game's frame just rendered (the viewport), read back from the back buffer.
    RgbaImage ReadFrame() const;
    // The whole window's frame just rendered, bars and all.
    RgbaImage ReadWindowFrame() const;
    // Writes the game's frame just rendered to a PNG file; throws std::runtime_error naming the file.
    void SaveScreenshot(const std::string& path) const;

    const WorldRenderer& worldRenderer() const { return *world_; }
    WorldRenderer& worldRenderer() { return *world_; }
    GpuTextures& textures() { return *textures_; }
    // Bytes of the interface font atlas on the GPU (RGTC1 blocks, half a byte a pixel).
    size_t fontAtlasBytes() const { return fontAtlasBytes_; }

private:
    void PaintInterface(float deltaSeconds);
    void UploadFontAtlas(AlphaBlocks blocks);
    void PaintQuitPrompt(ImDrawList& list, float width, float height);
    // A release on one of the question's buttons; true when the event was a release.
    bool PromptTap(const union SDL_Event& event);

    std::unique_ptr<Window> window_;
    std::unique_ptr<InputFeed> input_;
    std::unique_ptr<ImFontAtlas> atlas_;
    ImGuiContext* imgui_ = nullptr;
    std::unique_ptr<FontSet> fonts_;
    unsigned fontTexture_ = 0;
    size_t fontAtlasBytes_ = 0;
    std::unique_ptr<GpuTextures> textures_;
    std::unique_ptr<WorldRenderer> world_;
    std::unique_ptr<UiPainter> painter_;
    std::unique_ptr<Letterbox> letterbox_;
    std::function<bool()> back_;
    bool quitPrompt_ = false;
    Rect quitButton_, stayButton_;  // the question's buttons in pixels from the top-left
    int swapInterval_ = -1;
};

}  // namespace engine::sdl
