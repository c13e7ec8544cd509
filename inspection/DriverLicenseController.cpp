// Filling the licence, permit and database cards.
#include "inspection/DriverLicenseController.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/CarFullData.h"
#include "inspection/Hephaestus.h"
#include "inspection/PaperText.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

namespace {

// Plain membership test on the hidden-issue list, so neither order nor duplicates matter. An empty
// list means that no field on the cards is falsified.
bool LicenceHas(const CarFullData& car, int issue) {
    const auto& all = car.vehicleData.allIssues;
    return std::find(all.begin(), all.end(), issue) != all.end();
}

// One class serves the licence, the permit and the database screen, so a card may lack some of
// these labels. An unset label is skipped.
void LicenceSetText(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (label) label->text = value;
}

std::string LicenceL10n(const std::string& key) {
    return G::O->L10n->GetText(key);
}

}  // namespace

// Fills the licence card. Of the fields here, only the sex can be falsified; the rest print the
// values held in the driver data.
void DriverLicenseController::setDriverData(const CarFullData& car) {
    const Driver& person = car.driverData.driverDictData;
    LicenceSetText(driverName, inspection::TwoLineName(person.name, person.surname));

    // Issue 1: the licence states the other sex.
    const bool male = (person.sex == 1) != LicenceHas(car, 1);
    // The value sits in rich-text colour tags, DD5533 on a foreign licence and 023875 on a
    // domestic one. Issue 1 flips the comparison above: a man (sex 1) gives true != true, so the
    // card says female.
    LicenceSetText(driverGender, LicenceL10n("sex") + ": <color=#" + std::string(isForeign ? "DD5533" : "023875") + ">" +
                                     LicenceL10n(male ? "male" : "female") + ".</color>");
    // licenseValid is a day offset from today, so an expired licence arrives here as a negative
    // number and prints a past date.
    LicenceSetText(licenseValid, "<color=#000000>" + LicenceL10n("until") + ":</color> " +
                                     inspection::ShortDate(car.driverData.licenseValid));
    LicenceSetText(licenseNumber, car.driverData.licenseNumber);
    // Marks are only switched on here, so they must start hidden and the card must be filled once.
    // An index outside the list or an unset mark is skipped.
    for (int index : car.driverData.licenseCategories)
        if (index >= 0 && index < static_cast<int>(licenseCategories.size()) && licenseCategories[index])
            licenseCategories[index]->SetActive(true);
    if (driverPhoto) driverPhoto->texture = person.photo;
}

// Fills the entry permit. The stamp, plate, missing permit and date each depend on an issue of
// their own, so several of them can apply to the same card.
void DriverLicenseController::setPermissionData(const CarFullData& car) {
    const bool denied = LicenceHas(car, Hephaestus::kPermitDenied);
    const engine::Color stampColour = denied ? stampDenied : stampAllowed;
    if (stampText) {
        stampText->text = LicenceL10n(denied ? "denied" : "allowed");
        stampText->color = stampColour;
    }
    if (stampIcon) {
        // These are the UTF-8 bytes of U+F00D and U+F00C, private-use code points, so the label
        // needs an icon font that has them.
        stampIcon->text = denied ? "\xEF\x80\x8D" : "\xEF\x80\x8C";  // fa-times, fa-check
        stampIcon->color = stampColour;
    }
    if (stampImage) {
        stampImage->sprite = denied ? stampDeniedSprite : stampAllowedSprite;
        stampImage->color = stampColour;
    }

    const std::string& plate = car.vehicleData.plateNumber;
    inspection::SplitPlate split = inspection::Split(plate);
    // Without the generator the permit keeps the car's real plate, even when the plate issue is
    // set.
    if (LicenceHas(car, Hephaestus::kPermitPlate) && G::O->Hephaestus) {
        Hephaestus& h = *G::O->Hephaestus;
        // Separate initializers fix the order of the four random draws. Calls placed straight in
        // the argument list below would run in an unspecified order.
        const std::string a = h.GenRandomPlate(), b = h.GenRandomPlate(), c = h.GenRandomPlate(), d = h.GenRandomPlate();
        split = inspection::SplitFromParts(a, b, c, d);
    }
    LicenceSetText(plateNumber, split.main);
    LicenceSetText(plateRegion, split.region);

    LicenceSetText(countryText, G::O->L10n->GetText<L10nTypes::Countries>());

    // The two lists are opposites: one shows while a permit exists, the other while it is missing.
    // Both are set in either case, so their state in the scene does not matter.
    const bool noPermit = LicenceHas(car, Hephaestus::kNoPermit);
    for (auto& o : noPermissionOff)
        if (o) o->SetActive(!noPermit);
    for (auto& o : noPermissionOn)
        if (o) o->SetActive(noPermit);
    // The sprite changes only when the permit is missing; otherwise the card keeps the one it
    // already has.
    if (noPermit)
        if (auto* own = GetComponent<engine::Image>()) own->sprite = noPermissionSprite;

    // Both ranges lie in the past: 2 to 30 days ago for a good permit, 61 to 300 for a bad date.
    // The gap from 31 to 60 keeps the two cases apart.
    const int days = LicenceHas(car, Hephaestus::kPermitDate) ? engine::Random::RangeInclusive(-300, -61)
                                                              : engine::Random::RangeInclusive(-30, -2);
    LicenceSetText(permitDate, inspection::ShortDate(days));
}

