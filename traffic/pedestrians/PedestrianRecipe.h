// The recipes of the pedestrians' low-poly people: one per silhouette (adult, child, elderly
// with a stick, courier with a bag) with its height, head size, stoop and the outfits it may
// wear; and the palette their clothes, skin and hair are drawn from.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"

struct PedestrianRecipe {
    std::string silhouette;
    float height = 1.8f;     // standing, in world units
    float headScale = 1;     // the head relative to an adult's at this height
    float stoopDegrees = 0;  // the upper body leans forward this much
    bool cane = false;       // walks with a stick in the right hand
    bool deliveryBag = false;
    std::vector<std::string> outfits;  // "coat", "skirt", "backpack", "jogger", "briefcase", "hood", "cap"
};

namespace PedestrianRecipes {

const std::vector<PedestrianRecipe>& All();
// The recipe of a silhouette; null for an unknown one.
const PedestrianRecipe* Find(const std::string& silhouette);

const std::vector<engine::Color>& Clothes();
const std::vector<engine::Color>& Skins();
const std::vector<engine::Color>& Hair();

}  // namespace PedestrianRecipes
