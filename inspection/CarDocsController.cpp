// Filling the vehicle's papers.
#include "inspection/CarDocsController.h"

#include <algorithm>

#include "data/DataManager.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/CarFullData.h"
#include "inspection/Hephaestus.h"
#include "inspection/PaperText.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"

namespace {

bool DocsHas(const CarFullData& car, int issue) {
    const auto& all = car.vehicleData.allIssues;
    return std::find(all.begin(), all.end(), issue) != all.end();
}

// Cards differ in which labels they have; an unset one is skipped, so the fill methods can write
// without testing.
void DocsSetText(const engine::Ref<engine::Text>& label, const std::string& value) {
    if (label) label->text = value;
}

// Gives null when the globals or the generator are absent; callers test for it and choose their
// own fallback.
Hephaestus* DocsGenerator() {
    return G::O ? G::O->Hephaestus.Get() : nullptr;
}

// Without a generator the fallback, which callers set to the true plate, is shown.
std::string DocsRandomPlate(const std::string& fallback) {
    Hephaestus* h = DocsGenerator();
    return h ? h->GenRandomPlate() : fallback;
}

// Declared early because DocsRandomOwner compares its draws with the true name.
std::string DocsOwner(const CarFullData& car);

// Another person's "Name Surname": never the driver's own, or the wrong paper would read right.
std::string DocsRandomOwner(const CarFullData& car) {
    Hephaestus* h = DocsGenerator();
    if (!h) return {};
    const std::string truth = DocsOwner(car);
    std::string name;
    // The cap keeps the loop finite: the first differing name ends it, and after 32 matches the
    // last draw is returned.
    for (int attempt = 0; attempt < 32; ++attempt) {
        const Driver other = h->GenRandomDriver(0);
        name = inspection::OneLineName(other.name, other.surname);
        if (name != truth) break;
    }
    return name;
}

std::string DocsOwner(const CarFullData& car) {
    const Driver& person = car.driverData.driverDictData;
    return inspection::OneLineName(person.name, person.surname);
}

// Reads G::O without a test, so the globals and their texts must exist before a card with a model
// name is filled.
std::string DocsModelName(const CarFullData& car) {
    return G::O->L10n->GetText<L10nTypes::cars>(car.vehicleData.carDictID);
}

// Another model's name: a wrong paper must not happen to read right.
std::string DocsRandomModel(Hephaestus& h, const CarFullData& car) {
    const std::string truth = DocsModelName(car);
    std::string name = h.GenRandomCarName();
    // One draw above plus at most 32 repeats, so a generator that keeps giving the same name
    // cannot hang the card.
    for (int attempt = 0; attempt < 32 && name == truth; ++attempt) name = h.GenRandomCarName();
    return name;
}

// A model year other than the car's.
int DocsRandomYear(int truth) {
    // Both ends count, which gives 62 possible years.
    int year = engine::Random::RangeInclusive(1960, 2021);
    for (int attempt = 0; attempt < 32 && year == truth; ++attempt) year = engine::Random::RangeInclusive(1960, 2021);
    return year;
}

// A genuine stamp is left untouched and keeps the texture it already has.
void DocsStamp(const engine::Ref<engine::RawImage>& stamp, const std::string& fake, bool isFake) {
    if (stamp && isFake) stamp->texture = fake;
}

// The day the paper runs out: expired 21..500 days ago with its issue, else valid 20..499 days more.
int DocsValidityDays(bool expired) {
    // The sign carries the meaning: -21 is a day three weeks past, 20 a day still to come.
    return expired ? engine::Random::RangeInclusive(-500, -21) : engine::Random::RangeInclusive(20, 499);
}

}  // namespace

// Called last by each fill method, so it hides fields that have already been written. It only
// switches towards "missing"; nothing here turns the card back.
void CarDocsController::ShowMissingPaper(const CarFullData& car) {
    // The default id 0 marks a card that cannot be missing; otherwise the car must carry that very
    // issue.
    if (missingFineID <= 0 || !DocsHas(car, missingFineID)) return;
    if (missingPlaceholder) missingPlaceholder->SetActive(true);
    for (auto& o : missingObjects)
        if (o) o->SetActive(false);
}

// Issues 4 to 7 falsify the plate, colour, stamp and owner in turn. The VIN, document number, year
// and model are shown as the car has them.
void CarDocsController::setDocData(const CarFullData& car) {
    const VehicleData& v = car.vehicleData;
    DocsSetText(plateNumber, DocsHas(car, 4) ? DocsRandomPlate(v.plateNumber) : v.plateNumber);
    DocsStamp(stampImage, fakeStamp, DocsHas(car, 6));
    DocsSetText(vinNumber, v.vinNumber);
    DocsSetText(docNumber, car.driverData.docNumber);
    DocsSetText(year, std::to_string(v.carYear));
    DocsSetText(ownerName, DocsHas(car, 7) ? DocsRandomOwner(car) : DocsOwner(car));
    DocsSetText(modelName, DocsModelName(car));
    if (carColor) {
        Hephaestus* h = DocsGenerator();
        // The condition groups as (issue 5 and a generator), so without a generator the true
        // colour is shown.
        carColor->color = DocsHas(car, 5) && h ? h->GenRandomColor() : v.colorRGB;
    }
    ShowMissingPaper(car);
}

