#include "app/windowed_run.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <vector>

#include "app/autoplay_run.h"
#include "app/game_runner.h"
#include "app/headless_loop.h"
#include "app/startup_clock.h"
#include "bot/AutoplayBot.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/object.h"
#include "platform/sdl/audio/mixer_audio.h"
#include "platform/sdl/audio/mixer_audio_opening.h"
#include "platform/sdl/backend.h"
#include "platform/sdl/frame_pacer.h"
#include "platform/sdl/png_file.h"
#include "platform/sdl/window_state.h"
#include "platform/sdl/world_renderer.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"

namespace {

// Esc and the back button: the topmost window of the scene's popup host hides. A window
// stays for a second while it hides; the next Esc goes to the one below it.
bool CloseTopWindow() {
    static std::vector<engine::Ref<engine::GameObject>> hiding;
    std::erase_if(hiding, [](const auto& w) { return !w; });
    if (!G::O || !G::O->popupGUI) return false;
    engine::Transform* container = G::O->popupGUI->getContainer();
    if (!container) return false;
    for (int i = container->childCount() - 1; i >= 0; --i) {
        engine::GameObject* window = container->GetChild(i)->gameObject();
        if (!window->activeInHierarchy()) continue;
        if (std::any_of(hiding.begin(), hiding.end(), [&](const auto& w) { return w.Get() == window; }))
            continue;
        if (auto* popup = window->GetComponent<PopupController>(); popup && popup->isActiveAndEnabled()) {
            popup->Hide();
            hiding.emplace_back(window);
            return true;
        }
    }
    return false;
}

// Lets the window's events arrive until the drawable has the window's size (at most a second).
void SettleWindow(engine::sdl::Backend& backend) {
    for (int i = 0; i < 100; ++i) {
        backend.PumpEvents();
        int w = 0, h = 0;
        SDL_GetWindowSize(backend.window().handle(), &w, &h);
        if (i >= 2 && w == backend.window().drawableWidth() && h == backend.window().drawableHeight()) return;
        SDL_Delay(10);
    }
}

engine::json WindowAnswer(const engine::sdl::Window& window) {
    int x = 0, y = 0, w = 0, h = 0;
    SDL_GetWindowPosition(window.handle(), &x, &y);
    SDL_GetWindowSize(window.handle(), &w, &h);
    const auto& v = window.viewport();
    return engine::json{{"x", x},
                        {"y", y},
                        {"width", w},
                        {"height", h},
                        {"fullscreen", window.fullscreen()},
                        {"drawable", {window.drawableWidth(), window.drawableHeight()}},
                        {"viewport", {{"x", v.x}, {"y", v.y}, {"width", v.width}, {"height", v.height}}}};
}

void RegisterWindowCommands(engine::sdl::Backend& backend) {
    engine::Console::Register("window", "window [WIDTHxHEIGHT]", [&backend](const std::vector<std::string>& a) {
        if (a.size() > 1) throw engine::ConsoleError("usage: window [WIDTHxHEIGHT]");
        if (a.size() == 1) {
            int w = 0, h = 0;
            char x = 0, rest = 0;
            if (std::sscanf(a[0].c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 180 ||
                h < 360 || w > 16384 || h > 16384)
                throw engine::ConsoleError("window needs WIDTHxHEIGHT, at least 180x360, got '" + a[0] + "'");
            backend.window().Resize(w, h);
            SettleWindow(backend);
        }
        return WindowAnswer(backend.window());
    });
    engine::Console::Register("fullscreen", "fullscreen", [&backend](const std::vector<std::string>& a) {
        if (!a.empty()) throw engine::ConsoleError("usage: fullscreen");
        backend.window().ToggleFullscreen();
        SettleWindow(backend);
        return WindowAnswer(backend.window());
    });
    engine::Console::Register("windowshot", "windowshot FILE", [&backend](const std::vector<std::string>& a) {
        if (a.size() != 1) throw engine::ConsoleError("usage: windowshot FILE");
        backend.Render(HeadlessLoop::kFrame);
        try {
            engine::sdl::WritePng(a[0], backend.ReadWindowFrame());
        } catch (const std::runtime_error& e) {
            throw engine::ConsoleError(e.what());
        }
        return engine::json{{"file", a[0]},
                            {"width", backend.window().drawableWidth()},
                            {"height", backend.window().drawableHeight()}};
    });
    engine::Console::Register("back", "back", [&backend](const std::vector<std::string>& a) {
        if (!a.empty()) throw engine::ConsoleError("usage: back");
        bool closed = backend.Back();
        return engine::json{{"closedWindow", closed}, {"quitQuestion", backend.quitPromptOpen()}};
    });
    engine::Console::Register("screenshot", "screenshot FILE", [&backend](const std::vector<std::string>& a) {
        if (a.size() != 1) throw engine::ConsoleError("usage: screenshot FILE");
        backend.Render(HeadlessLoop::kFrame);
        try {
            backend.SaveScreenshot(a[0]);
        } catch (const std::runtime_error& e) {
            throw engine::ConsoleError(e.what());
        }
        return engine::json{{"file", a[0]},
                            {"width", backend.window().viewport().width},
                            {"height", backend.window().viewport().height}};
    });
}

// Where the window's size and place are remembered: with --data-dir in that folder (a run with
// a folder of its own leaves the player's settings alone), else in the XDG config folder. A
// screenshot run neither reads nor writes it, so its picture is the same on every machine.
std::string WindowStatePath(const Options& options) {
    if (!options.screenshot.empty()) return "";
    if (!options.dataDir.empty()) return (std::filesystem::path(options.dataDir) / "window.json").string();
    return engine::sdl::DefaultWindowStatePath();
}

}  // namespace

int RunWindowed(const Options& options) {
    const bool screenshotMode = !options.screenshot.empty();
    if (screenshotMode) {
        auto dir = std::filesystem::absolute(options.screenshot).parent_path();
        if (!std::filesystem::is_directory(dir)) {
            std::cerr << "roadwatch: cannot write the screenshot: no folder " << dir << "\n";
            return 2;
        }
    }
    std::ifstream script;
    if (!GameRunner::OpenScript(options.script, script)) return 2;

    std::unique_ptr<engine::sdl::Backend> backend;
    try {
        GameRunner::Configure(options);
        engine::sdl::Window::Options windowOptions;
        windowOptions.requireDisplay = !screenshotMode;
        windowOptions.width = options.windowWidth;
        windowOptions.height = options.windowHeight;
        windowOptions.fullscreen = options.fullscreen;
        windowOptions.statePath = WindowStatePath(options);
        // The baked interface fonts are kept in the data folder: later starts read them.
        backend = std::make_unique<engine::sdl::Backend>(
            windowOptions,
            (std::filesystem::path(engine::Device::PersistentDataPath()) / "interface-fonts.atlas").string());
    } catch (const std::exception& e) {
        std::cerr << "roadwatch: " << e.what() << "\n";
        return 1;
    }
    engine::Log::Write("Window: " + backend->window().GlDescription());
    engine::Device::SetRefreshRate(backend->window().RefreshRate());
    // Web addresses open in the desktop's browser (headless runs only record them).
    engine::Device::SetUrlOpener([](const std::string& url) { engine::Device::OpenInBrowser(url); });
    // The sound output opens on a worker thread while the game starts; until it is open (and
    // without a sound card at all) the silent device plays.
    engine::sdl::MixerAudioOpening audio;
    struct CloseAudio {
        ~CloseAudio() { engine::sdl::RemoveMixerAudio(); }
    } closeAudio;
    backend->SetBackHandler(CloseTopWindow);
    RegisterWindowCommands(*backend);

    if (int failed = GameRunner::StartUpWithScene(options.scene)) return failed;
    // A script sees the device the game will play on.
    if (options.script == "-" || script.is_open()) audio.InstallNow();
    if (options.script == "-")
        GameRunner::RunScript(std::cin, std::cout);
    else if (script.is_open())
        GameRunner::RunScript(script, std::cout);
    // The bot plays in the window at the normal pace, so a player can watch it.
    engine::Ref<bot::AutoplayBot> player(options.autoplay ? AutoplayRun::Begin(options) : nullptr);
    const bool autoplay = options.autoplay;

    // Screenshots advance the game in fixed frames as fast as they render, so the picture
    // shows the same moment on every machine; play follows the wall clock at the frame rate.
    engine::sdl::FramePacer pacer;
    using Clock = engine::sdl::FramePacer::Clock;
    auto last = Clock::now();
    double shownSeconds = 0;
    while (!engine::Application::quitRequested) {
        if (audio.pending()) audio.InstallIfReady();
        backend->PumpEvents();
        if (engine::Application::quitRequested) break;
        if (autoplay && !player) return 1;  // the bot's object is gone
        if (player && player->finished()) return player->exitCode();
        float dt = HeadlessLoop::kFrame;
        if (!screenshotMode) {
            auto now = Clock::now();
            dt = std::min(std::chrono::duration<float>(now - last).count(), 0.1f);
            last = now;
        }
        engine::World::Current().Frame(dt);
        backend->Render(dt);
        StartupClock::Report("first frame");
        shownSeconds += dt;
        if (screenshotMode && shownSeconds + 1e-6 >= options.screenshotAfter) {
            try {
                backend->SaveScreenshot(options.screenshot);
            } catch (const std::exception& e) {
                std::cerr << "roadwatch: " << e.what() << "\n";
                return 1;
            }
            engine::Log::Write("Screenshot: " + options.screenshot);
            return 0;
        }
        backend->Present();
        if (!screenshotMode) {
            int rate = engine::Application::targetFrameRate > 0 ? engine::Application::targetFrameRate
                                                                : backend->window().RefreshRate();
            // A minimised window is not looked at: a few frames a second keep the game going.
            if (backend->window().minimized()) rate = 10;
            // With vertical sync on, swapping already waits for the display.
            else if (engine::Application::vSyncCount > 0)
                rate = 0;
            pacer.SetRate(rate);
            pacer.Wait();
        }
    }
    return 0;
}
