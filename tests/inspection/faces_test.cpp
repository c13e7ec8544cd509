// Painted faces, stamps and violation badges: deterministic, told apart, the right kind.
#include <gtest/gtest.h>

#include <set>

#include "inspection/FacePainter.h"
#include "inspection/FineBadge.h"
#include "inspection/StampPainter.h"
#include "platform/render/textures.h"
#include "platform/sdl/fonts.h"
#include "tests/content/content_db.h"

namespace {

using inspection::FaceFeatures;
using inspection::FacePainter;

// The portrait names of the shipped drivers.
std::vector<std::string> ShippedPortraits() {
    // The names must be unique, as the test of different people below compares their number with
    // the size of a map keyed by name.
    return content_test::Dictionary().Texts("SELECT pic FROM car_driver");
}

TEST(Faces, AFaceIsTheSameEveryTimeAndBothStylesShowIt) {
    const auto first = FacePainter::Paint("man_slav_regular_1", FacePainter::Style::Document);
    const auto again = FacePainter::Paint("man_slav_regular_1", FacePainter::Style::Document);
    EXPECT_EQ(first.rgba, again.rgba);
    EXPECT_EQ(first.width, FacePainter::kWidth);
    EXPECT_EQ(first.height, FacePainter::kHeight);
    // Four bytes a pixel, in the order red, green, blue, alpha.
    EXPECT_EQ(first.rgba.size(), static_cast<size_t>(first.width * first.height * 4));
    const auto database = FacePainter::Paint("man_slav_regular_1", FacePainter::Style::Database);
    EXPECT_NE(first.rgba, database.rgba);
    // The document photo's corner is the light photo background; the database's the dark blue one.
    EXPECT_EQ(first.rgba[0], 0xDC);
    // The index 4 * kWidth is the red byte of the first pixel in the second row, and a low red
    // fits the dark blue background.
    EXPECT_LT(database.rgba[4 * FacePainter::kWidth + 0], 0x40);
}

TEST(Faces, AWomenPortraitGivesAWomansFaceWithoutABeard) {
    for (const std::string& name : ShippedPortraits()) {
        SCOPED_TRACE(name);
        const FaceFeatures f = FacePainter::FeaturesOf(name);
        // The features are worked out from the name alone, so the rule can be checked without
        // painting.
        EXPECT_EQ(f.woman, name.find("women") != std::string::npos);
        if (f.woman) {
            EXPECT_EQ(f.facialHair, 0);
        }
    }
}

TEST(Faces, DifferentPortraitsAreDifferentPeople) {
    const auto names = ShippedPortraits();
    ASSERT_GT(names.size(), 20u);
    // The whole list goes in at once, because keeping faces apart depends on which others there
    // are; painting by a single name cannot promise that.
    const auto faces = FacePainter::DistinctFaces(names);
    ASSERT_EQ(faces.size(), names.size());
    std::set<std::vector<std::uint8_t>> pictures;
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const FaceFeatures& mine = faces.at(names[i]);
        EXPECT_EQ(mine.woman, names[i].find("women") != std::string::npos);
        // Collects the finished pixels, since features that differ would be of no use if the
        // painted pictures came out equal.
        pictures.insert(FacePainter::Paint(mine, FacePainter::Style::Document).rgba);
        // Starting at i + 1 compares each pair once and no face with itself.
        for (size_t j = i + 1; j < names.size(); ++j)
            EXPECT_GE(FacePainter::Differences(mine, faces.at(names[j])), FacePainter::kDistinct) << names[j];
    }
    EXPECT_EQ(pictures.size(), names.size());
    // The faces follow from the names: the same list gives the same faces.
    EXPECT_EQ(FacePainter::DistinctFaces(names), faces);
}

