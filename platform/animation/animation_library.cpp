// Loading and caching clips and controllers from the content folder.
#include "platform/animation/animation_library.h"

#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "platform/paths.h"

namespace engine {
namespace {

// Keeps parsed clips and controllers in one process-wide cache, keyed by name. A lookup returns
// the cached entry, or reads the JSON through ReadFile, parses it and stores the result, so later
// callers share the same const object. Objects added from code go into the same maps, which is why
// they take precedence over files. A read that throws stores nothing, so the next lookup tries the
// file again.
struct Cache {
    std::map<std::string, std::shared_ptr<const AnimationClip>> clips;
    std::map<std::string, std::shared_ptr<const AnimatorController>> controllers;
};

Cache& C() {
    static Cache c;
    return c;
}

json ReadFile(const std::string& kind, const std::string& name, const std::string& relative) {
    // The name is checked before the file is opened, so a segment such as ".." cannot lead out of
    // the animations folder.
    if (!AnimationLibrary::ValidName(name)) throw AnimationError("bad " + kind + " name '" + name + "'");
    std::string path = Paths::Content() + "/animations/" + relative + ".json";
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AnimationError(kind + " '" + name + "' not found (" + path + ")");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return json::parse(text.str());
    } catch (const json::parse_error& e) {
        throw AnimationError(kind + " '" + name + "': " + path + " is not valid JSON: " + e.what());
    }
}

}  // namespace

// Checks one segment per pass: "a//b" and "a/" fail on an empty segment and "a/../b" on one made
// of dots alone, while "walk.v2" passes.
bool AnimationLibrary::ValidName(const std::string& name) {
    if (name.empty()) return false;
    size_t start = 0;
    for (;;) {
        size_t slash = name.find('/', start);
        std::string part = name.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part.find_first_not_of('.') == std::string::npos) return false;
        // isalnum is undefined for negative values, so the bytes are taken as unsigned char.
        for (unsigned char c : part)
            if (!std::isalnum(c) && c != ' ' && c != '_' && c != '-' && c != '.') return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

std::shared_ptr<const AnimationClip> AnimationLibrary::Clip(const std::string& name) {
    auto it = C().clips.find(name);
    if (it != C().clips.end()) return it->second;
    auto clip = std::make_shared<const AnimationClip>(
        AnimationClip::FromJson(ReadFile("animation clip", name, name), name));
    C().clips[name] = clip;
    return clip;
}

std::shared_ptr<const AnimatorController> AnimationLibrary::Controller(const std::string& name) {
    auto it = C().controllers.find(name);
    if (it != C().controllers.end()) return it->second;
    auto controller = std::make_shared<const AnimatorController>(
        AnimatorController::FromJson(ReadFile("animator controller", name, "controllers/" + name), name));
    C().controllers[name] = controller;
    return controller;
}

void AnimationLibrary::AddClip(AnimationClip clip) {
    // Copied first, because the clip is moved from in the next statement.
    std::string name = clip.name;
    C().clips[name] = std::make_shared<const AnimationClip>(std::move(clip));
}

void AnimationLibrary::AddController(AnimatorController controller) {
    std::string name = controller.name;
    C().controllers[name] = std::make_shared<const AnimatorController>(std::move(controller));
}

void AnimationLibrary::Clear() {
    // Pointers handed out earlier stay valid; only later lookups read the files again.
    C() = Cache{};
}

}  // namespace engine
