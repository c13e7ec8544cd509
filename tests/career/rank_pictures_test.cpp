// The shoulder straps and the portrait drawn for every rank: each straps name of the ranks table
// has its own design, each level's portrait wears its rank's straps, and the profile card and the
// level and rank notices show them.
#include <gtest/gtest.h>

#include <set>

#include "career/LevelUpPopup.h"
#include "career/RankPictures.h"
#include "career/RankUpDownController.h"
#include "platform/render/textures.h"
#include "tests/career/hub_fixture.h"
#include "tests/content/content_db.h"

namespace {

using content_test::Dictionary;

// The pixels of a picture that are not transparent.
int RankPictureCoverage(const std::vector<std::uint8_t>& rgba) {
    // Alpha is the fourth byte of each pixel, so the walk starts at 3 and steps by 4. A comparison
    // adds 0 or 1, any alpha above 0 counts as covered, and an empty buffer gives 0.
    int covered = 0;
    for (size_t i = 3; i < rgba.size(); i += 4) covered += rgba[i] > 0;
    return covered;
}

// The names come from the content table, so a new rank row with a straps name that has no design
// fails here without a change to the test.
TEST(RankPictures, EveryStrapsNameOfTheRanksTableHasADesignOfItsOwn) {
    const auto names = Dictionary().Texts("SELECT DISTINCT straps FROM ranks ORDER BY id");
    // With fewer than two names the comparison of pictures below would prove nothing.
    ASSERT_GE(names.size(), 2u);
    std::set<std::vector<std::uint8_t>> pictures;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const rankpictures::StrapInsignia* insignia = rankpictures::InsigniaOf(name);
        ASSERT_NE(insignia, nullptr) << "a rank without straps to draw";
        const auto rgba = rankpictures::PaintStraps(*insignia);
        // Four bytes a pixel. The size is asserted because the lines below index into the buffer.
        ASSERT_EQ(rgba.size(), static_cast<size_t>(rankpictures::kStrapsWidth * rankpictures::kStrapsHeight * 4));
        // The strap fills most of its picture and leaves the corners clear.
        EXPECT_GT(RankPictureCoverage(rgba), rankpictures::kStrapsWidth * rankpictures::kStrapsHeight / 2);
        // Byte 3 is the alpha of the first pixel, which is a corner of the picture.
        EXPECT_EQ(rgba[3], 0);
        // The set compares whole pixel buffers, and insert reports false when an equal one is
        // already there.
        EXPECT_TRUE(pictures.insert(rgba).second) << "looks like a lower rank's straps";
    }
    // An unknown name gives null, not some default design.
    EXPECT_EQ(rankpictures::InsigniaOf("straps_admiral"), nullptr);
}

// The join pairs each level's portrait with the straps of the rank that level belongs to, so the
// two tables cannot drift apart unnoticed.
TEST(RankPictures, EachLevelsPortraitWearsTheStrapsOfItsRank) {
    const auto rows = Dictionary().Rows("SELECT levels.id, levels.pic, ranks.straps FROM levels JOIN ranks ON ranks.id = levels.rank");
    ASSERT_FALSE(rows.empty());
    for (const auto& row : rows) {
        SCOPED_TRACE("level " + row[0]);
        EXPECT_EQ(rankpictures::StrapsOfPortrait(row[1]), row[2]);
    }
    // The same officer at every rank, but a captain's portrait is not a cadet's.
    EXPECT_NE(rankpictures::PaintPortrait("cop_cadet"), rankpictures::PaintPortrait("cop_captain"));
    // Painting is repeatable byte for byte. The screen test below relies on this when it compares
    // a loaded texture with a fresh painting.
    EXPECT_EQ(rankpictures::PaintPortrait("cop_major"), rankpictures::PaintPortrait("cop_major"));
    EXPECT_EQ(rankpictures::StrapsOfPortrait("women_slav_1"), "");
}

using RankPicturesOnScreen = hubtest::HubScreenTest;

TEST_F(RankPicturesOnScreen, TheCardAndTheNoticesShowTheRanksPictures) {
    struct Case {
        int level;
        std::string straps, portrait;
    };
    ProfileController& screen = OpenHub();
    for (const Case& c : {Case{1, "straps_cadet", "cop_cadet"}, Case{10, "straps_sergeant", "cop_sergeant"},
                          Case{20, "straps_lieutenant", "cop_lieutenant"}, Case{30, "straps_colonel", "cop_colonel"}}) {
        SCOPED_TRACE(c.level);
        SetLevel(c.level);
        // The card is read only after this refresh, which carries the new level over to the
        // images.
        screen.UpdateSceneData();
        ASSERT_TRUE(screen.playerStraps && screen.playerFace);
        EXPECT_EQ(screen.playerStraps->sprite, c.straps);
        EXPECT_EQ(screen.playerFace->sprite, c.portrait);
        // A sprite is only a name, so the lookup proves that a picture of the right size stands
        // behind it.
        const engine::TextureImage* straps = engine::Textures::Find(c.straps);
        ASSERT_NE(straps, nullptr);
        EXPECT_EQ(straps->width, rankpictures::kStrapsWidth);
        const engine::TextureImage* face = engine::Textures::Find(c.portrait);
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->rgba, rankpictures::PaintPortrait(c.portrait));

        Host().ShowLevelupPopup();
        Host().ShowRankUpPopup();
        coretest::RunFrames(2);
        auto* levelUp = OpenWindow<LevelUpPopup>();
        ASSERT_TRUE(levelUp && levelUp->strapsImage);
        EXPECT_EQ(levelUp->strapsImage->sprite, c.straps);
        RankUpDownController* rankUp = nullptr;
        // Rank notices share one type, and the rankUp flag picks out the promotion.
        for (auto* notice : engine::World::Current().FindObjectsOfType<RankUpDownController>())
            if (notice->rankUp) rankUp = notice;
        ASSERT_TRUE(rankUp && rankUp->strapsImage);
        EXPECT_EQ(rankUp->strapsImage->sprite, c.straps);
        // Both notices go before the next level, so its searches cannot find the ones of this
        // round.
        engine::Destroy(levelUp->gameObject());
        engine::Destroy(rankUp->gameObject());
        coretest::RunFrames(1);
    }
}

}  // namespace
