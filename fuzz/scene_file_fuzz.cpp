// Fuzzes the reading of scene files: the JSON text as the loader parses it, then the objects,
// components, fields and references built from it into a fresh world.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/json.h"
#include "platform/paths.h"
#include "platform/scene_file.h"
#include "platform/scene_manager.h"
#include "platform/world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        engine::Paths::SetContent(fuzzsupport::ScratchFolder());
        return true;
    }();
    (void)ready;
    engine::json file = engine::json::parse(fuzzsupport::Text(data, size), nullptr, false, true);
    if (file.is_discarded()) return 0;
    engine::World::Reset();
    engine::SceneManager::ResetState();
    try {
        engine::Scene* scene = engine::World::Current().CreateScene("Fuzz");
        engine::SceneFiles::Build(file, scene, "fuzz.json");
        engine::World::Current().Frame(1.0f / 60.0f);
    } catch (const std::exception&) {
        // A clear error is the right answer to a bad file.
    }
    engine::World::Reset();
    return 0;
}