// Starts from the true values, replaces those named by issues 15 to 19, writes the labels, then
// resets the loading sequence. Calling it again restarts the delay and the progress from zero.
void DriverLicenseController::setPDAData(const CarFullData& car) {
    const Driver& person = car.driverData.driverDictData;
    std::string name = inspection::TwoLineName(person.name, person.surname);
    std::string number = car.driverData.licenseNumber;
    std::string photo = person.pdaPhoto;
    std::string plate = car.vehicleData.plateNumber;
    engine::Color colour = car.vehicleData.colorRGB;
    if (G::O->Hephaestus) {
        Hephaestus& h = *G::O->Hephaestus;
        if (LicenceHas(car, 15)) {
            // Another person's name, never by chance the driver's own.
            const std::string truth = name;
            // First name and surname come from two separate draws, so the pair is usually a mix of
            // two people. The limit of 32 stops the loop if the generator keeps repeating the
            // driver's name.
            for (int attempt = 0; attempt < 32 && name == truth; ++attempt) {
                const Driver first = h.GenRandomDriver(0);
                const Driver second = h.GenRandomDriver(0);
                name = inspection::TwoLineName(first.name, second.surname);
            }
        }
        if (LicenceHas(car, 16)) number = h.GenRandomDocNumber();
        // This face was picked together with the driver, so no random draw is made here.
        if (LicenceHas(car, 17)) photo = person.pdaPhotoRandom;
        if (LicenceHas(car, 18)) plate = h.GenRandomPlate();
        if (LicenceHas(car, 19)) colour = h.GenRandomColor();
    }
    LicenceSetText(driverName, name);
    LicenceSetText(licenseNumber, number);
    LicenceSetText(plateNumber, plate);
    LicenceSetText(unpaidFines, std::to_string(car.driverData.unpaidFines));
    if (driverPhoto) driverPhoto->texture = photo;
    if (carColor) carColor->color = colour;

    // Everything is reset before ShowPdaProgress, so the card shows 0% and hides the record at
    // once. Clearing isPDA also stops a run that was still in progress.
    pdaLoadTimeCurrent = 0;
    pdaPercValue = 0;
    isPDA = false;
    ShowPdaProgress();
    // The card may be on a page that is not shown yet, so the start is kept as a time rather
    // than a timed call on the card.
    pdaStartsAt_ = engine::Time::time + kPdaStartDelay;
    if (wanterRibbon) wanterRibbon->SetActive(LicenceHas(car, Hephaestus::kWantedPerson));
}

// Clearing the start time matters: left in place, it would make Update set isPDA again every frame
// after loading had ended. Calling this early skips the rest of the delay.
void DriverLicenseController::StartPDA() {
    isPDA = true;
    pdaStartsAt_ = -1;
}

