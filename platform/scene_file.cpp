// Reading scene and template files and building their objects.
#include "platform/scene_file.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <unordered_map>

#include "platform/log.h"
#include "platform/paths.h"
#include "platform/reflection.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// Keyed by template path and shared by the whole process. Only templates that were found are
// stored, so a path that had none is looked up again each time. Holders of a shared_ptr keep their
// template when the map is cleared.
std::map<std::string, std::shared_ptr<const Template>>& TemplateCache() {
    static std::map<std::string, std::shared_ptr<const Template>> cache;
    return cache;
}

// Ordered by prefix, so when two prefixes fit one path the shorter is asked first: "Cars/" comes
// before "Cars/Big/".
std::map<std::string, TemplateSource>& TemplateSources() {
    static std::map<std::string, TemplateSource> sources;
    return sources;
}

// The root entry a source makes for `path`, or null when no source knows it. A source that
// answers with anything but an object entry is a fault of the source, reported as such.
json GeneratedTemplate(const std::string& path) {
    for (auto& [prefix, source] : TemplateSources()) {
        // The path must be longer than the prefix, so a source is not asked for an empty name.
        // With the prefix "gen/", the path "gen/box" asks the source for "box".
        if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
        json root = source(path.substr(prefix.size()));
        // Null passes the path on to the next source whose prefix fits, so sources may share a
        // stretch of paths.
        if (root.is_null()) continue;
        if (!root.is_object())
            throw SceneFileError("template source '" + prefix + "': '" + path + "' is not an object entry");
        return root;
    }
    return nullptr;
}

std::string TemplateFile(const std::string& path) {
    return Paths::Content() + "/prefabs/" + path + ".json";
}

// The object entries and templates being built right now, outermost first: a template that
// places itself (directly or through others) is refused instead of recursing without end.
struct SceneFileNesting {
    // Kept per thread and outside Builder, because each placed template gets a Builder of its own
    // and the limit has to count through all of them.
    int depth = 0;
    std::vector<std::string> templates;
};
thread_local SceneFileNesting sceneFileNesting;

class SceneFileNestingScope {
public:
    SceneFileNestingScope(const std::string& fileName) {
        // The check comes before the increment: a constructor that throws has no destructor run,
        // so the depth must still be untouched here. With a limit of 200, the 201st nested entry
        // is refused.
        if (sceneFileNesting.depth >= SceneFiles::kMaxNesting)
            throw SceneFileError(fileName + ": objects nest deeper than " +
                                 std::to_string(SceneFiles::kMaxNesting) + " levels");
        ++sceneFileNesting.depth;
    }
    ~SceneFileNestingScope() { --sceneFileNesting.depth; }
    SceneFileNestingScope(const SceneFileNestingScope&) = delete;
    SceneFileNestingScope& operator=(const SceneFileNestingScope&) = delete;
};

class SceneFileTemplateScope {
public:
    SceneFileTemplateScope(const std::string& fileName, const std::string& path) {
        auto& chain = sceneFileNesting.templates;
        // Only templates placed by a "template" key are on the chain. If A places B and B places A
        // again, the chain holds A, B and the message reads "A -> B -> A".
        if (std::find(chain.begin(), chain.end(), path) != chain.end()) {
            std::string loop;
            for (auto it = std::find(chain.begin(), chain.end(), path); it != chain.end(); ++it)
                loop += *it + " -> ";
            throw SceneFileError(fileName + ": template '" + path + "' places itself (" + loop + path + ")");
        }
        chain.push_back(path);
    }
    ~SceneFileTemplateScope() { sceneFileNesting.templates.pop_back(); }
    SceneFileTemplateScope(const SceneFileTemplateScope&) = delete;
    SceneFileTemplateScope& operator=(const SceneFileTemplateScope&) = delete;
};

// Builds one file's objects; references are resolved against them when the build finishes.
class Builder {
public:
    // `sourcePath` is set when copying a live object: references into the original's tree then
    // point at the same place in the copy.
    Builder(std::string fileName, Scene* scene, std::string sourcePath = "")
        : fileName_(std::move(fileName)), scene_(scene), sourcePath_(std::move(sourcePath)) {}

