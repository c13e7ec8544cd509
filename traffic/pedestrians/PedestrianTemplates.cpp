// The "Pedestrians/" templates: "Pedestrians/<silhouette>" for every silhouette of the recipes,
// each the base template content/prefabs/Pedestrians/Pedestrian.json with a PedestrianModel of
// that silhouette first on its root, so the body exists when the other components wake.
#include "platform/scene_file.h"
#include "traffic/pedestrians/PedestrianRecipe.h"

namespace {

engine::json PedestrianTemplateFor(const std::string& silhouette) {
    if (!PedestrianRecipes::Find(silhouette)) return nullptr;
    auto base = engine::Resources::LoadTemplate("Pedestrians/Pedestrian");
    if (!base) return nullptr;
    engine::json root = base->root();
    root["name"] = "Pedestrian " + silhouette;
    engine::json components = engine::json::array();
    components.push_back({{"type", "PedestrianModel"}, {"fields", {{"silhouette", silhouette}}}});
    if (root.contains("components"))
        for (auto& c : root.at("components")) components.push_back(c);
    root["components"] = components;
    return root;
}

const bool kPedestrianTemplatesRegistered = [] {
    engine::Resources::AddSource("Pedestrians/", [](const std::string& silhouette) {
        return silhouette == "Pedestrian" ? engine::json(nullptr) : PedestrianTemplateFor(silhouette);
    });
    return true;
}();

}  // namespace
