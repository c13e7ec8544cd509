// One builder per vehicle kind makes a recipe's model as children of the car: the body under
// "Body" and the lamps, anchors and patrol fittings the game finds by name. The fittings every
// kind shares (wheels, lamps, bumpers, roof options) are made by the helpers declared here.
#pragma once

#include <initializer_list>
#include <string>

#include "platform/object.h"
#include "traffic/vehicles/ModelParts.h"
#include "traffic/vehicles/VehicleRecipe.h"

// What a builder works on, and the places it leaves for the shared fittings.
struct VehicleBuild {
    VehicleBuild(const VehicleRecipe& r, engine::Transform* carRoot, engine::Transform* bodyGroup)
        : recipe(r), car(carRoot), body(bodyGroup), parts(bodyGroup), top(carRoot),
          L(r.length), W(r.width), H(r.height), D(r.wheel) {}
    const VehicleRecipe& recipe;
    engine::Transform* car;   // the car's root
    engine::Transform* body;  // "Body"
    ModelParts parts;         // parts under "Body"
    ModelParts top;           // children of the car itself
    float L, W, H, D;         // length, width, height, wheel diameter

    // Set by the builder: the roof (its top, centre along z, length and width) where signs,
    // light bars and racks go, and the belt line along the sides where stripes run.
    float roofY = 0, roofZ = 0, roofLength = 1, roofWidth = 1;
    float beltY = 0, beltZ = 0, beltLength = 1;

    engine::Color paint() const { return recipe.color; }
    bool heavy() const { return L > 6.0f; }
};

// Builds `recipe`'s model under `car` (whose old model parts are already gone).
void BuildVehicle(const VehicleRecipe& recipe, engine::Transform* car);

// ---- Shared fittings ----------------------------------------------------------------------

// A pair of wheels on each axle (z positions), `width` wide, standing on the ground, and a hub
// through each axle.
void AddWheels(VehicleBuild& b, std::initializer_list<float> axles, float width);
// Where the lamps go: heights of head and tail lamps, the front and rear faces.
struct LampSpots {
    float headY = 0, tailY = 0, frontZ = 0, rearZ = 0;
    float indicatorY = -1;  // below 0: beside the lamps
    float inset = 0.33f;    // lamp centres at x = ±(W/2 - inset)
    float lampWidth = 0.4f, headHeight = 0.16f, tailHeight = 0.14f, indicatorSize = 0.12f;
};
// "HeadLights" (with the beam and point light of night driving), "TailLights",
// "IndicatorLeft" and "IndicatorRight".
void AddLamps(VehicleBuild& b, const LampSpots& at);
// Bumpers across the front and rear faces (chrome with the option) with number plates.
void AddBumpers(VehicleBuild& b, float y, float height, float frontZ, float rearZ);
// The sign anchor above the roof, kept if the car already has one.
void PlaceSignAnchor(VehicleBuild& b, float y);
// The options of the recipe that sit on the roof and the sides (taxi sign, patrol kit, roof
// rack, spoiler, service liveries, window bands), at the places the builder set.
void AddOptions(VehicleBuild& b);
// A band along both sides at the belt line (stripes, checker, window bands).
engine::MeshRenderer* AddSideBand(VehicleBuild& b, const std::string& name, float y, float height,
                                  engine::Color color, float lengthScale = 1.0f);
