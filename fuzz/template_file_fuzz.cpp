// Fuzzes template files: the input is stored as the template "Fuzz/Self" (so it may name itself
// or nest templates), loaded through the resource cache and instantiated.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "fuzz/fuzz_support.h"
#include "platform/paths.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string prefabs = [] {
        engine::Paths::SetContent(fuzzsupport::ScratchFolder());
        std::string folder = fuzzsupport::ScratchFolder() + "/prefabs/Fuzz";
        std::filesystem::create_directories(folder);
        return folder;
    }();
    {
        std::ofstream out(prefabs + "/Self.json", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    engine::World::Reset();
    engine::SceneManager::ResetState();
    engine::Resources::UnloadUnusedAssets();
    try {
        if (auto t = engine::Resources::LoadTemplate("Fuzz/Self")) {
            engine::World::Current().CreateScene("Fuzz");
            engine::Instantiate(*t);
            engine::World::Current().Frame(1.0f / 60.0f);
        }
    } catch (const std::exception&) {
        // A clear error is the right answer to a bad file.
    }
    engine::World::Reset();
    engine::Resources::UnloadUnusedAssets();
    return 0;
}
