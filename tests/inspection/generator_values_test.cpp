// The generator's indexes and its small generators: faces in two styles, issue chances, plates,
// VINs, document numbers, colours, model names and random people.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <set>

#include "platform/reflection.h"
#include "platform/ui/sprite_sheet.h"
#include "tests/inspection/generator_fixture.h"

namespace {

using inspectiontest::GeneratorTest;
using Characters = std::vector<std::string>;

// An empty text counts as not digits, so a passing check also means that std::stoi has something
// to parse.
bool Digits(const std::string& text) {
    if (text.empty()) return false;
    // The unsigned type matters: std::isdigit has undefined behaviour for a negative char, which a
    // non-ASCII byte can be.
    for (unsigned char c : text)
        if (!std::isdigit(c)) return false;
    return true;
}

// Every portrait has a face in both styles, and the faces are sprites an image can show.
TEST_F(GeneratorTest, EveryPortraitHasADocumentAndADatabaseFace) {
    for (const auto& person : dictionary.GetTableData<DictTypes::car_driver>()) {
        SCOPED_TRACE(person->pic);
        // Indexing the map with [] adds an empty path for a missing name instead of throwing, so a
        // portrait without a face shows up in the emptiness checks below.
        const std::string photo = hephaestus.facesDictionary[person->pic];
        const std::string pda = hephaestus.facesPdaDictionary[person->pic];
        ASSERT_FALSE(photo.empty());
        ASSERT_FALSE(pda.empty());
        // The two paths must differ while both reduce to the same image name, which is the
        // portrait's own name.
        EXPECT_NE(photo, pda);
        EXPECT_EQ(Hephaestus::ImageName(photo), person->pic);
        EXPECT_EQ(Hephaestus::ImageName(pda), person->pic);
        EXPECT_NE(engine::SpriteSheet::Find(photo), nullptr);
        EXPECT_NE(engine::SpriteSheet::Find(pda), nullptr);
        EXPECT_EQ(hephaestus.GetDriverPhotoSprite(person->pic), photo);
    }
    EXPECT_EQ(hephaestus.GetDriverPhotoSprite("nobody"), "");
}

TEST_F(GeneratorTest, TheFirstFaceOfANameWinsAndArtIsNotReplacedByAPlaceholder) {
    // Registered before BuildIndexes runs, with a size and colour that are easy to recognise
    // afterwards.
    engine::SpriteSheet::Add({"Art/man_x", {10, 20}, engine::Color{0, 0, 1, 1}});
    // man_x is listed twice on purpose; the order of the list decides which path the index keeps.
    // SetUp has already indexed the shipped lists, so the new lists take effect only through the
    // BuildIndexes call below.
    hephaestus.faceSprites = {"Art/man_x", "Placeholder/man_x", "Placeholder/women_y"};
    hephaestus.pdaSprites = {"Pda/man_x", "Pda/women_y"};
    hephaestus.BuildIndexes();

    // Comparing whole maps also shows that a rebuild drops the shipped faces indexed in SetUp.
    EXPECT_EQ(hephaestus.facesDictionary, (std::map<std::string, std::string>{
                                              {"man_x", "Art/man_x"}, {"women_y", "Placeholder/women_y"}}));
    EXPECT_EQ(hephaestus.facesPdaDictionary,
              (std::map<std::string, std::string>{{"man_x", "Pda/man_x"}, {"women_y", "Pda/women_y"}}));
    // An unchanged size and colour prove that indexing left the sprite registered above alone.
    const engine::Sprite* art = engine::SpriteSheet::Find("Art/man_x");
    ASSERT_NE(art, nullptr);
    EXPECT_EQ(art->size, (engine::Vec2{10, 20}));
    EXPECT_EQ(art->color, (engine::Color{0, 0, 1, 1}));
    // A placeholder's look follows the image name, so a face looks the same in every run.
    const engine::Sprite* document = engine::SpriteSheet::Find("Placeholder/women_y");
    const engine::Sprite* pda = engine::SpriteSheet::Find("Pda/women_y");
    ASSERT_TRUE(document && pda);
    EXPECT_EQ(document->color, pda->color);
    // Two missing colours would compare equal as well, so the check above means something only if
    // a colour is set.
    EXPECT_TRUE(document->color.has_value());
}

TEST_F(GeneratorTest, FineChancesHoldTheChanceOfEveryFine) {
    const auto fines = dictionary.GetTableData<DictTypes::fines>();
    // Equal sizes together with the lookup of each id below rule out both missing and surplus
    // entries; at() throws for an id that was not indexed.
    ASSERT_EQ(hephaestus.fineChances.size(), fines.size());
    for (const auto& fine : fines) EXPECT_EQ(hephaestus.fineChances.at(fine->id), fine->chance) << fine->id;
}

TEST_F(GeneratorTest, PlatesAreALetterThreeDigitsTwoLettersAndARegion) {
    // Plates are taken apart with Characters and not by byte, so the positions below count list
    // elements: 0, 4 and 5 are letters, 1 to 3 the number, 6 and 7 the region.
    const Characters letters = Hephaestus::Characters(hephaestus.validPlateLetters);
    ASSERT_EQ(letters.size(), 13u);
    const std::set<std::string> valid(letters.begin(), letters.end());
    std::set<std::string> lettersSeen, regionsSeen;
    std::set<int> numbersSeen;
    for (int i = 0; i < 3000; ++i) {
        const std::string plate = hephaestus.GenRandomPlate();
        const Characters c = Hephaestus::Characters(plate);
        ASSERT_EQ(c.size(), 8u) << plate;
        for (size_t at : {0u, 4u, 5u}) {
            EXPECT_TRUE(valid.count(c[at])) << plate;
            lettersSeen.insert(c[at]);
        }
        const std::string number = c[1] + c[2] + c[3];
        // An assertion, because std::stoi on the next line would throw on a text without digits.
        ASSERT_TRUE(Digits(number)) << plate;
        numbersSeen.insert(std::stoi(number));
        const std::string region = c[6] + c[7];
        EXPECT_TRUE(std::count(hephaestus.regionsArray.begin(), hephaestus.regionsArray.end(), region))
            << plate;
        regionsSeen.insert(region);
    }
    EXPECT_EQ(lettersSeen, valid);
    EXPECT_EQ(regionsSeen.size(), 4u);
    // Both ends of the range must really turn up. 111 to 999 spans 889 numbers, so 3000 plates
    // give each only three or four hits on average. The fixed seed from SetUp keeps the result
    // repeatable, but a change in the order or number of random draws may miss an end.
    EXPECT_EQ(*numbersSeen.begin(), 111);
    EXPECT_EQ(*numbersSeen.rbegin(), 999);
}

TEST_F(GeneratorTest, VinsAndDocumentNumbersHaveTheirShapeAndRanges) {
    std::set<char> vinLetters;
    // The starting values lie outside the six-digit range on the far side, so the first VIN
    // replaces both.
    int minVin = 1 << 30, maxVin = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string vin = hephaestus.GenRandomVIN();
        // Two capitals, a dash and six digits make nine characters.
        ASSERT_EQ(vin.size(), 9u) << vin;
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(vin[0])) &&
                    std::isupper(static_cast<unsigned char>(vin[1])))
            << vin;
        vinLetters.insert(vin[0]);
        EXPECT_EQ(vin[2], '-');
        ASSERT_TRUE(Digits(vin.substr(3))) << vin;
        minVin = std::min(minVin, std::stoi(vin.substr(3)));
        maxVin = std::max(maxVin, std::stoi(vin.substr(3)));

        const std::string doc = hephaestus.GenRandomDocNumber();
        // Two digits, a space, two capitals, a space and six digits: 2 + 1 + 2 + 1 + 6 = 12.
        ASSERT_EQ(doc.size(), 12u) << doc;
        ASSERT_TRUE(Digits(doc.substr(0, 2)) && Digits(doc.substr(6))) << doc;
        EXPECT_EQ(doc[2], ' ');
        EXPECT_EQ(doc[5], ' ');
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(doc[3])) &&
                    std::isupper(static_cast<unsigned char>(doc[4])))
            << doc;
        EXPECT_GE(std::stoi(doc.substr(0, 2)), 11);
        EXPECT_LE(std::stoi(doc.substr(0, 2)), 98);
        EXPECT_GE(std::stoi(doc.substr(6)), 111111);
        EXPECT_LE(std::stoi(doc.substr(6)), 999998);
    }
    EXPECT_EQ(vinLetters.size(), 26u);
    // Only limits are checked here, not exact ends: 3000 draws from about 900000 numbers can't be
    // expected to reach them.
    EXPECT_GE(minVin, 100000);
    EXPECT_LE(maxVin, 999998);
}

