// The builder of each vehicle kind, and building a recipe's model with it.
#include "traffic/vehicles/VehicleBuilders.h"

#include <map>

#include "traffic/vehicles/HeavyVehicleBuilders.h"
#include "traffic/vehicles/PassengerCarBuilders.h"
#include "traffic/vehicles/TwoWheelerBuilders.h"

namespace {

using VehicleKindBuilder = void (*)(VehicleBuild&);

// The table is made on the first call and shared by later ones. Its keys have to match
// VehicleRecipes::Kinds(), the list recipes are checked against when read: a kind added only there
// would pass the reading and then throw in BuildVehicle.
const std::map<std::string, VehicleKindBuilder>& KindBuilders() {
    static const std::map<std::string, VehicleKindBuilder> builders = {
        {"motorbike", BuildMotorbike},   {"scooter", BuildScooter},
        {"hatchback", BuildHatchback},   {"sedan", BuildSedan},
        {"wagon", BuildWagon},           {"liftback", BuildLiftback},
        {"suv", BuildSuv},               {"taxi", BuildTaxi},
        {"van", BuildVan},               {"box_truck", BuildBoxTruck},
        {"tipper", BuildTipper},         {"semi", BuildSemi},
        {"bus", BuildBus},               {"limousine", BuildLimousine},
        {"sports_coupe", BuildSportsCoupe}, {"armoured_suv", BuildArmouredSuv},
        {"retro", BuildRetroCar},        {"patrol", BuildPatrolCar}};
    return builders;
}

}  // namespace

void BuildVehicle(const VehicleRecipe& recipe, engine::Transform* car) {
    auto it = KindBuilders().find(recipe.kind);
    // Thrown before "Body" is made, so an unknown kind adds nothing to the car.
    if (it == KindBuilders().end()) throw VehicleRecipeError("no builder for the vehicle kind '" + recipe.kind + "'");
    ModelParts root(car);
    engine::GameObject* body = root.Group("Body", {});
    // "Body" has to exist by now, since the build's `parts` hang from its transform. The build
    // keeps a reference to the recipe, not a copy.
    VehicleBuild b(recipe, car, body->transform());
    it->second(b);
}