// Cards without a pdaLoading label stop at the second check, so licences and permits do no loading
// work.
void DriverLicenseController::Update() {
    if (pdaStartsAt_ >= 0 && engine::Time::time >= pdaStartsAt_) StartPDA();
    if (!isPDA || !pdaLoading) return;
    pdaLoadTimeCurrent += engine::Time::deltaTime;
    // Truncated to whole percent: with the default 5 seconds, 2.5 seconds give 50. The record
    // appears at 100, and the run ends when the value first passes 100 and is cut back.
    pdaPercValue = static_cast<int>(pdaLoadTimeCurrent / pdaLoadTime * 100.0f);
    if (pdaPercValue > 100) {
        pdaPercValue = 100;
        isPDA = false;
    }
    ShowPdaProgress();
}

// The record and the loading view switch at the same threshold, so exactly one of them is active.
void DriverLicenseController::ShowPdaProgress() {
    if (pdaLoading) pdaLoading->text = std::to_string(pdaPercValue) + "%";
    if (pdaLoadingBar) pdaLoadingBar->fillAmount = static_cast<float>(pdaPercValue) / 100.0f;
    if (pdaRecord) pdaRecord->SetActive(pdaPercValue >= 100);
    if (pdaLoadingBlock) pdaLoadingBlock->SetActive(pdaPercValue < 100);
}

// Fields are registered under string names, so renaming a member does not rename its entry. The
// private start time is not registered.
RW_COMPONENT(DriverLicenseController) {
    r.Base<MegaBehavior>()
        .Field("driverName", &DriverLicenseController::driverName)
        .Field("driverGender", &DriverLicenseController::driverGender)
        .Field("licenseValid", &DriverLicenseController::licenseValid)
        .Field("licenseNumber", &DriverLicenseController::licenseNumber)
        .Field("plateNumber", &DriverLicenseController::plateNumber)
        .Field("unpaidFines", &DriverLicenseController::unpaidFines)
        .Field("pdaLoading", &DriverLicenseController::pdaLoading)
        .Field("stampText", &DriverLicenseController::stampText)
        .Field("plateRegion", &DriverLicenseController::plateRegion)
        .Field("countryText", &DriverLicenseController::countryText)
        .Field("permitDate", &DriverLicenseController::permitDate)
        .Field("licenseCategories", &DriverLicenseController::licenseCategories)
        .Field("driverPhoto", &DriverLicenseController::driverPhoto)
        .Field("carColor", &DriverLicenseController::carColor)
        .Field("stampImage", &DriverLicenseController::stampImage)
        .Field("wanterRibbon", &DriverLicenseController::wanterRibbon)
        .Field("stampAllowed", &DriverLicenseController::stampAllowed)
        .Field("stampDenied", &DriverLicenseController::stampDenied)
        .Field("stampAllowedSprite", &DriverLicenseController::stampAllowedSprite)
        .Field("stampDeniedSprite", &DriverLicenseController::stampDeniedSprite)
        .Field("noPermissionSprite", &DriverLicenseController::noPermissionSprite)
        .Field("stampIcon", &DriverLicenseController::stampIcon)
        .Field("noPermissionOn", &DriverLicenseController::noPermissionOn)
        .Field("noPermissionOff", &DriverLicenseController::noPermissionOff)
        .Field("isForeign", &DriverLicenseController::isForeign)
        .Field("pdaLoadTime", &DriverLicenseController::pdaLoadTime)
        .Field("pdaLoadTimeCurrent", &DriverLicenseController::pdaLoadTimeCurrent)
        .Field("pdaPercValue", &DriverLicenseController::pdaPercValue)
        .Field("isPDA", &DriverLicenseController::isPDA)
        .Field("pdaLoadingBar", &DriverLicenseController::pdaLoadingBar)
        .Field("pdaRecord", &DriverLicenseController::pdaRecord)
        .Field("pdaLoadingBlock", &DriverLicenseController::pdaLoadingBlock)
        .Operation("StartPDA", &DriverLicenseController::StartPDA);
}
