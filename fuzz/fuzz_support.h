// Shared pieces of the fuzz targets: the input as text and a scratch folder of the process's own.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace fuzzsupport {

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// A folder made once per process (in memory where the system offers it), removed at exit.
inline const std::string& ScratchFolder() {
    static const std::string folder = [] {
        std::string base = std::filesystem::exists("/dev/shm")
                               ? "/dev/shm"
                               : std::filesystem::temp_directory_path().string();
        std::string pattern = base + "/rw-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) abort();
        std::string made = pattern;
        static struct Remover {
            std::string path;
            ~Remover() {
                std::error_code ec;
                std::filesystem::remove_all(path, ec);
            }
        } remover{made};
        return made;
    }();
    return folder;
}

// Empties `folder` (files left by the previous input).
inline void Empty(const std::string& folder) {
    std::error_code ec;
    for (auto& entry : std::filesystem::directory_iterator(folder, ec))
        std::filesystem::remove_all(entry.path(), ec);
}

}  // namespace fuzzsupport
