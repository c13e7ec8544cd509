// Set-up for the interface framework's tests: the interface fixture's world and screen, a
// content folder that holds the shipped clips and interface templates next to the test's own
// templates, and a hub with settings, a progress database and texts.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animation_library.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/scene_file.h"
#include "services/SimpleAudioManager.h"
#include "tests/platform/ui_fixture.h"

namespace uigame {

using namespace engine;

class GameUiTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        char pattern[] = "/tmp/rw-ui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        namespace fs = std::filesystem;
        const fs::path shipped = ROADWATCH_CONTENT_DIR;
        fs::create_directories(dir_ / "prefabs");
        fs::create_directory_symlink(shipped / "animations", dir_ / "animations");
        fs::create_directory_symlink(shipped / "prefabs" / "ui", dir_ / "prefabs" / "ui");
        Paths::SetContent(dir_.string());
        Resources::UnloadUnusedAssets();
        AnimationLibrary::Clear();
        Log::ClearRecent();
        Log::SetEcho(false);

        metrics_ = std::make_unique<DataManager>();
        metrics_->dataTypesNamespace = "MetricsTypes";
        metrics_->dataVariablesDeclaration = {
            {"games_until_traffic", 2, ""}, {"sound", 1, ""}, {"music", 0, ""}};
        metrics_->Setup((dir_ / "metrics.bytes").string());
        texts_ = std::make_unique<LocalizationManager>();
        hub_.Settings = &settings_;
        hub_.Metrics = metrics_.get();
        hub_.L10n = texts_.get();
        G::O = &hub_;
        LocalizationManager::SetHubLookup([] { return G::O ? G::O->L10n.Get() : nullptr; });
    }
    void TearDown() override {
        World::Reset();
        G::O = nullptr;
        Resources::UnloadUnusedAssets();
        AnimationLibrary::Clear();
        Paths::SetContent("");
        Log::SetEcho(true);
        UiFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    void WriteTemplate(const std::string& path, const std::string& text) const {
        auto file = dir_ / "prefabs" / (path + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }
    // A text of the `Generic` table, as the localization service would answer it.
    void SetText(const std::string& key, const std::string& text) { texts_->genericKeyText[key] = text; }

    static void Run(float seconds, float dt = 1.0f / 60.0f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) World::Current().Frame(dt);
    }
    // A sound service on the hub without any clips: every sound played logs its name.
    void AddSoundService() {
        hub_.SimpleAudioManager = CreateGameObject("Audio")->AddComponent<::SimpleAudioManager>();
    }
    static int LogCount(const std::string& line) {
        int n = 0;
        for (auto& l : Log::Recent(500)) n += l == line;
        return n;
    }
    static bool LogContains(const std::string& text) {
        for (auto& line : Log::Recent(500))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }

    Global hub_;
    ::Settings settings_;
    std::unique_ptr<DataManager> metrics_;
    std::unique_ptr<LocalizationManager> texts_;

private:
    std::filesystem::path dir_;
};

}  // namespace uigame