TEST_F(GeneratorTest, RandomColoursAreOpaqueAndBelowFullIntensity) {
    // Each extreme starts at the opposite end of the channel range, so any drawn value can move
    // it.
    float highest = 0, lowest = 1;
    for (int i = 0; i < 2000; ++i) {
        const engine::Color c = hephaestus.GenRandomColor();
        EXPECT_EQ(c.a, 1.0f);
        for (float v : {c.r, c.g, c.b}) {
            highest = std::max(highest, v);
            lowest = std::min(lowest, v);
        }
    }
    // 2000 colours give 6000 channel values, enough for both exact ends to appear among the 255
    // steps from 0 to 254.
    EXPECT_FLOAT_EQ(highest, 254.0f / 255.0f);
    EXPECT_FLOAT_EQ(lowest, 0.0f);
}

TEST_F(GeneratorTest, RandomCarNamesAreLocalizedModelNames) {
    std::set<std::string> models;
    // Car rows that share a localized name merge into one entry, so the count below is of distinct
    // names.
    for (const auto& car : dictionary.GetTableData<DictTypes::cars>())
        models.insert(shipped.l10n.GetText<L10nTypes::cars>(car->id));
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string name = hephaestus.GenRandomCarName();
        EXPECT_TRUE(models.count(name)) << name;
        seen.insert(name);
    }
    // Half is a loose bound that shows variety without requiring every model to be drawn.
    EXPECT_GT(seen.size(), models.size() / 2);
}

