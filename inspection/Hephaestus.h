// The generator of stopped cars (G::O->Hephaestus): invents the driver, the papers and the
// hidden issues of a stop, and the small mismatching values the document views need.
//
// Faces are sprite names ("Faces/man_slav_moto_1"): an interface image shows one by setting its
// `sprite` to it. An image is known by the last part of its sprite name, which equals a `pic` of
// car_driver or suspects. The start-up adds a named placeholder sprite for every listed face
// that the sprite sheet does not hold yet, and paints the face itself into the named texture of
// the same name (engine::Textures), which the papers' raw images show.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"
#include "inspection/CarFullData.h"
#include "inspection/Driver.h"
#include "platform/math.h"

class Hephaestus : public MegaBehavior {
public:
    // Vehicle kinds (rows of car_type) that the generator tells apart.
    static constexpr int kMotorcycle = 1;
    static constexpr int kTaxi = 4;
    static constexpr int kTruck = 5;

    // Issue ids the generator acts on.
    static constexpr int kLicenceExpired = 2;
    static constexpr int kCategoryMissing = 3;
    static constexpr int kInsuranceExpired = 14;
    static constexpr int kUnpaidFines = 20;
    static constexpr int kAlcohol = 21;
    static constexpr int kNoInsurance = 40;
    static constexpr int kNoRegistration = 41;
    static constexpr int kDropping = 42;
    static constexpr int kWantedPerson = 43;
    static constexpr int kNoLicence = 44;
    static constexpr int kNoTaxiLicence = 56;
    static constexpr int kNoCargoDocuments = 60;
    static constexpr int kPermitPlate = 66;
    static constexpr int kPermitDenied = 67;
    static constexpr int kPermitDate = 68;
    static constexpr int kNoPermit = 69;

    // Scene fields. The letters are UTF-8 text; each character is one letter.
    std::string validPlateLetters = "АВЕИКМНОПРСТХ";
    std::string validVinLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::vector<std::string> regionsArray = {"05", "77", "99", "78"};
    std::vector<std::string> catTypes = {"A", "B", "C", "D"};
    std::vector<std::string> faceSprites;  // document style
    std::vector<std::string> pdaSprites;   // police database style

    // Built at start.
    std::map<std::string, std::string> facesDictionary;     // image name -> sprite name
    std::map<std::string, std::string> facesPdaDictionary;  // image name -> sprite name
    std::map<int, int> fineChances;                         // issue id -> `chance` of fines

    void Start() override;
    // Indexes the faces (adding placeholders for faces the sprite sheet lacks) and the issue
    // chances. Runs at start, or at the first generation when that comes earlier.
    void BuildIndexes();

    CarFullData GenerateCarData(int carDictType, int speed, int passedIssuesCount);
    // Stages the next generated car, for scripts and screenshots (the console's `stop open`):
    // its driver is foreign (origin 1), domestic (0) or either as rolled (-1), and its hidden
    // issues are exactly `issues` instead of rolled ones. Used once.
    void StageNextCar(int origin, std::vector<int> issues);
    std::string GenRandomPlate();
    std::string GenRandomVIN();
    std::string GenRandomDocNumber();
    std::string GenRandomCarName();
    Driver GenRandomDriver(int carType);
    engine::Color GenRandomColor();
    // The document-style face of that image name; "" when there is none.
    std::string GetDriverPhotoSprite(const std::string& imageName);

    // The name an image is known by: the part of its sprite name after the last "/".
    static std::string ImageName(const std::string& spriteName);
    // The breath tester's reading of `value`, in hundredths with a point ("0.04"): never above
    // 0.04 for a sober driver, never below 0.05 for a drunk one.
    static std::string BreathReading(float value, bool drunk);
    // The characters of a UTF-8 text, one string each (plates are cut by character).
    static std::vector<std::string> Characters(const std::string& text);

private:
    void EnsureIndexes();
    std::vector<int> CandidatePool(int vehicleKind, const std::vector<int>& preRolled);
    void DrawIssues(std::vector<int>& allIssues, std::vector<int> remainder, int count);
    int DrawWeight(int id) const;
    void TakeWantedPerson(Driver& driver);
    static std::string Face(const std::map<std::string, std::string>& index, const std::string& name);

    bool indexed_ = false;
    struct Staged {
        bool active = false;
        int origin = -1;
        std::vector<int> issues;
    };
    Staged staged_;
};
