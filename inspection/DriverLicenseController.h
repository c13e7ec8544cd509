// The driver's cards of the stop window: the domestic or foreign driving licence, the foreign
// driver's entry permit and the police database screen, filled once from the generated car,
// with the generator's wrong data in the fields that the car's hidden issues falsify.
#pragma once

#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"
#include "platform/math.h"

struct CarFullData;

namespace engine {
class Text;
class Image;
class RawImage;
}  // namespace engine

class DriverLicenseController : public MegaBehavior {
public:
    engine::Ref<engine::Text> driverName, driverGender, licenseValid, licenseNumber, plateNumber, unpaidFines,
        pdaLoading, stampText, plateRegion, countryText, permitDate;
    std::vector<engine::Ref<engine::GameObject>> licenseCategories;  // A, B, C, D
    engine::Ref<engine::RawImage> driverPhoto;                       // shows a face texture
    engine::Ref<engine::Image> carColor, stampImage;
    engine::Ref<engine::GameObject> wanterRibbon;
    engine::Color stampAllowed{0.165f, 0.502f, 0.482f, 1};  // #2A807B
    engine::Color stampDenied{0.761f, 0.231f, 0.196f, 1};   // #C23B32
    std::string stampAllowedSprite, stampDeniedSprite, noPermissionSprite;
    // The permit's stamp glyph: a tick when allowed, a cross when denied.
    engine::Ref<engine::Text> stampIcon;
    std::vector<engine::Ref<engine::GameObject>> noPermissionOn, noPermissionOff;
    bool isForeign = false;
    float pdaLoadTime = 5;
    float pdaLoadTimeCurrent = 0;
    int pdaPercValue = 0;
    bool isPDA = false;
    // The database's loading bar (an image filled with the percentage); optional.
    engine::Ref<engine::Image> pdaLoadingBar;
    // Shown once the database has loaded (the record), and the loading view it replaces; optional.
    engine::Ref<engine::GameObject> pdaRecord, pdaLoadingBlock;

    void setDriverData(const CarFullData& car);
    void setPermissionData(const CarFullData& car);
    void setPDAData(const CarFullData& car);
    void StartPDA();
    void Update() override;

    // Seconds from filling the database screen to the start of its loading.
    static constexpr float kPdaStartDelay = 4.0f;

private:
    void ShowPdaProgress();
    double pdaStartsAt_ = -1;  // game time at which the loading starts; < 0 none pending
};
