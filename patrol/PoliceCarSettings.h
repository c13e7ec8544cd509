// The garage module of the profile screen: a patrol car with its four performance values (top
// speed, chase distance, radar and camera interval), its flag, name and level requirement. It
// switches between the player's special car and the patrol car of the player's level.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class PoliceCarSettings : public engine::Behaviour {
public:
    int currentCarID = 1;
    engine::Ref<engine::Image> carImage, flagImage, windowBackground;
    engine::Ref<engine::GameObject> checkImage;
    engine::Ref<engine::Text> carName, speedValue, overtakeValue, radarValue, cameraValue, levelReqValue;
    std::vector<std::string> flagsArray;  // flag sprites named by country code
    engine::Ref<engine::GameObject> upgradeCarBlock, premiumCarStars, premiumGlowObject, premiumBadge;
    std::string premiumWindowSprite, commonWindowSprite;

    // The four values of a car as the module shows them.
    struct CarValues {
        int speed = 0, overtake = 0, radar = 1, camera = 1;
    };

    void Start() override;
    void RenderCar();
    void UpdateBlock() { RenderCar(); }
    void PrevCar();
    void NextCar();

    // The values of dictionary car `carID` with the player's progress row for it.
    static CarValues ValuesOf(int carID);
    static constexpr int kSpecialCar = 10;
};