// Starts from the true values, replaces those that issues 8 to 13 falsify, and only then writes
// the labels.
void CarDocsController::setInsuranceData(const CarFullData& car) {
    const VehicleData& v = car.vehicleData;
    Hephaestus* h = DocsGenerator();
    std::string plate = v.plateNumber, policy = car.driverData.insDocNumber, vin = v.vinNumber;
    std::string model = DocsModelName(car), owner = DocsOwner(car);
    int modelYear = v.carYear;
    // Issue 9 changes two things: the plate here and the policy number below. The plate stands
    // outside the generator test because DocsRandomPlate has its own fallback.
    if (DocsHas(car, 9)) plate = DocsRandomPlate(plate);
    DocsStamp(stampImage, fakeStamp, DocsHas(car, 13));
    // Without a generator these five keep their true values, even when the car has the issue.
    if (h) {
        if (DocsHas(car, 8)) model = DocsRandomModel(*h, car);
        if (DocsHas(car, 9)) policy = h->GenRandomDocNumber();
        if (DocsHas(car, 10)) modelYear = DocsRandomYear(v.carYear);
        if (DocsHas(car, 11)) vin = h->GenRandomVIN();
        if (DocsHas(car, 12)) owner = DocsRandomOwner(car);
    }
    DocsSetText(plateNumber, plate);
    DocsSetText(vinNumber, vin);
    DocsSetText(docNumber, policy);
    // The same number goes to both labels, so the policy never contradicts itself.
    DocsSetText(docNumber2, policy);
    DocsSetText(year, std::to_string(modelYear));
    DocsSetText(modelName, model);
    DocsSetText(ownerName, owner);
    // The date comes from the driver's data and is not drawn here, unlike on the taxi and cargo
    // papers.
    DocsSetText(validDates,
                G::O->L10n->GetText("until") + "\n" + inspection::ShortDate(car.driverData.insuranceValid));
    ShowMissingPaper(car);
}

void CarDocsController::setTaxiDocData(const CarFullData& car) {
    const VehicleData& v = car.vehicleData;
    // The plate is falsified before it is split, so number and region come from the same plate.
    const inspection::SplitPlate split = inspection::Split(DocsHas(car, 59) ? DocsRandomPlate(v.plateNumber) : v.plateNumber);
    DocsSetText(plateNumber, split.main);
    DocsSetText(plateRegion, split.region);
    // The day is drawn on each call, so filling the card again would show another date. Issue 57
    // makes it a past one.
    DocsSetText(validDates, G::O->L10n->GetText("until") + " <color=#CF3A14>" +
                                inspection::ShortDate(DocsValidityDays(DocsHas(car, 57))) + "</color>");
    const Driver& person = car.driverData.driverDictData;
    // Both faces belong to the driver's own record; issue 58 picks the other one, and no generator
    // is needed.
    if (driverPhoto) driverPhoto->texture = DocsHas(car, 58) ? person.photoRandom : person.photo;
    DocsSetText(ownerName, DocsHas(car, 65) ? DocsRandomOwner(car) : DocsOwner(car));
    ShowMissingPaper(car);
}

// Issues 61 to 64 falsify the date, plate, owner and stamp in turn; the cargo name is never tied
// to an issue.
void CarDocsController::setCargoDocData(const CarFullData& car) {
    const VehicleData& v = car.vehicleData;
    DocsSetText(cargoText, G::O->L10n->GetText<L10nTypes::cargo_name>());
    DocsSetText(plateNumber, DocsHas(car, 62) ? DocsRandomPlate(v.plateNumber) : v.plateNumber);
    DocsSetText(validDates, inspection::ShortDate(DocsValidityDays(DocsHas(car, 61))) + "</color>");
    DocsStamp(stampImage, fakeStamp, DocsHas(car, 64));
    DocsSetText(ownerName, DocsHas(car, 63) ? DocsRandomOwner(car) : DocsOwner(car));
    ShowMissingPaper(car);
}

// Only stores the reading; the label stays as it was until UpdateAlcoValue runs, so this must come
// first.
void CarDocsController::SetAlcoData(const CarFullData& car) {
    alcoValueToSet = car.driverData.alcoValue;
}

void CarDocsController::UpdateAlcoValue() {
    DocsSetText(alcoValueText, alcoValueToSet);
    // The label is written before the stop window is told that alcohol was checked; with no window
    // set, only the label changes.
    if (popupParent) ui::CallOn(popupParent.Get(), "dataCheck", {Hephaestus::kAlcohol});
}

void CarDocsController::SetDocFocus() {
    transform()->SetAsLastSibling();
}

// Besides the fields, two methods are registered as operations, which makes them callable by name.
RW_COMPONENT(CarDocsController) {
    r.Base<MegaBehavior>()
        .Field("plateNumber", &CarDocsController::plateNumber)
        .Field("plateRegion", &CarDocsController::plateRegion)
        .Field("modelName", &CarDocsController::modelName)
        .Field("vinNumber", &CarDocsController::vinNumber)
        .Field("year", &CarDocsController::year)
        .Field("ownerName", &CarDocsController::ownerName)
        .Field("docNumber", &CarDocsController::docNumber)
        .Field("docNumber2", &CarDocsController::docNumber2)
        .Field("validDates", &CarDocsController::validDates)
        .Field("alcoValueText", &CarDocsController::alcoValueText)
        .Field("cargoText", &CarDocsController::cargoText)
        .Field("stampImage", &CarDocsController::stampImage)
        .Field("carColor", &CarDocsController::carColor)
        .Field("driverPhoto", &CarDocsController::driverPhoto)
        .Field("fakeStamp", &CarDocsController::fakeStamp)
        .Field("popupParent", &CarDocsController::popupParent)
        .Field("missingObjects", &CarDocsController::missingObjects)
        .Field("missingPlaceholder", &CarDocsController::missingPlaceholder)
        .Field("missingFineID", &CarDocsController::missingFineID)
        .Field("alcoValueToSet", &CarDocsController::alcoValueToSet)
        .Operation("UpdateAlcoValue", &CarDocsController::UpdateAlcoValue)
        .Operation("SetDocFocus", &CarDocsController::SetDocFocus);
}
