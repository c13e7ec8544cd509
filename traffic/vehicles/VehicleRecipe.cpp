// Reading and checking the car model recipes.
#include "traffic/vehicles/VehicleRecipe.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "platform/json.h"
#include "platform/paths.h"
#include "platform/reflection.h"

namespace {

// One recipe file as read. `byPrefab` holds positions in `recipes` rather than pointers, so it
// stays right while the vector grows during reading. `path` tells CurrentRecipeBook whether the
// book belongs to the current content folder.
struct VehicleRecipeBook {
    std::string path;
    std::vector<VehicleRecipe> recipes;
    std::map<std::string, size_t> byPrefab;
};

// Both limits are themselves refused: 4.5 passes, 30 throws. `where` opens the message, so it
// should name the model and the value.
float RecipeNumber(const engine::json& j, const std::string& where) {
    if (!j.is_number()) throw VehicleRecipeError(where + " must be a number");
    float v = j.get<float>();
    if (!(v > 0.05f && v < 30.0f)) throw VehicleRecipeError(where + " is out of range");
    return v;
}

// The order in the file is length, width, height: [4.5, 1.8, 1.5] gives a length of 4.5 and a
// height of 1.5. One bad number throws with `r` half filled, which ReadRecipeBook then drops.
void ReadRecipeSize(const engine::json& j, const std::string& where, VehicleRecipe& r) {
    if (!j.is_array() || j.size() != 3) throw VehicleRecipeError(where + " must be [length, width, height]");
    r.length = RecipeNumber(j[0], where);
    r.width = RecipeNumber(j[1], where);
    r.height = RecipeNumber(j[2], where);
}

// Checks the whole file before handing out anything: one bad model throws and no book is returned,
// so callers don't meet a partly read one.
std::unique_ptr<VehicleRecipeBook> ReadRecipeBook(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw VehicleRecipeError("cannot read the car models " + path);
    std::stringstream text;
    text << in.rdbuf();
    engine::json file;
    try {
        file = engine::json::parse(text.str());
    } catch (const engine::json::parse_error& e) {
        // Turned into a VehicleRecipeError, so a syntax error reaches callers as the same type as
        // the other faults found here, with the path added.
        throw VehicleRecipeError(path + ": " + e.what());
    }
    // Once this holds, the at() lookups of both sections below can't fail.
    if (!file.is_object() || !file.contains("kinds") || !file.contains("models") ||
        !file.at("kinds").is_object() || !file.at("models").is_object())
        throw VehicleRecipeError(path + ": expected {\"kinds\": {...}, \"models\": {...}}");
    auto book = std::make_unique<VehicleRecipeBook>();
    book->path = path;
    const auto& kinds = VehicleRecipes::Kinds();
    const auto& options = VehicleRecipes::Options();
    for (auto& [prefab, m] : file.at("models").items()) {
        std::string where = path + ": model '" + prefab + "'";
        if (!m.is_object()) throw VehicleRecipeError(where + " must be an object");
        VehicleRecipe r;
        r.prefab = prefab;
        r.kind = m.value("kind", std::string());
        // A model without a kind gets the empty string, which isn't in the list, so it is refused
        // here too.
        if (std::find(kinds.begin(), kinds.end(), r.kind) == kinds.end())
            throw VehicleRecipeError(where + ": unknown kind '" + r.kind + "'");
        // The kind's entry needs both size and wheel even if the model gives its own. Only kinds
        // that some model uses are looked at.
        const engine::json* kind = file.at("kinds").contains(r.kind) ? &file.at("kinds").at(r.kind) : nullptr;
        if (!kind || !kind->is_object() || !kind->contains("size") || !kind->contains("wheel"))
            throw VehicleRecipeError(path + ": kind '" + r.kind + "' needs a size and a wheel");
        // A model's size replaces the kind's as a whole; it can't change the height alone. Errors
        // name the model even when the number came from its kind.
        ReadRecipeSize(m.contains("size") ? m.at("size") : kind->at("size"), where + " size", r);
        r.wheel = RecipeNumber(m.contains("wheel") ? m.at("wheel") : kind->at("wheel"), where + " wheel");
        try {
            r.color = engine::ParseColor(m.value("color", engine::json()));
        } catch (const engine::ReflectionError& e) {
            throw VehicleRecipeError(where + ": " + e.what());
        }
        if (m.contains("options")) {
            if (!m.at("options").is_array()) throw VehicleRecipeError(where + ": options must be a list");
            for (auto& o : m.at("options")) {
                // An entry that isn't a string is turned into its JSON text so the error can show
                // it: 5 is refused as unknown option '5'.
                std::string name = o.is_string() ? o.get<std::string>() : o.dump();
                if (std::find(options.begin(), options.end(), name) == options.end())
                    throw VehicleRecipeError(where + ": unknown option '" + name + "'");
                r.options.push_back(name);
            }
        }
        // Taken before the push, the size is the position the recipe is about to get: 0 for the
        // first model.
        book->byPrefab[prefab] = book->recipes.size();
        book->recipes.push_back(std::move(r));
    }
    return book;
}

// The recipes of the current content folder, read once per folder.
const VehicleRecipeBook& CurrentRecipeBook() {
    static std::unique_ptr<VehicleRecipeBook> book;
    std::string path = VehicleRecipes::FilePath();
    // Only a change of path causes a new read, so edits to the same file go unseen while the
    // program runs. A failed read throws before the assignment and leaves the old book in place. A
    // successful one destroys the old book, so pointers and references from Find and Get last only
    // until then.
    if (!book || book->path != path) book = ReadRecipeBook(path);
    return *book;
}

}  // namespace

bool VehicleRecipe::Has(const std::string& option) const {
    return std::find(options.begin(), options.end(), option) != options.end();
}

std::string VehicleRecipes::FilePath() {
    return engine::Paths::Content() + "/vehicles/models.json";
}

const std::vector<std::string>& VehicleRecipes::Kinds() {
    static const std::vector<std::string> kinds = {
        "motorbike", "scooter", "hatchback", "sedan",     "wagon",        "liftback",     "suv",
        "taxi",      "van",     "box_truck", "tipper",    "semi",         "bus",          "limousine",
        "sports_coupe", "armoured_suv", "retro", "patrol"};
    return kinds;
}

// The reader refuses options that aren't in this list, so a new one has to be added here before a
// recipe can carry it.
const std::vector<std::string>& VehicleRecipes::Options() {
    static const std::vector<std::string> options = {"chrome", "rack",   "spoiler",   "windows", "taxi",
                                                     "patrol", "ambulance", "fire", "rescue"};
    return options;
}

const VehicleRecipe* VehicleRecipes::Find(const std::string& prefab) {
    const VehicleRecipeBook& book = CurrentRecipeBook();
    auto it = book.byPrefab.find(prefab);
    return it == book.byPrefab.end() ? nullptr : &book.recipes[it->second];
}

// Goes through Find, so a faulty file throws its own message, and the one below means the file was
// read but lacks the prefab.
const VehicleRecipe& VehicleRecipes::Get(const std::string& prefab) {
    if (const VehicleRecipe* r = Find(prefab)) return *r;
    throw VehicleRecipeError("no car model '" + prefab + "' in " + FilePath());
}

std::vector<std::string> VehicleRecipes::Prefabs() {
    std::vector<std::string> out;
    for (auto& r : CurrentRecipeBook().recipes) out.push_back(r.prefab);
    return out;
}
