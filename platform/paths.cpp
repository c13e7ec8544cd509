/*
 * Picks the folder for authored content and the one for built content, each by the same chain: a
 * folder set by the program, then a non-empty environment variable, then an installed layout, then
 * a compile-time default. The overrides live in function-local statics without a lock, so they
 * must be set before other threads ask. Setting an empty string lifts an override.
 */
#include "platform/paths.h"

#include <cstdlib>
#include <filesystem>

#ifndef ROADWATCH_CONTENT_DIR
#define ROADWATCH_CONTENT_DIR "content"
#endif
#ifndef ROADWATCH_BUILT_CONTENT_DIR
#define ROADWATCH_BUILT_CONTENT_DIR "build/content"
#endif

namespace engine {
namespace {
std::string& ContentOverride() {
    static std::string s;
    return s;
}
std::string& BuiltOverride() {
    static std::string s;
    return s;
}
}  // namespace

std::string Paths::Content() {
    if (!ContentOverride().empty()) return ContentOverride();
    if (const char* v = std::getenv("ROADWATCH_CONTENT"); v && *v) return v;
    if (std::string installed = InstalledContent(); !installed.empty()) return installed;
    return ROADWATCH_CONTENT_DIR;
}

std::string Paths::BuiltContent() {
    if (!BuiltOverride().empty()) return BuiltOverride();
    if (const char* v = std::getenv("ROADWATCH_BUILT_CONTENT"); v && *v) return v;
    if (std::string installed = InstalledContent(); !installed.empty()) return installed;
    return ROADWATCH_BUILT_CONTENT_DIR;
}

std::string Paths::InstalledContentFor(const std::string& executable) {
    namespace fs = std::filesystem;
    if (executable.empty()) return "";
    fs::path bin = fs::path(executable).parent_path();
    // /opt/x/bin/roadwatch leads to /opt/x/share/roadwatch; a program whose folder has another
    // name counts as not installed.
    if (bin.filename() != "bin") return "";
    fs::path share = bin.parent_path() / "share" / "roadwatch";
    std::error_code ec;
    // Both halves must be there: the scenes and the compiled tables.
    if (!fs::is_directory(share / "scenes", ec) || !fs::exists(share / "data" / "dictionary.bytes", ec)) return "";
    return share.lexically_normal().string();
}

std::string Paths::InstalledContent() {
    // Looked up once: the program does not move while it runs.
    static const std::string installed = [] {
        std::error_code ec;
        // Linux's link to the running executable. Where it cannot be read, `ec` is set and the
        // result is "", so callers fall through to the compile-time folder.
        std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
        return ec ? std::string() : InstalledContentFor(self.string());
    }();
    return installed;
}

void Paths::SetContent(const std::string& dir) {
    ContentOverride() = dir;
}
void Paths::SetBuiltContent(const std::string& dir) {
    BuiltOverride() = dir;
}

}  // namespace engine
