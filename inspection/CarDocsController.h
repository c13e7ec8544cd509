// The vehicle's papers in the stop window: the registration document, the insurance policy,
// the taxi licence, the cargo documents and the breath tester. Each card is filled once from
// the generated car; a field that a hidden issue falsifies shows data drawn anew by the
// generator, and a missing paper shows its placeholder instead.
#pragma once

#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"

struct CarFullData;

namespace engine {
class Text;
class Image;
class RawImage;
}  // namespace engine

class CarDocsController : public MegaBehavior {
public:
    engine::Ref<engine::Text> plateNumber, plateRegion, modelName, vinNumber, year, ownerName, docNumber, docNumber2,
        validDates, alcoValueText, cargoText;
    engine::Ref<engine::RawImage> stampImage;  // the stamp picture (a named texture)
    engine::Ref<engine::Image> carColor;
    engine::Ref<engine::RawImage> driverPhoto;  // a face texture
    std::string fakeStamp;                      // the texture a fake stamp shows
    engine::Ref<engine::GameObject> popupParent;  // the stop window (breath tester)
    std::vector<engine::Ref<engine::GameObject>> missingObjects;
    engine::Ref<engine::GameObject> missingPlaceholder;
    int missingFineID = 0;
    std::string alcoValueToSet;

    void setDocData(const CarFullData& car);
    void setInsuranceData(const CarFullData& car);
    void setTaxiDocData(const CarFullData& car);
    void setCargoDocData(const CarFullData& car);
    void SetAlcoData(const CarFullData& car);
    // Called by the breath tester's animation when the reading is shown.
    void UpdateAlcoValue();
    // Brings the card to the front of its siblings.
    void SetDocFocus();

private:
    void ShowMissingPaper(const CarFullData& car);
};
