// The model of a car: at Awake it builds the low-poly body of its recipe (`model`, a prefab name
// of the car tables) as children, sizes the object's BoxCollider to the body and paints the
// body in `color`. The object's origin is on the ground under the body's centre; the car faces +z.
//
// Children the game uses by name:
//   "HeadLights", "TailLights" (brake lights too), "IndicatorLeft", "IndicatorRight"
//       lamps whose MeshRenderers' emission the game switches (or use the Set... calls below);
//   "SignAnchor"  an empty object above the roof where the violation sign sits;
//   "LightBarRed", "LightBarBlue", "RadarDevice"   on patrol cars only: the light bar's two
//       lamps, each with a point Light, and the radar on the roof.
// The rest of the model lies under "Body"; its parts named "Paint..." take the body colour.
#pragma once

#include <string>

#include "platform/object.h"
#include "traffic/vehicles/VehicleRecipe.h"

class CarModel : public engine::Behaviour {
public:
    // The prefab whose recipe is built; setting an unknown one is an error naming it. Set on a
    // live component (one added by code), it builds the model at once.
    const std::string& model() const { return model_; }
    void SetModel(const std::string& prefab);
    // The body colour: the recipe's until set. Setting it repaints a built model.
    engine::Color color() const;
    void SetColor(engine::Color c);
    // A `car_colors` code ("C0282D" or "#C0282D"); a malformed code is an error.
    void SetColorCode(const std::string& code);

    void Awake() override;
    // Builds the model anew (a copy of a live car rebuilds its own parts, keeping SignAnchor's).
    void Build();
    bool built() const { return built_; }

    const VehicleRecipe* recipe() const;
    // The body's size as (width, height, length), the collider's size.
    engine::Vec3 bodySize() const;
    int partCount() const;
    int triangleCount() const;

    // Lamps. Head lamps light the lens, the beam and one point light; tail lamps glow at
    // night; brake lamps glow brighter; indicators are lit or not (blinking is the caller's).
    void SetHeadLights(bool on);
    void SetTailLights(bool on);
    void SetBrakeLights(bool on);
    void SetIndicators(bool left, bool right);
    // The light bar's lamps (patrol cars; nothing on others).
    void SetLightBar(bool red, bool blue);
    bool headLightsOn() const { return headOn_; }

private:
    void ClearModel();
    void Paint();
    void ApplyTail();
    std::string model_;
    engine::Color color_;
    bool colorSet_ = false;
    bool built_ = false;
    bool headOn_ = false, tailOn_ = false, brakeOn_ = false;
};