// A person of the asked kind (any kind for 0), named from the lists of the portrait's sex and
// nationality, with the portrait's faces and some other faces of the first 50 portraits.
TEST_F(GeneratorTest, RandomDriversComeFromTheirKindWithMatchingNamesAndFaces) {
    const auto people = dictionary.GetTableData<DictTypes::car_driver>();
    // With 50 portraits or fewer, the check that random faces come from the first fifty could not
    // fail.
    ASSERT_GT(people.size(), 50u);
    std::set<std::string> firstFifty, beyond;
    for (size_t i = 0; i < people.size(); ++i) (i < 50 ? firstFifty : beyond).insert(people[i]->pic);

    for (int kind : {0, Hephaestus::kMotorcycle, Hephaestus::kTaxi, Hephaestus::kTruck, 12}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        std::set<int> kindsSeen;
        std::set<std::string> randomFaces;
        for (int i = 0; i < 1500; ++i) {
            const Driver d = hephaestus.GenRandomDriver(kind);
            const auto row = Person(d.id);
            // The returned id leads back to the dictionary row, against which the copied fields
            // are compared.
            ASSERT_EQ(d.car_type, row->car_type);
            // Kind 0 sets no filter, so there only the match with the person's own row is checked.
            if (kind != 0) {
                ASSERT_EQ(d.car_type, kind);
            }
            kindsSeen.insert(d.car_type);
            EXPECT_EQ(d.pic, row->pic);
            EXPECT_EQ(d.sex, row->sex);
            EXPECT_EQ(d.nationality, row->nationality);
            // Name type 1 holds the first names and type 2 the surnames; both are looked up with
            // the sex and nationality of the driver just made.
            EXPECT_TRUE(NameTexts(1, d.sex, d.nationality).count(d.name)) << d.name;
            EXPECT_TRUE(NameTexts(2, d.sex, d.nationality).count(d.surname)) << d.surname;
            EXPECT_EQ(d.photo, hephaestus.facesDictionary.at(d.pic));
            EXPECT_EQ(d.pdaPhoto, hephaestus.facesPdaDictionary.at(d.pic));
            // Both styles reduce to an image name, so they share one set.
            randomFaces.insert(Hephaestus::ImageName(d.photoRandom));
            randomFaces.insert(Hephaestus::ImageName(d.pdaPhotoRandom));
            EXPECT_NE(d.photoRandom.find("Faces/"), std::string::npos);
            EXPECT_NE(d.pdaPhotoRandom.find("FacesPda/"), std::string::npos);
        }
        for (const auto& face : randomFaces) EXPECT_TRUE(firstFifty.count(face)) << face;
        // Each kind makes 1500 drivers with two random faces, 3000 draws or about 60 per face.
        // Together with the membership check above, 50 distinct names mean that exactly the first
        // fifty portraits are used, whichever kind was asked for.
        EXPECT_EQ(randomFaces.size(), 50u);
        if (kind == 0) {
            EXPECT_EQ(kindsSeen.size(), 12u);
        }
    }
}

