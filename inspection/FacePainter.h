// Drivers' faces drawn by code: flat vector shapes seeded by the portrait name, so a driver looks
// the same on every paper and in every run, and another portrait is visibly another person.
// Two styles: the document photo and the police database photo (the same face on a blue ramp
// with scanlines). The pixels go to the named textures that the papers' raw images show.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace inspection {

// The features a face is drawn from; every value is drawn from the portrait name.
struct FaceFeatures {
    bool woman = false;
    int skin = 0;        // index into the skin palette (0 lightest .. 5 darkest)
    int hairColour = 0;  // index into the hair palette (4 is grey)
    int faceShape = 0;   // 0 oval, 1 round, 2 square, 3 long
    int hairStyle = 0;   // 0..4, its meaning depends on `woman`
    int brows = 0;       // 0 straight, 1 arched, 2 heavy
    int eyes = 0;        // 0 round, 1 narrow, 2 wide-set
    int nose = 0;        // 0 small, 1 long, 2 broad
    int mouth = 0;       // 0 straight, 1 smile, 2 full
    int facialHair = 0;  // 0 none, 1 moustache, 2 beard, 3 stubble (men only)
    bool glasses = false;
    int age = 0;         // 0 young, 1 middle, 2 old (age lines; old hair turns grey)
    int headwear = 0;    // 0 none, 1 cap, 2 beanie
    bool operator==(const FaceFeatures&) const = default;
};

struct FaceImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // top row first
};

class FacePainter {
public:
    enum class Style { Document = 0, Database = 1 };
    static constexpr int kWidth = 180;
    static constexpr int kHeight = 240;

    // The features of the portrait `imageName` ("women_slav_regular_2": a woman's face); a
    // `variant` above 0 draws another face of the same kind for the same name.
    static FaceFeatures FeaturesOf(const std::string& imageName, int variant = 0);
    // How many of the features a player tells people apart by differ (hair style, hair colour,
    // skin by two steps or more, face shape, facial hair or glasses, headwear).
    static int Differences(const FaceFeatures& a, const FaceFeatures& b);
    // The faces of a list of portraits, in order, each drawn from its name and differing from
    // every earlier one in at least `kDistinct` features where the name allows (the first
    // variant that does, or else the one that differs most).
    static constexpr int kDistinct = 3;
    static std::map<std::string, FaceFeatures> DistinctFaces(const std::vector<std::string>& imageNames);
    static FaceImage Paint(const FaceFeatures& face, Style style);
    static FaceImage Paint(const std::string& imageName, Style style) { return Paint(FeaturesOf(imageName), style); }
    // Stores the face of `imageName` as the named texture `textureName` unless a texture of that
    // name is there already (pictures made by the art win).
    static void Provide(const std::string& textureName, const std::string& imageName, Style style);
    static void Provide(const std::string& textureName, const FaceFeatures& face, Style style);
};

}  // namespace inspection
