// The "Cars/" templates: "Cars/<prefab>" for every prefab with a car model recipe. Each is the
// base template (Cars/PoliceCar for the "police_" prefabs, Cars/Car for the rest) named after the
// prefab, with a CarModel first on its root so the model's lamps exist when the other
// components wake.
#include <filesystem>

#include "platform/scene_file.h"
#include "traffic/vehicles/VehicleRecipe.h"

namespace {

engine::json CarTemplateFor(const std::string& prefab) {
    // Content without car models (a test's own folder) has no car templates.
    if (!std::filesystem::exists(VehicleRecipes::FilePath())) return nullptr;
    const VehicleRecipe* recipe = VehicleRecipes::Find(prefab);
    if (!recipe) return nullptr;
    const std::string base = prefab.rfind("police_", 0) == 0 ? "Cars/PoliceCar" : "Cars/Car";
    auto t = engine::Resources::LoadTemplate(base);
    if (!t) throw engine::SceneFileError("Cars/" + prefab + ": the base template '" + base + "' is missing");
    engine::json root = t->root();
    root["name"] = prefab;
    engine::json components = engine::json::array();
    components.push_back({{"type", "CarModel"}, {"fields", {{"model", prefab}}}});
    if (root.contains("components"))
        for (auto& c : root.at("components")) components.push_back(c);
    root["components"] = components;
    return root;
}

const bool kCarTemplatesRegistered = [] {
    engine::Resources::AddSource("Cars/", [](const std::string& prefab) {
        try {
            return CarTemplateFor(prefab);
        } catch (const VehicleRecipeError& e) {
            throw engine::SceneFileError(e.what());
        }
    });
    return true;
}();

}  // namespace