    // Makes one entry's object, applies the entry's own values, then recurses into its children.
    // Children of an entry that places a template are added beside those the template already
    // built.
    GameObject* BuildTree(const json& j, Transform* parent) {
        if (!j.is_object()) throw SceneFileError(fileName_ + ": an object entry must be a JSON object");
        SceneFileNestingScope nesting(fileName_);
        GameObject* o = nullptr;
        if (j.contains("template")) {
            std::string path = j.at("template").get<std::string>();
            auto t = Resources::LoadTemplate(path);
            if (!t) throw SceneFileError(fileName_ + ": no template '" + path + "'");
            // Ends with this block, before the entry's own children are built. A child entry may
            // therefore place the same template again, which is finite and not a loop.
            SceneFileTemplateScope placing(fileName_, path);
            // The separate Builder keeps the template's references among its own objects and names
            // the template's file in errors. Its BuildRoot resolves them before Apply below can
            // rename the root, so they are matched against the names written in the template.
            Builder inner(TemplateFile(path), scene_);
            o = inner.BuildRoot(*t, parent);
            roots_.push_back(o);
        } else {
            o = World::Current().CreateObject(j.value("name", std::string("GameObject")), scene_);
            if (parent) o->transform()->SetParent(parent, false);
        }
        // Of a placed template only the root is recorded here; its inner objects belong to the
        // inner Builder. Built() therefore does not find them for this file, and Resolve reaches
        // them through its later fallback.
        built_.push_back(o);
        Apply(j, o);
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) throw SceneFileError(fileName_ + ": \"children\" must be a list");
            for (auto& c : *it) BuildTree(c, o->transform());
        }
        return o;
    }

    GameObject* BuildRoot(const Template& t, Transform* parent) {
        LoadContext ctx([this](const std::string& p) { return Resolve(p); });
        // Placed templates call this while an outer build has its own context installed. The
        // context lives on this stack frame, so the previous pointer must be put back on both the
        // normal and the throwing path.
        LoadContext* saved = LoadContext::current;
        LoadContext::current = &ctx;
        try {
            GameObject* root = BuildTree(t.root(), parent);
            // BuildTree may already have added roots of placed templates, and Resolve takes the
            // front entry as the copy of the source object. The tree's own root must be first
            // before Finish resolves anything.
            roots_.insert(roots_.begin(), root);
            ctx.Finish();
            LoadContext::current = saved;
            return root;
        } catch (...) {
            LoadContext::current = saved;
            throw;
        }
    }

    void BuildScene(const json& file) {
        LoadContext ctx([this](const std::string& p) { return Resolve(p); });
        LoadContext* saved = LoadContext::current;
        LoadContext::current = &ctx;
        try {
            if (!file.is_object() || !file.contains("objects") || !file.at("objects").is_array())
                throw SceneFileError(fileName_ + ": expected {\"objects\": [...]}");
            // All top-level entries are built before Finish, so a reference may name an object
            // that stands later in the file.
            for (auto& o : file.at("objects")) roots_.push_back(BuildTree(o, nullptr));
            ctx.Finish();
            LoadContext::current = saved;
        } catch (...) {
            LoadContext::current = saved;
            throw;
        }
    }

    const std::vector<GameObject*>& roots() const { return roots_; }