TEST(Faces, ProvidingAFaceKeepsAPictureThatIsThereAlready) {
    // A picture of 2 by 2 pixels takes 2 * 2 * 4 = 16 bytes. Its odd width tells it from a painted
    // face afterwards.
    engine::Textures::Set("Faces/test_art", 2, 2, std::vector<std::uint8_t>(16, 7));
    FacePainter::Provide("Faces/test_art", "man_x", FacePainter::Style::Document);
    EXPECT_EQ(engine::Textures::Find("Faces/test_art")->width, 2);
    FacePainter::Provide("Faces/test_new", "man_x", FacePainter::Style::Document);
    // An ASSERT, because the next line dereferences what Find returns.
    ASSERT_TRUE(engine::Textures::Exists("Faces/test_new"));
    EXPECT_EQ(engine::Textures::Find("Faces/test_new")->width, FacePainter::kWidth);
    // The texture store is shared by the whole test program, so the pictures are taken out again
    // for the tests that follow.
    engine::Textures::Remove("Faces/test_art");
    engine::Textures::Remove("Faces/test_new");
}

// The real stamp is told from the fake by shape, not by colour alone: it has a star at its
// centre and a second ring, the fake is a bare thin ring.
TEST(Stamps, TheRealStampHasAStarAndTwoRingsTheFakeOneDoesNot) {
    inspection::ProvideStamps();
    const auto* real = engine::Textures::Find(inspection::kRealStamp);
    const auto* fake = engine::Textures::Find(inspection::kFakeStamp);
    ASSERT_TRUE(real && fake);
    auto alphaAt = [](const engine::TextureImage* t, int x, int y) {
        // Alpha is the fourth byte of a pixel: on an image 100 wide, x = 2 and y = 1 give (100 +
        // 2) * 4 + 3 = 411.
        return t->rgba[static_cast<size_t>((y * t->width + x) * 4 + 3)];
    };
    // The centre is taken from the real stamp and used for both, so the checks count on the two
    // pictures having the same size.
    const int c = real->width / 2;
    EXPECT_GT(alphaAt(real, c, c), 100);  // the star
    // Sampled 20 pixels below the centre, where the fake must be fully transparent.
    EXPECT_EQ(alphaAt(fake, c, c + 20), 0);
    EXPECT_GT(alphaAt(real, c + 76, c), 100);  // the inner ring
    EXPECT_EQ(alphaAt(fake, c + 76, c), 0);
    // Only the red bytes are compared, each taken on its own stamp's ring: 92 pixels from the
    // centre on the real one, 86 on the fake.
    EXPECT_NE(real->rgba[static_cast<size_t>((c * real->width + c + 92) * 4)],
              fake->rgba[static_cast<size_t>((c * fake->width + c + 86) * 4)]);  // and the colour
}

TEST(FineBadges, EveryShippedViolationHasAGlyphOnABadgeOfItsKind) {
    std::set<std::string> glyphs;
    for (const std::string& pic : content_test::Dictionary().Texts("SELECT pic FROM fines")) {
        SCOPED_TRACE(pic);
        const inspection::FineBadge badge = inspection::BadgeOf(pic);
        ASSERT_EQ(badge.glyph.size(), 3u);  // one icon-font character, one the font bakes
        // A lead byte of 0xEF means a three-byte UTF-8 character from U+F000 to U+FFFF.
        EXPECT_EQ(static_cast<unsigned char>(badge.glyph[0]), 0xEF);
        // Decodes UTF-8 by hand: four bits from the first byte and six from each of the others.
        // The bytes EF 80 81 give 0xF000 | 0 | 1 = 0xF001.
        const unsigned codepoint = (static_cast<unsigned char>(badge.glyph[0]) & 0x0Fu) << 12 |
                                   (static_cast<unsigned char>(badge.glyph[1]) & 0x3Fu) << 6 |
                                   (static_cast<unsigned char>(badge.glyph[2]) & 0x3Fu);
        const auto& baked = engine::sdl::FontSet::kIcons;
        // binary_search needs kIcons in ascending order; an icon added out of order could be
        // reported as absent.
        EXPECT_TRUE(std::binary_search(baked.begin(), baked.end(), codepoint)) << std::hex << codepoint;
        glyphs.insert(badge.glyph);
    }
    EXPECT_GT(glyphs.size(), 15u);
    // The colour stands for the kind of violation, so two speeding badges share it and a licence
    // badge must differ.
    EXPECT_EQ(inspection::BadgeOf("speeding_1").colour, inspection::BadgeOf("speeding_5").colour);
    EXPECT_NE(inspection::BadgeOf("speeding_1").colour, inspection::BadgeOf("licence_sex").colour);
}

}  // namespace
