// Scene and template files: JSON descriptions of objects, their components and the field
// values that differ from the built-in defaults.
//
//   {"objects": [
//     {"name": "Hub", "tag": "Untagged", "layer": 0, "active": true,
//      "position": [0, 0, 0], "rotation": [0, 0, 0], "scale": [1, 1, 1],
//      "components": [{"type": "Global", "enabled": true, "fields": {"Settings": {"ref": "Hub"}}}],
//      "children": [ ... ],
//      "template": "Cars/Sedan"}   (optional: build the template, then apply this entry on top)
//   ]}
//
// A template file has the same form; its first object is the template's root.
// References name objects of the same file by path ("Root/Child").
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"
#include "platform/reflection.h"

namespace engine {

class SceneFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A parsed template ("prefab"); instantiating it builds a fresh copy of its objects.
class Template {
public:
    Template() = default;
    Template(std::string name, json root) : name_(std::move(name)), root_(std::move(root)) {}
    const std::string& name() const { return name_; }
    const json& root() const { return root_; }
    bool valid() const { return !root_.is_null(); }

private:
    std::string name_;
    json root_;
};

// Makes templates by code: given the rest of a path after the source's prefix, the template's
// root entry (the same JSON a template file's first object holds), or null when it has none.
using TemplateSource = std::function<json(const std::string& name)>;

// Resources by path: templates under content/prefabs/PATH.json, then the generated ones of the
// sources whose prefix the path starts with (a file of the same path wins over a source).
class Resources {
public:
    static std::shared_ptr<const Template> LoadTemplate(const std::string& path);  // null when missing
    static bool Exists(const std::string& path);
    // Loaded templates are kept until this clears them; the sources stay.
    static void UnloadUnusedAssets();

    // Registers (or, for a prefix already taken, replaces) a source of generated templates.
    static void AddSource(const std::string& prefix, TemplateSource source);
    static void RemoveSource(const std::string& prefix);
};

// Builds a template's objects (Awake runs once the whole copy exists and is wired).
GameObject* Instantiate(const Template& t, Transform* parent = nullptr);
GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent = nullptr);
// Copies a live object with its components' registered fields and its children.
GameObject* Instantiate(const GameObject* original, Transform* parent = nullptr);

// A template reference held in a component field: written as the template's path.
struct TemplateRef {
    std::string path;
    std::shared_ptr<const Template> Get() const {
        return path.empty() ? nullptr : Resources::LoadTemplate(path);
    }
    explicit operator bool() const { return !path.empty(); }
};

template <>
struct Codec<TemplateRef> {
    static json To(const TemplateRef& t) { return t.path.empty() ? json(nullptr) : json(t.path); }
    static void From(TemplateRef& t, const json& j) { t.path = j.is_string() ? j.get<std::string>() : ""; }
};

class SceneFiles {
public:
    // How deep objects may nest, children and placed templates together; a deeper file is
    // refused with a SceneFileError.
    static constexpr int kMaxNesting = 200;
    // The path of a scene's file (content/scenes/NAME.json).
    static std::string PathOf(const std::string& sceneName);
    static bool Exists(const std::string& sceneName);
    static json Read(const std::string& path);  // throws SceneFileError with the file name
    // The fields of the first component of `type` in a scene's file, for pictures and tools that
    // read a scene's description without loading it; null when the file is missing, cannot be
    // read (said in the log) or has no such component.
    static json ComponentFields(const std::string& sceneName, const std::string& type);
    // Builds the objects of a parsed scene file into `scene` and activates them. A file that
    // fails to build throws before anything is activated or `beforeActivate` runs.
    static void Build(const json& file, Scene* scene, const std::string& fileName,
                      const std::function<void()>& beforeActivate = {});
};

}  // namespace engine
