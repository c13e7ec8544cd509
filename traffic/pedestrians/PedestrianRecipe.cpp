// The silhouettes and the people's palette.
#include "traffic/pedestrians/PedestrianRecipe.h"

#include "traffic/vehicles/ModelParts.h"

namespace PedestrianRecipes {

// Built on the first call and kept until the program ends, so the pointers Find hands out stay
// valid.
const std::vector<PedestrianRecipe>& All() {
    // Values follow the struct's field order: silhouette, height, headScale, stoopDegrees, cane,
    // deliveryBag, outfits. A child's body scale is 1.2 / 1.8 = 0.67 and its head 0.67 * 1.25 =
    // 0.83 of an adult's.
    static const std::vector<PedestrianRecipe> recipes{
        {"adult", 1.8f, 1.0f, 0, false, false, {"coat", "skirt", "backpack", "jogger", "briefcase", "hood"}},
        {"child", 1.2f, 1.25f, 0, false, false, {"backpack", "hood", "jogger"}},
        {"elderly", 1.7f, 1.0f, 16, true, false, {"coat", "skirt"}},
        {"courier", 1.8f, 1.0f, 0, false, true, {"cap"}},
    };
    return recipes;
}

// The match is exact and case-sensitive. "adult" must stay in the table, because
// PedestrianModel::Build falls back to it and uses the result unchecked.
const PedestrianRecipe* Find(const std::string& silhouette) {
    for (const PedestrianRecipe& r : All())
        if (r.silhouette == silhouette) return &r;
    return nullptr;
}

const std::vector<engine::Color>& Clothes() {
    static const std::vector<engine::Color> colours{HexColor("#C9463F"), HexColor("#2E4A7A"), HexColor("#D8C3A0"),
                                                    HexColor("#3F7A55"), HexColor("#E7803A")};
    return colours;
}

const std::vector<engine::Color>& Skins() {
    static const std::vector<engine::Color> colours{HexColor("#F1D3BC"), HexColor("#E2B48F"), HexColor("#C98E63"),
                                                    HexColor("#A8704A"), HexColor("#7E4E33"), HexColor("#5A3825")};
    return colours;
}

const std::vector<engine::Color>& Hair() {
    // PedestrianModel::Build picks among indices 0 to 3, so at least four colours must stay here.
    static const std::vector<engine::Color> colours{HexColor("#1F1A17"), HexColor("#6B4A2B"), HexColor("#A8763E"),
                                                    HexColor("#D9B56A"), HexColor("#B8B4AE")};
    return colours;
}

}  // namespace PedestrianRecipes
