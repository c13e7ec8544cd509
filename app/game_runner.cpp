/*
 * Brings the game from parsed options to a running first scene, then feeds it console commands.
 * Configure comes first because it sets the data folder, log and seed that start-up uses. StartUp
 * then builds "Globals" and steps frames until the scene loader has settled, and StartUpWithScene
 * turns failures into exit codes. RunScript expects a game that has been started this way.
 */
#include "app/game_runner.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "app/headless_loop.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "services/HTTPClient.h"

void GameRunner::Configure(const Options& options) {
    // Must precede the log, whose file is placed in this folder.
    if (!options.dataDir.empty()) engine::Device::SetPersistentDataPath(options.dataDir);
    engine::Log::OpenFile((std::filesystem::path(engine::Device::PersistentDataPath()) / "roadwatch.log").string());
    engine::Log::Write("Content: " + engine::Paths::Content() + ", tables: " + engine::Paths::BuiltContent());
    if (options.seed) engine::Random::InitState(*options.seed);
    if (!options.lang.empty()) engine::Device::OverrideLanguage(engine::Device::LanguageNameFromTag(options.lang));
    HTTPClient::SetServerOverride(options.server);
}

void GameRunner::StartUp(double maxSeconds) {
    // Without the hub (a shipped file missing or damaged, say) there is no game to start.
    if (!engine::SceneManager::LoadSceneNow("Globals") || !G::O)
        throw std::runtime_error("the scene 'Globals' could not be built (see the log above)");
    // The limit is game time, not real time: 10 seconds are about 600 frames. Reaching it simply
    // ends the loop, without an exception.
    int maxFrames = static_cast<int>(maxSeconds / HeadlessLoop::kFrame);
    for (int i = 0; i < maxFrames; ++i) {
        HeadlessLoop::RunFrames(1);
        // Start-up is over once the loader has carried the game into its first scene.
        auto* active = engine::SceneManager::GetActiveScene();
        bool settled = G::O && G::O->SceneLoader && !G::O->SceneLoader->busy() && active && active->name != "Globals";
        // At least two frames run, even if the loader already looks idle after the first.
        if (settled && i > 0) break;
    }
}

int GameRunner::StartUpWithScene(const std::string& scene) {
    try {
        StartUp();
        if (!scene.empty()) {
            // Checked only after StartUp has succeeded. An unknown name gives 2, like a bad
            // command line, while a failed start-up gives 1.
            if (!engine::SceneFiles::Exists(scene)) {
                std::cerr << "roadwatch: no scene named '" << scene << "'\n";
                return 2;
            }
            engine::SceneManager::LoadSceneNow(scene);
        }
    } catch (const std::exception& e) {
        std::cerr << "roadwatch: start-up failed: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

bool GameRunner::OpenScript(const std::string& path, std::ifstream& file) {
    // In both cases `file` stays closed, and callers may use is_open() to tell whether a script
    // file was named.
    if (path.empty() || path == "-") return true;
    file.open(path);
    if (!file) {
        std::cerr << "roadwatch: cannot read script '" << path << "'\n";
        return false;
    }
    return true;
}

void GameRunner::RunScript(std::istream& in, std::ostream& out) {
    std::string line;
    // The quit flag is tested first, so no further line is read, or waited for, once the game has
    // been told to quit.
    while (!engine::Application::quitRequested && std::getline(in, line)) {
        auto answer = engine::Console::Execute(line);
        if (answer.is_null()) continue;
        // An indent of -1 keeps the answer on one line. Invalid UTF-8 is replaced, where dump
        // would otherwise throw and end the script.
        out << answer.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        // A program driving the console through a pipe may wait for this answer before it sends
        // its next command.
        out.flush();
    }
}