private:
    // Writes only the keys the entry has. Anything left out keeps the value from the template, or
    // the new object's default.
    void Apply(const json& j, GameObject* o) {
        if (j.contains("name")) o->name = j.at("name").get<std::string>();
        if (j.contains("tag")) o->tag = j.at("tag").get<std::string>();
        if (j.contains("layer")) o->layer = j.at("layer").get<int>();
        Transform* t = o->transform();
        try {
            if (j.contains("position")) Codec<Vec3>::From(t->localPosition, j.at("position"));
            if (j.contains("rotation")) Codec<Quat>::From(t->localRotation, j.at("rotation"));
            if (j.contains("scale")) Codec<Vec3>::From(t->localScale, j.at("scale"));
        } catch (const std::exception& e) {
            throw SceneFileError(fileName_ + ": object '" + o->name + "': " + e.what());
        }
        if (j.contains("active")) o->SetActive(j.at("active").get<bool>());
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) throw SceneFileError(fileName_ + ": \"components\" must be a list");
            // A template's components may be overridden by the entry that places it, each once;
            // any other component entry adds a component, so an object can carry two of a kind.
            std::vector<Component*> overridable;
            // Collected before any entry is applied, so a component added by this list is not
            // taken as an override target by a later entry. If the template has one "Light" and
            // the entry lists two, the first changes it and the second adds another.
            for (auto& existing : o->components())
                if (existing.get() != o->transform()) overridable.push_back(existing.get());
            for (auto& c : *it) ApplyComponent(c, o, overridable);
        }
    }

    void ApplyComponent(const json& c, GameObject* o, std::vector<Component*>& overridable) {
        std::string type = c.value("type", std::string());
        if (type.empty())
            throw SceneFileError(fileName_ + ": object '" + o->name + "': a component needs a \"type\"");
        Component* comp = nullptr;
        auto same = std::find_if(overridable.begin(), overridable.end(),
                                 [&type](Component* existing) { return existing->TypeName() == type; });
        if (same != overridable.end()) {
            comp = *same;
            // Used up by this entry, so the next entry of the same type goes to the next existing
            // component, or adds one.
            overridable.erase(same);
        } else {
            try {
                comp = o->AttachComponent(Registry::Instance().Create(type));
            } catch (const ReflectionError& e) {
                throw SceneFileError(fileName_ + ": object '" + o->name + "': " + e.what());
            }
        }
        // Applies to behaviours only; on any other component the key is ignored.
        if (c.contains("enabled"))
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->set_enabled(c.at("enabled").get<bool>());
        if (auto it = c.find("fields"); it != c.end()) {
            for (auto& [field, value] : it->items()) {
                try {
                    SetField(comp, field, value);
                } catch (const std::exception& e) {
                    throw SceneFileError(fileName_ + ": object '" + o->name + "': " + e.what());
                }
            }
        }
    }

    // One of this build's objects by its full path (the first built wins).
    GameObject* Built(const std::string& path) const {
        // References resolve once every object exists, so the paths are indexed once, at the first.
        if (!indexed_) {
            // emplace keeps the first object for a repeated path: with two siblings "Hub/Car", the
            // reference means the one built earlier. Names changed after this point are not seen
            // by later lookups.
            for (GameObject* o : built_)
                if (o->IsAlive()) byPath_.emplace(ObjectPath(o), o);
            indexed_ = true;
        }
        auto it = byPath_.find(path);
        return it == byPath_.end() ? nullptr : it->second;
    }

    // Tries the narrowest meaning first: the copied tree, this build's objects by full path, paths
    // relative to a root's parent, and last the general lookup. This order makes a copy bind to
    // its own parts before objects elsewhere with the same path.
    GameObject* Resolve(const std::string& path) const {
        // When "Hub/Car" is copied under "Lot", the reference "Hub/Car/Wheel" becomes
        // "Lot/Car/Wheel". The added "/" in the test keeps "Hub/Car2" from counting as part of
        // "Hub/Car".
        if (!sourcePath_.empty() && !roots_.empty() &&
            (path == sourcePath_ || path.rfind(sourcePath_ + "/", 0) == 0))
            if (GameObject* o = Built(ObjectPath(roots_.front()) + path.substr(sourcePath_.size()))) return o;
        if (GameObject* o = Built(path)) return o;
        // Paths relative to one of this build's roots (a template placed under a parent).
        for (GameObject* root : roots_) {
            // For a template root "Car" placed under "Lot", the prefix is "Lot", so the template's
            // own path "Car/Wheel" is looked up as "Lot/Car/Wheel".
            std::string prefix =
                ObjectPath(root->transform()->parent() ? root->transform()->parent()->gameObject() : nullptr);
            if (prefix.empty()) continue;
            if (GameObject* o = Built(prefix + "/" + path)) return o;
        }
        if (GameObject* o = ResolveObjectPath(path)) return o;
        throw SceneFileError(fileName_ + ": reference to a missing object '" + path + "'");
    }

    std::string fileName_;
    Scene* scene_;
    std::string sourcePath_;
    std::vector<GameObject*> built_;
    // Top-level objects together with the roots of templates placed at any depth by this file's
    // entries.
    std::vector<GameObject*> roots_;
    mutable std::unordered_map<std::string, GameObject*> byPath_;
    mutable bool indexed_ = false;
};

