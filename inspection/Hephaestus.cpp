// The generator of stopped cars: plates, VINs, document numbers, people with their faces, and
// the hidden issues of a car, all drawn from the global random source.
#include "inspection/Hephaestus.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "inspection/FacePainter.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/sprite_sheet.h"

namespace {

using engine::Random;

// A chance roll of the generator: 0..99.
int Roll() {
    return Random::RangeInclusive(0, 99);
}

template <class T>
const T& Pick(const std::vector<T>& items) {
    return items[static_cast<size_t>(Random::Range(0, static_cast<int>(items.size())))];
}

bool Contains(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

void Remove(std::vector<int>& list, std::initializer_list<int> ids) {
    std::erase_if(list, [&](int id) { return std::find(ids.begin(), ids.end(), id) != ids.end(); });
}

// A missing document and the details of it, which cannot be checked without the document.
struct DocumentDetails {
    int missing;
    std::vector<int> details;
};
const std::vector<DocumentDetails>& MissingDocuments() {
    static const std::vector<DocumentDetails> documents = {
        {Hephaestus::kNoTaxiLicence, {57, 58, 59, 65}},
        {Hephaestus::kNoCargoDocuments, {61, 62, 63, 64}},
    };
    return documents;
}
// The ids that may not share a car with `id` because one of them is a missing document and the
// other a detail of that document.
std::vector<int> ExcludedBy(int id) {
    std::vector<int> out;
    for (const auto& document : MissingDocuments()) {
        if (id == document.missing) out.insert(out.end(), document.details.begin(), document.details.end());
        if (Contains(document.details, id)) out.push_back(document.missing);
    }
    return out;
}

// The placeholder of a face until the art provides it: a tone of the skin palette chosen by the
// image name, so that a face keeps its look from run to run.
engine::Sprite PlaceholderFace(const std::string& spriteName, engine::Vec2 size) {
    static const engine::Color kTones[] = {{0.96f, 0.80f, 0.69f}, {0.91f, 0.72f, 0.57f},
                                           {0.82f, 0.62f, 0.47f}, {0.69f, 0.50f, 0.36f},
                                           {0.55f, 0.38f, 0.26f}, {0.98f, 0.87f, 0.78f}};
    uint32_t hash = 2166136261u;  // FNV-1a
    for (unsigned char c : Hephaestus::ImageName(spriteName)) hash = (hash ^ c) * 16777619u;
    return {spriteName, size, kTones[hash % std::size(kTones)]};
}

void IndexFaces(const std::vector<std::string>& sprites, engine::Vec2 placeholderSize,
                inspection::FacePainter::Style style,
                const std::map<std::string, inspection::FaceFeatures>& faces,
                std::map<std::string, std::string>& index) {
    index.clear();
    for (const std::string& sprite : sprites) {
        if (!engine::SpriteSheet::Find(sprite))
            engine::SpriteSheet::Add(PlaceholderFace(sprite, placeholderSize));
        // The picture itself: a face painted from the image name, under the sprite's name.
        const auto face = faces.find(Hephaestus::ImageName(sprite));
        if (face != faces.end()) inspection::FacePainter::Provide(sprite, face->second, style);
        index.emplace(Hephaestus::ImageName(sprite), sprite);  // the first sprite of a name wins
    }
}

}  // namespace

// The tester cuts the reading to hundredths rather than rounding it: a sober driver's 0.045 to
// 0.05 would otherwise read "0.05", the lowest drunk reading. Sober readings stay at 0.04 or
// below, drunk ones at 0.05 or above, whatever the float's last bits.
std::string Hephaestus::BreathReading(float value, bool drunk) {
    int hundredths = static_cast<int>(std::floor(static_cast<double>(value) * 100 + 1e-6));
    hundredths = drunk ? std::clamp(hundredths, 5, 50) : std::clamp(hundredths, 0, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%d.%02d", hundredths / 100, hundredths % 100);
    return text;
}

void Hephaestus::Start() {
    BuildIndexes();
}

void Hephaestus::BuildIndexes() {
    // One face per portrait for both styles, each visibly another person than the ones before.
    std::vector<std::string> portraits;
    for (const auto* list : {&faceSprites, &pdaSprites})
        for (const std::string& sprite : *list) portraits.push_back(ImageName(sprite));
    const auto faces = inspection::FacePainter::DistinctFaces(portraits);
    IndexFaces(faceSprites, {180, 240}, inspection::FacePainter::Style::Document, faces, facesDictionary);
    IndexFaces(pdaSprites, {180, 240}, inspection::FacePainter::Style::Database, faces, facesPdaDictionary);
    fineChances.clear();
    for (const auto& fine : G::O->Dictionary->GetTableData<DictTypes::fines>())
        fineChances.emplace(fine->id, fine->chance);
    indexed_ = true;
}

void Hephaestus::EnsureIndexes() {
    if (!indexed_) BuildIndexes();
}

std::string Hephaestus::ImageName(const std::string& spriteName) {
    size_t slash = spriteName.rfind('/');
    return slash == std::string::npos ? spriteName : spriteName.substr(slash + 1);
}

std::vector<std::string> Hephaestus::Characters(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size();) {
        size_t length = 1;
        while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80)
            ++length;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::string Hephaestus::Face(const std::map<std::string, std::string>& index, const std::string& name) {
    auto it = index.find(name);
    return it == index.end() ? std::string() : it->second;
}

std::string Hephaestus::GetDriverPhotoSprite(const std::string& imageName) {
    EnsureIndexes();
    return Face(facesDictionary, imageName);
}

std::string Hephaestus::GenRandomPlate() {
    const std::vector<std::string> letters = Characters(validPlateLetters);
    std::string plate = Pick(letters);
    plate += std::to_string(Random::RangeInclusive(111, 999));
    plate += Pick(letters);
    plate += Pick(letters);
    plate += Pick(regionsArray);
    return plate;
}

std::string Hephaestus::GenRandomVIN() {
    const std::vector<std::string> letters = Characters(validVinLetters);
    std::string vin = Pick(letters);
    vin += Pick(letters);
    return vin + "-" + std::to_string(Random::RangeInclusive(100000, 999998));
}

std::string Hephaestus::GenRandomDocNumber() {
    const std::vector<std::string> letters = Characters(validVinLetters);
    std::string number = std::to_string(Random::RangeInclusive(11, 98)) + " ";
    number += Pick(letters);
    number += Pick(letters);
    return number + " " + std::to_string(Random::RangeInclusive(111111, 999998));
}

engine::Color Hephaestus::GenRandomColor() {
    float r = static_cast<float>(Random::RangeInclusive(0, 254)) / 255.0f;
    float g = static_cast<float>(Random::RangeInclusive(0, 254)) / 255.0f;
    float b = static_cast<float>(Random::RangeInclusive(0, 254)) / 255.0f;
    return {r, g, b, 1};
}

std::string Hephaestus::GenRandomCarName() {
    const auto car = Pick(G::O->Dictionary->GetTableData<DictTypes::cars>());
    return G::O->L10n->GetText<L10nTypes::cars>(car->id);
}

Driver Hephaestus::GenRandomDriver(int carType) {
    EnsureIndexes();
    DataManager& dictionary = *G::O->Dictionary;
    const auto people = dictionary.GetTableData<DictTypes::car_driver>();

    std::vector<Driver> candidates;
    for (const auto& row : people) {
        if (carType != 0 && row->car_type != carType) continue;
        Driver d;
        d.id = row->id;
        d.car_type = row->car_type;
        d.nationality = row->nationality;
        d.sex = row->sex;
        d.pic = row->pic;
        candidates.push_back(std::move(d));
    }
    if (candidates.empty()) return {};
    Driver driver = Pick(candidates);

    std::vector<int> firstNames, surnames;
    for (const auto& row : dictionary.GetTableData<DictTypes::driver_name>()) {
        if (row->sex != driver.sex || row->nationality != driver.nationality) continue;
        if (row->name_type == 1) firstNames.push_back(row->id);
        if (row->name_type == 2) surnames.push_back(row->id);
    }
    LocalizationManager& l10n = *G::O->L10n;
    if (!firstNames.empty()) driver.name = l10n.GetText<L10nTypes::driver_name>(Pick(firstNames));
    if (!surnames.empty()) driver.surname = l10n.GetText<L10nTypes::driver_name>(Pick(surnames));

    driver.photo = Face(facesDictionary, driver.pic);
    driver.pdaPhoto = Face(facesPdaDictionary, driver.pic);

    // Some other person's faces, for the papers that show a wrong photo.
    // Another portrait than the driver's own, so that a "photo differs" paper really differs.
    const int others = std::min(50, static_cast<int>(people.size()));
    auto otherPortrait = [&] {
        std::string pic = people[static_cast<size_t>(Random::Range(0, others))]->pic;
        for (int tries = 0; pic == driver.pic && tries < 16; ++tries)
            pic = people[static_cast<size_t>(Random::Range(0, others))]->pic;
        return pic;
    };
    driver.pdaPhotoRandom = Face(facesPdaDictionary, otherPortrait());
    driver.photoRandom = Face(facesDictionary, otherPortrait());
    return driver;
}

std::vector<int> Hephaestus::CandidatePool(int vehicleKind, const std::vector<int>& preRolled) {
    std::vector<int> pool;
    for (const auto& fine : G::O->Dictionary->GetTableData<DictTypes::fines>()) {
        if (Contains(preRolled, fine->id) || fine->is_docs != 1) continue;
        bool suits;
        if (vehicleKind == kMotorcycle)
            suits = fine->is_moto == 1;
        else
            suits = fine->is_car == 1 || (vehicleKind == kTruck && fine->is_truck == 1) ||
                    (vehicleKind == kTaxi && fine->is_taxi == 1);
        if (suits) pool.push_back(fine->id);
    }
    return pool;
}

// Each draw picks an id with a likelihood in proportion to its `chance` (the draw weight of the
// fines table): the paperwork faults share one weight, so they come up alike, while the rarer
// finds of a search weigh less. As with the pre-rolled issues, a chance of 0 is not never: it
// weighs as 1.
int Hephaestus::DrawWeight(int id) const {
    auto chance = fineChances.find(id);
    return chance == fineChances.end() ? 1 : std::max(chance->second, 1);
}

void Hephaestus::DrawIssues(std::vector<int>& allIssues, std::vector<int> remainder, int count) {
    for (int i = 0; i < count && !remainder.empty(); ++i) {
        int total = 0;
        for (int id : remainder) total += DrawWeight(id);
        int ticket = Random::Range(0, total);
        auto taken = remainder.begin();
        while ((ticket -= DrawWeight(*taken)) >= 0) ++taken;
        const int id = *taken;
        remainder.erase(taken);
        allIssues.push_back(id);
        const std::vector<int> excluded = ExcludedBy(id);
        std::erase_if(remainder, [&](int other) { return Contains(excluded, other); });
    }
}

void Hephaestus::TakeWantedPerson(Driver& driver) {
    const auto atLarge = G::O->Metrics->FindAll<MetricsTypes::suspects>(
        [](const MetricsTypes::suspects& s) { return s.status == 0; });
    if (atLarge.empty()) return;
    const auto& suspect = *Pick(atLarge);

    // "Surname Name": the first word is the surname, the second the given name.
    std::vector<std::string> words;
    for (size_t start = 0; start <= suspect.name.size();) {
        size_t space = suspect.name.find(' ', start);
        if (space == std::string::npos) space = suspect.name.size();
        words.push_back(suspect.name.substr(start, space - start));
        start = space + 1;
    }
    driver.surname = words[0];
    driver.name = words.size() > 1 ? words[1] : std::string();
    driver.pic = suspect.pic;
    driver.photo = Face(facesDictionary, suspect.pic);
    driver.pdaPhoto = Face(facesPdaDictionary, suspect.pic);
    driver.sex = suspect.pic.find("women") != std::string::npos ? 2 : 1;
}

CarFullData Hephaestus::GenerateCarData(int carDictType, int speed, int passedIssuesCount) {
    EnsureIndexes();
    DataManager& dictionary = *G::O->Dictionary;

    // 1. The records.
    CarFullData car;
    car.speed = speed;
    car.vehicleData = VehicleData(carDictType);
    VehicleData& vehicle = car.vehicleData;
    DriverData& driver = car.driverData;
    vehicle.issuesStopList.clear();
    vehicle.carDictData = dictionary.GetRowData<DictTypes::cars>(carDictType);
    const DictTypes::cars& model = *vehicle.carDictData;

    // 2. The licence number.
    driver.licenseNumber = std::to_string(Random::RangeInclusive(11, 98)) + " " +
                           std::to_string(Random::RangeInclusive(11, 98)) + " " +
                           std::to_string(Random::RangeInclusive(111111, 999998));

    // 3. The person: about half come from the portraits of the vehicle's own kind.
    driver.driverDictData = Roll() <= 49 ? GenRandomDriver(model.car_type) : GenRandomDriver(0);

    // 4. Plate and insurance.
    vehicle.plateNumber = GenRandomPlate();
    driver.insuranceValid = Random::RangeInclusive(1, 364);

    // 5. The licence category of the vehicle kind.
    vehicle.catType = dictionary.GetRowData<DictTypes::car_type>(model.car_type)->form;
    vehicle.catIndex =
        static_cast<int>(std::find(catTypes.begin(), catTypes.end(), vehicle.catType) - catTypes.begin());

    // 6. The body colour.
    vehicle.colorRGB = engine::ParseColor(
        engine::json("#" + dictionary.GetRowData<DictTypes::car_colors>(model.color)->code));

    // 7. The categories the vehicle does not need.
    std::vector<int> otherCategories;
    for (int i = 0; i < static_cast<int>(catTypes.size()); ++i)
        if (i != vehicle.catIndex) otherCategories.push_back(i);

    // 8-9. Foreign drivers and the pre-rolled issues.
    driver.isForeign = Roll() < 25;
    const Staged staged = staged_;
    staged_ = {};
    if (staged.active && staged.origin >= 0) driver.isForeign = staged.origin == 1;
    std::vector<int> preRolled = {kNoInsurance, kNoRegistration, kDropping, kWantedPerson, kNoLicence};
    if (driver.isForeign)
        preRolled.insert(preRolled.end(), {kPermitPlate, kPermitDenied, kPermitDate, kNoPermit});

    // 10. The candidates for the draw.
    std::vector<int> pool = CandidatePool(model.car_type, preRolled);

    // 11. Roll the pre-rolled issues.
    std::vector<int>& allIssues = vehicle.allIssues;
    for (int id : preRolled) {
        auto chance = fineChances.find(id);
        if ((chance == fineChances.end() ? 0 : chance->second) >= Roll()) allIssues.push_back(id);
    }

    // 12. How many more: a car that already offends gets several, a clean one often none.
    int count;
    if (!allIssues.empty() || passedIssuesCount != 0)
        count = Random::RangeInclusive(2, 7);
    else
        count = Roll() > 50 ? 0 : Random::RangeInclusive(1, 3);

    // 13. Missing papers block the issues of those papers.
    std::vector<int> blockedTypes;
    if (Contains(allIssues, kNoInsurance)) blockedTypes.insert(blockedTypes.end(), {7, 8});
    if (Contains(allIssues, kNoRegistration)) blockedTypes.insert(blockedTypes.end(), {5, 6});
    if (Contains(allIssues, kNoLicence)) {
        blockedTypes.insert(blockedTypes.end(), {1, 2, 3});
        Remove(allIssues, {kPermitPlate, kPermitDenied, kPermitDate, kNoPermit});
    }

    // 14. Without a permit there are no details of it.
    if (Contains(allIssues, kNoPermit) || Contains(pool, kNoPermit)) {
        Remove(pool, {kPermitPlate, kPermitDenied, kPermitDate});
        Remove(allIssues, {kPermitPlate, kPermitDenied, kPermitDate});
    }

    // 15. The stop list.
    for (const auto& fine : dictionary.GetTableData<DictTypes::fines>())
        if (Contains(blockedTypes, fine->type)) vehicle.issuesStopList.push_back(fine->id);

    // 16. The draw.
    std::vector<int> remainder;
    for (int id : pool)
        if (!Contains(vehicle.issuesStopList, id)) remainder.push_back(id);
    DrawIssues(allIssues, std::move(remainder), count);
    if (staged.active) {
        // Exactly the staged issues; nothing of the rolled ones remains to block.
        allIssues = staged.issues;
        vehicle.issuesStopList.clear();
    }

    // 17. A wanted person at the wheel.
    if (Contains(allIssues, kWantedPerson)) TakeWantedPerson(driver.driverDictData);

    // 18-19. Licence validity and category, VIN and document numbers.
    driver.licenseValid = Random::RangeInclusive(1, 1824);
    driver.licenseCategories.push_back(vehicle.catIndex);
    vehicle.vinNumber = GenRandomVIN();
    driver.docNumber = GenRandomDocNumber();
    driver.insDocNumber = GenRandomDocNumber();

    // 20. Values that the issues call for.
    if (Contains(allIssues, kUnpaidFines)) driver.unpaidFines = Random::RangeInclusive(500, 999999);
    if (Contains(allIssues, kInsuranceExpired)) driver.insuranceValid = Random::RangeInclusive(-364, -1);
    if (Contains(allIssues, kLicenceExpired)) driver.licenseValid = Random::RangeInclusive(-1824, -1);
    if (Contains(allIssues, kCategoryMissing)) driver.licenseCategories = {Pick(otherCategories)};

    // 21. The breath test.
    const bool drunk = Contains(allIssues, kAlcohol);
    driver.alcoValue = BreathReading(drunk ? Random::Range(0.05f, 0.5f) : Random::Range(0.0f, 0.05f), drunk);

    // 22. The model year.
    vehicle.carYear = Random::RangeInclusive(model.min_year, model.max_year);
    return car;
}

void Hephaestus::StageNextCar(int origin, std::vector<int> issues) {
    staged_ = {true, origin, std::move(issues)};
}

engine::json ToJson(const CarFullData& car) {
    const Driver& p = car.driverData.driverDictData;
    const DriverData& d = car.driverData;
    const VehicleData& v = car.vehicleData;
    engine::json issueTypes = engine::json::object();
    for (const auto& [type, id] : v.knownIssuesTypes) issueTypes[std::to_string(type)] = id;
    return {{"checksNumber", car.checksNumber},
            {"speed", car.speed},
            {"driverData",
             {{"driverDictData",
               {{"id", p.id},
                {"car_type", p.car_type},
                {"pic", p.pic},
                {"photo", p.photo},
                {"pdaPhoto", p.pdaPhoto},
                {"pdaPhotoRandom", p.pdaPhotoRandom},
                {"photoRandom", p.photoRandom},
                {"sex", p.sex},
                {"nationality", p.nationality},
                {"name", p.name},
                {"surname", p.surname}}},
              {"licenseValid", d.licenseValid},
              {"licenseNumber", d.licenseNumber},
              {"docNumber", d.docNumber},
              {"insDocNumber", d.insDocNumber},
              {"insuranceValid", d.insuranceValid},
              {"licenseCategories", d.licenseCategories},
              {"unpaidFines", d.unpaidFines},
              {"alcoValue", d.alcoValue},
              {"isForeign", d.isForeign}}},
            {"vehicleData",
             {{"carDictID", v.carDictID},
              {"catIndex", v.catIndex},
              {"catType", v.catType},
              {"carYear", v.carYear},
              {"carSpeed", v.carSpeed},
              {"plateNumber", v.plateNumber},
              {"vinNumber", v.vinNumber},
              {"color", v.color},
              {"colorRGB", engine::ColorToHex(v.colorRGB)},
              {"knownIssues", v.knownIssues},
              {"knownIssuesTypes", issueTypes},
              {"knownIssuesRendered", v.knownIssuesRendered},
              {"allIssues", v.allIssues},
              {"issuesStopList", v.issuesStopList}}}};
}

RW_COMPONENT(Hephaestus) {
    r.Field("validPlateLetters", &Hephaestus::validPlateLetters)
        .Field("validVinLetters", &Hephaestus::validVinLetters)
        .Field("regionsArray", &Hephaestus::regionsArray)
        .Field("catTypes", &Hephaestus::catTypes)
        .Field("faceSprites", &Hephaestus::faceSprites)
        .Field("pdaSprites", &Hephaestus::pdaSprites)
        .Operation("GenerateCarData", 3,
                   [](Hephaestus& h, const std::vector<engine::json>& args) {
                       return ToJson(h.GenerateCarData(args.at(0).get<int>(), args.at(1).get<int>(),
                                                       args.at(2).get<int>()));
                   })
        .Operation("StageNextCar", &Hephaestus::StageNextCar)
        .Operation("GenRandomPlate", &Hephaestus::GenRandomPlate)
        .Operation("GenRandomVIN", &Hephaestus::GenRandomVIN)
        .Operation("GenRandomDocNumber", &Hephaestus::GenRandomDocNumber)
        .Operation("GenRandomCarName", &Hephaestus::GenRandomCarName)
        .Operation("GetDriverPhotoSprite", &Hephaestus::GetDriverPhotoSprite);
}
