// A game hub started inside a benchmark's own process, in a scratch data folder: how a benchmark
// leaves it, so the next one starts from nothing.
#pragma once

#include <filesystem>
#include <system_error>

#include "foundation/Global.h"
#include "platform/log.h"
#include "platform/world.h"
#include "platform/scene_manager.h"

// Removes the world, the scene state and the hub, deletes the scratch folder and lets the log
// echo again.
inline void EndGameInProcess(const std::filesystem::path& scratch) {
    engine::World::Reset();
    engine::SceneManager::ResetState();
    G::O = nullptr;
    std::error_code ec;
    std::filesystem::remove_all(scratch, ec);
    engine::Log::SetEcho(true);
}