// Turns a live object into the entry form BuildTree reads. It writes no "template" key, so a copy
// is built from the current values and does not load the template the original came from.
json Serialize(const GameObject* o) {
    json j;
    j["name"] = o->name;
    j["tag"] = o->tag;
    j["layer"] = o->layer;
    j["active"] = o->activeSelf();
    j["position"] = Codec<Vec3>::To(o->transform()->localPosition);
    // Four numbers in the order x, y, z, w, the same form the posed Instantiate writes.
    j["rotation"] = json::array({o->transform()->localRotation.x, o->transform()->localRotation.y,
                                 o->transform()->localRotation.z, o->transform()->localRotation.w});
    j["scale"] = Codec<Vec3>::To(o->transform()->localScale);
    json comps = json::array();
    for (auto& c : o->components()) {
        // The transform is already carried by position, rotation and scale.
        if (dynamic_cast<const Transform*>(c.get())) continue;
        const TypeInfo* t = Registry::Instance().TypeOf(c.get());
        // A component whose type is not registered or cannot be created by name is left out, since
        // ApplyComponent could not make it again.
        if (!t || !t->create) continue;
        json cj = {{"type", t->name}};
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->enabled();
        json fields = json::object();
        // Goes from the component's own type up through its bases. The first value stored under a
        // name stays, so a derived type's field wins over a base field of the same name.
        for (const TypeInfo* ti = t; ti; ti = ti->Base())
            for (auto& f : ti->fields)
                if (!f.readOnly && !fields.contains(f.name)) fields[f.name] = f.get(c.get());
        cj["fields"] = fields;
        comps.push_back(cj);
    }
    j["components"] = comps;
    json kids = json::array();
    for (Transform* c : o->transform()->children()) kids.push_back(Serialize(c->gameObject()));
    j["children"] = kids;
    return j;
}

// Destroys the objects created since the world held `before` objects (a failed build).
void DiscardBuilt(size_t before) {
    World& w = World::Current();
    std::vector<Ref<GameObject>> made;
    // Handles are gathered before anything is destroyed, because destroying changes the list being
    // walked and may take children along with their parent. This relies on new objects being
    // appended to the end.
    for (size_t i = before; i < w.objects().size(); ++i) made.emplace_back(w.objects()[i].get());
    for (auto& o : made)
        if (GameObject* alive = o.Get()) w.DestroyImmediate(alive);
}

GameObject* BuildAndActivate(const Template& t, Transform* parent, const std::string& sourcePath = "") {
    World& w = World::Current();
    // A parent decides the scene; without one the active scene is used, and a new one is made when
    // there is none.
    Scene* scene = parent ? parent->gameObject()->scene() : w.ActiveScene();
    if (!scene) scene = w.CreateScene("Untitled");
    size_t before = w.objects().size();
    // Each BeginBuild needs its EndBuild, on failure too. Activation waits until after EndBuild,
    // when the references are already resolved.
    w.BeginBuild();
    GameObject* root = nullptr;
    try {
        Builder b(t.name(), scene, sourcePath);
        root = b.BuildRoot(t, parent);
    } catch (...) {
        w.EndBuild();
        DiscardBuilt(before);
        throw;
    }
    w.EndBuild();
    w.Activate(root);
    return root;
}

}  // namespace

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    auto& cache = TemplateCache();
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    std::string file = TemplateFile(path);
    json root;
    if (fs::exists(file)) {
        json j = SceneFiles::Read(file);
        // Accepts both a file with an "objects" list, of which only the first is used, and a file
        // that is itself a single object entry.
        root = j.is_object() && j.contains("objects") ? j.at("objects").at(0) : j;
    } else {
        root = GeneratedTemplate(path);
        if (root.is_null()) return nullptr;
    }
    auto t = std::make_shared<const Template>(path, root);
    cache[path] = t;
    return t;
}

bool Resources::Exists(const std::string& path) {
    // A file counts without being parsed, so true does not promise that it loads. Without a file,
    // the template may really be generated, and it then stays in the cache.
    return fs::exists(TemplateFile(path)) || LoadTemplate(path) != nullptr;
}

