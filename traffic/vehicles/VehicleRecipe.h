// Car model recipes: one per prefab of the traffic and patrol car tables, read from
// content/vehicles/models.json. A recipe names its vehicle kind (which builder makes it), its
// size, wheel size, default body colour and options.
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/math.h"

class VehicleRecipeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct VehicleRecipe {
    std::string prefab;
    std::string kind;
    float length = 0, width = 0, height = 0;  // the body's extent along z, x and y
    float wheel = 0;                          // wheel diameter
    engine::Color color;                      // the default body colour (the model's cars row)
    std::vector<std::string> options;

    bool Has(const std::string& option) const;
    // Whether the model carries the patrol car's light bar and radar.
    bool IsPatrol() const { return kind == "patrol" || Has("patrol"); }
};

class VehicleRecipes {
public:
    // The recipe of a prefab, or null when there is none. Throws VehicleRecipeError when the
    // recipe file is missing or malformed.
    static const VehicleRecipe* Find(const std::string& prefab);
    // The recipe of a prefab; throws VehicleRecipeError naming it when there is none.
    static const VehicleRecipe& Get(const std::string& prefab);
    // Every prefab with a recipe, in the file's order.
    static std::vector<std::string> Prefabs();
    // The vehicle kinds the builders know.
    static const std::vector<std::string>& Kinds();
    static const std::vector<std::string>& Options();
    // The file read (under the content folder).
    static std::string FilePath();
};