TEST_F(GeneratorTest, TheSameSeedMakesTheSameCar) {
    // Flattens the random parts of a car into one text, so that a single comparison covers them
    // and a failure prints both versions.
    auto describe = [](const CarFullData& car) {
        const auto& d = car.driverData;
        const auto& v = car.vehicleData;
        std::string s = d.driverDictData.name + "|" + d.driverDictData.surname + "|" + d.driverDictData.pic +
                        "|" + d.licenseNumber + "|" + d.docNumber + "|" + d.insDocNumber + "|" + d.alcoValue +
                        "|" + v.plateNumber + "|" + v.vinNumber + "|" + std::to_string(v.carYear) + "|" +
                        std::to_string(d.licenseValid) + "|" + std::to_string(d.insuranceValid);
        for (int id : v.allIssues) s += "," + std::to_string(id);
        return s;
    };
    engine::Random::InitState(7);
    const std::string first = describe(hephaestus.GenerateCarData(CarOfKind(2), 100, 0));
    // The generator draws from a shared random sequence that the first car has moved on, so the
    // seed is set again before each call.
    engine::Random::InitState(7);
    EXPECT_EQ(describe(hephaestus.GenerateCarData(CarOfKind(2), 100, 0)), first);
    engine::Random::InitState(8);
    // Another seed must give another car; otherwise the equality above would also hold for a
    // generator that ignores the random numbers.
    EXPECT_NE(describe(hephaestus.GenerateCarData(CarOfKind(2), 100, 0)), first);
}

TEST_F(GeneratorTest, TheConsoleGeneratesACarAsJson) {
    // The model is looked up before seeding, so that only the generator call stands between the
    // seed and the result.
    const int model = CarOfKind(Hephaestus::kTaxi);
    engine::Random::InitState(5);
    const engine::json shown = engine::CallOperation(&hephaestus, "GenerateCarData", {model, 100, 2});
    // The same seed again, so the direct call makes the same car as the call by name and its
    // fields can serve as the expected values.
    engine::Random::InitState(5);
    const CarFullData car = hephaestus.GenerateCarData(model, 100, 2);
    const auto& driver = shown.at("driverData");
    const auto& vehicle = shown.at("vehicleData");
    // The second argument comes back as the speed.
    EXPECT_EQ(shown.at("speed"), 100);
    EXPECT_EQ(vehicle.at("carDictID"), model);
    EXPECT_EQ(vehicle.at("plateNumber"), car.vehicleData.plateNumber);
    EXPECT_EQ(vehicle.at("allIssues").get<std::vector<int>>(), car.vehicleData.allIssues);
    EXPECT_EQ(vehicle.at("issuesStopList").get<std::vector<int>>(), car.vehicleData.issuesStopList);
    EXPECT_EQ(driver.at("driverDictData").at("surname"), car.driverData.driverDictData.surname);
    EXPECT_EQ(driver.at("licenseCategories").get<std::vector<int>>(), car.driverData.licenseCategories);
    EXPECT_EQ(driver.at("alcoValue"), car.driverData.alcoValue);

    EXPECT_EQ(
        Hephaestus::Characters(engine::CallOperation(&hephaestus, "GenRandomPlate", {}).get<std::string>())
            .size(),
        8u);
    // An id with no car model has to end in an exception through the call by name too, whatever
    // its type.
    EXPECT_ANY_THROW(engine::CallOperation(&hephaestus, "GenerateCarData", {100000, 100, 0}));
}

}  // namespace