void Resources::UnloadUnusedAssets() {
    // Drops templates still held elsewhere as well; the next load of such a path makes a second,
    // separate Template.
    TemplateCache().clear();
}

void Resources::AddSource(const std::string& prefix, TemplateSource source) {
    TemplateSources()[prefix] = std::move(source);
    // Templates made before may come from the source this one replaces.
    TemplateCache().clear();
}

void Resources::RemoveSource(const std::string& prefix) {
    TemplateSources().erase(prefix);
    // Otherwise templates made by the removed source would still be served from the cache.
    TemplateCache().clear();
}

GameObject* Instantiate(const Template& t, Transform* parent) {
    return BuildAndActivate(t, parent);
}

GameObject* Instantiate(const Template& t, Vec3 position, Quat rotation, Transform* parent) {
    // Works on a copy of the entry, so the shared template keeps its own pose.
    json root = t.root();
    // Place before Awake so components see their final pose.
    root["position"] = Codec<Vec3>::To(parent ? parent->InverseTransformPoint(position) : position);
    // The given pose is in world space, the entry's is relative to the parent. Since parent
    // rotation * local must equal the wanted rotation, a parent turned 90 degrees and a wanted
    // turn of 90 about the same axis give no local turn.
    Quat local = parent ? (parent->rotation().Inverse() * rotation) : rotation;
    root["rotation"] = json::array({local.x, local.y, local.z, local.w});
    return BuildAndActivate(Template(t.name(), root), parent);
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    // The original's path goes along so that references inside its tree are moved to the copy,
    // while those to outside objects stay as they are.
    return BuildAndActivate(Template(original->name, Serialize(original)), parent, ObjectPath(original));
}

std::string SceneFiles::PathOf(const std::string& sceneName) {
    return Paths::Content() + "/scenes/" + sceneName + ".json";
}

bool SceneFiles::Exists(const std::string& sceneName) {
    return fs::exists(PathOf(sceneName));
}

json SceneFiles::Read(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw SceneFileError("cannot read " + path);
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return json::parse(ss.str(), nullptr, true, /*ignore_comments=*/true);
    } catch (const json::parse_error& e) {
        throw SceneFileError(path + ": " + e.what());
    }
}

json SceneFiles::ComponentFields(const std::string& sceneName, const std::string& type) {
    if (!Exists(sceneName)) return nullptr;
    json file;
    try {
        file = Read(PathOf(sceneName));
    } catch (const SceneFileError& e) {
        Log::Warning(std::string("SceneFiles: ") + e.what());
        return nullptr;
    }
    if (!file.is_object() || !file.contains("objects") || !file["objects"].is_array()) return nullptr;
    // Looks at the top-level objects only; children and placed templates are not searched. A
    // matching component without "fields" is passed over and the search goes on.
    for (const auto& object : file["objects"]) {
        if (!object.is_object() || !object.contains("components") || !object["components"].is_array()) continue;
        for (const auto& c : object["components"])
            if (c.is_object() && c.value("type", "") == type && c.contains("fields")) return c["fields"];
    }
    return nullptr;
}

void SceneFiles::Build(const json& file, Scene* scene, const std::string& fileName,
                       const std::function<void()>& beforeActivate) {
    World& w = World::Current();
    w.BeginBuild();
    // Held as Ref because beforeActivate, or the waking of an earlier root, may destroy a later
    // one.
    std::vector<Ref<GameObject>> roots;
    try {
        Builder b(fileName, scene);
        b.BuildScene(file);
        for (GameObject* r : b.roots()) roots.emplace_back(r);
    } catch (...) {
        // Unlike BuildAndActivate, this leaves the objects made so far in the scene; the caller
        // has to remove the scene, as the scene manager does.
        w.EndBuild();
        throw;
    }
    w.EndBuild();
    // At this point the new objects exist but are not yet activated, which lets the scene manager
    // remove the old scenes in between.
    if (beforeActivate) beforeActivate();
    for (auto& r : roots)
        if (GameObject* root = r.Get()) w.Activate(root);
}

}  // namespace engine
