#include "platform/paths.h"

#include <cstdlib>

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
    return ROADWATCH_CONTENT_DIR;
}

std::string Paths::BuiltContent() {
    if (!BuiltOverride().empty()) return BuiltOverride();
    if (const char* v = std::getenv("ROADWATCH_BUILT_CONTENT"); v && *v) return v;
    return ROADWATCH_BUILT_CONTENT_DIR;
}

void Paths::SetContent(const std::string& dir) {
    ContentOverride() = dir;
}
void Paths::SetBuiltContent(const std::string& dir) {
    BuiltOverride() = dir;
}

}  // namespace engine
