// The one-shot importer of an older installation's progress file.
#include "data/DatabaseImporter.h"

#include <filesystem>

#include "data/DatabaseFile.h"
#include "platform/device.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"

namespace fs = std::filesystem;

namespace {
// Seeds the working database from the first usable older file, then Start loads the next scene.
// Import tries "data.db" in the persistent folder first and then the paths from OtherCandidates,
// logging for each whether it was found. A file that is unsound or cannot be copied is logged and
// passed over, so the next candidate still gets its turn.
const char* const kSiblingProductFile = "/data/data/ru.kestrane.tamlin/app_data/data.db";
}

std::string DatabaseImporter::ApplicationDataPath() {
    return engine::Paths::BuiltContent();
}

std::vector<std::string> DatabaseImporter::OtherCandidates() const {
    return {ApplicationDataPath() + "/data.db", kSiblingProductFile};
}

void DatabaseImporter::Start() {
    Import();
    engine::SceneManager::LoadScene("Main", engine::LoadSceneMode::Single);
}

void DatabaseImporter::Import() {
    const std::string base = engine::Device::PersistentDataPath() + "/";
    const std::string working = base + "metrics.bytes";
    engine::Log::Write("PATH: " + base + "; OTHER:" + ApplicationDataPath());
    std::error_code ec;
    engine::Log::Write(fs::exists(working, ec) ? "metrics.bytes FOUND" : "metrics.bytes NOT FOUND");

    std::vector<std::pair<std::string, std::string>> candidates = {{base + "data.db", "data.db"}};
    for (const std::string& other : OtherCandidates()) candidates.emplace_back(other, other);
    for (const auto& [path, label] : candidates) {
        bool found = fs::is_regular_file(path, ec);
        engine::Log::Write(label + (found ? " FOUND" : " NOT FOUND"));
        // The working file is tested again on each pass: once it exists, from before or from an
        // earlier candidate, nothing overwrites it and the loop goes on only to log.
        if (!found || fs::exists(working, ec)) continue;
        // An older file that is not a sound database is left where it is and not imported.
        if (std::string fault = data::DatabaseFault(path, false); !fault.empty()) {
            engine::Log::Warning(path + " is not a sound database (" + fault + "); not imported");
            continue;
        }
        const std::string partial = working + ".partial";
        fs::copy_file(path, partial, fs::copy_options::overwrite_existing, ec);
        // The rename comes last because a half-written working file would count as present on the
        // next run and block the import.
        if (!ec) fs::rename(partial, working, ec);
        if (ec) {
            // Read before the removal below, which reuses `ec`.
            const std::string reason = ec.message();
            fs::remove(partial, ec);
            engine::Log::Warning("Cannot copy " + path + " to " + working + ": " + reason);
        }
    }
}

RW_COMPONENT(DatabaseImporter) {
    r.Operation("Import", &DatabaseImporter::Import);
}
