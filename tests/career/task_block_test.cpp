// Drawing a quest block: progress, badge, icon per quest type, description and the lock; and
// the colour texts the colour quests use.
#include <gtest/gtest.h>

#include "career/TaskBlock.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/career/career_fixture.h"

namespace {

using careertest::CareerTest;

// Checks what a quest block shows for a given quest, stored progress and lock state, and how
// colour texts become colours. The drawing tests build a block from bare objects, take a quest of
// the wanted type from the shipped dictionary, store its progress and call Init. They then read
// the sprites, texts and active flags that Init left on the parts. Expected values come from the
// same dictionary rows where they depend on the content.
TEST(HexToColor, ReadsSixOrEightDigitsWithOrWithoutTheHash) {
    struct Case {
        const char* hex;
        engine::Color expected;
    };
    // The hash is dropped wherever it stands, so "33#6699" reads as 336699, and 0x33 = 51 gives 51
    // / 255 = 0.2. Six digits mean an alpha of 1; with eight, the last two are the alpha, as 0x80
    // = 128 gives 128 / 255.
    const Case cases[] = {
        {"#FF0000", {1, 0, 0, 1}},
        {"00ff00", {0, 1, 0, 1}},
        {"#0000FF80", {0, 0, 1, 128 / 255.0f}},
        {"33#6699", {0.2f, 0.4f, 0.6f, 1}},
        {"#FFFFFF00", {1, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        engine::Color got = TaskBlock::HexToColor(c.hex);
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.hex;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.hex;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.hex;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.hex;
    }
    // Once the hash is gone only lengths of six and eight pass: 3, 7 and 10 digits are refused,
    // and so is a letter beyond F.
    for (const char* bad : {"", "#FFF", "GG0000", "1234567", "#12345678AB"})
        EXPECT_THROW(TaskBlock::HexToColor(bad), std::invalid_argument) << bad;
}

class TaskBlockDrawing : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        // The game must run before Init is called, since the block takes its quest from the
        // dictionary, its progress from the stored variables and its texts from the localization.
        StartGame();
        auto& world = engine::World::Current();
        block = world.CreateObject("Task")->AddComponent<TaskBlock>();
        auto child = [&](const char* name) { return world.CreateObject(name); };
        block->progressText = child("Progress")->AddComponent<engine::Text>();
        block->descText = child("Desc")->AddComponent<engine::Text>();
        block->taskImage = child("Icon")->AddComponent<engine::Image>();
        block->taskInner = child("Inner")->AddComponent<engine::CanvasGroup>();
        block->completedBadge = child("Badge");
        block->completedBadgeCheck = child("Check");
        block->Lock = child("Lock");
        block->violationBack = child("Back");
        block->HideOnLock = {child("Hidden1"), child("Hidden2")};
        // The list is indexed by quest type, so slot 0 has to be filled for type 2 to find
        // "icon_2".
        for (int type = 0; type <= 10; ++type)
            block->violationIcons.push_back("icon_" + std::to_string(type));
    }
    // A missing type is recorded as a failure and null is returned: gtest's ASSERT macros cannot
    // be used in a function that returns a value.
    std::shared_ptr<DictTypes::quests> QuestOfType(int type) {
        auto q = Dictionary().Find<DictTypes::quests>(
            [type](const DictTypes::quests& r) { return r.type == type; });
        EXPECT_TRUE(q) << type;
        return q;
    }
    TaskBlock* block = nullptr;
};

TEST_F(TaskBlockDrawing, AViolationQuestShowsTheFineIconSmallerWithItsBack) {
    auto quest = QuestOfType(1);
    // The last argument of Init picks the variable: 2 reads "task2_progress". With 1 done the
    // quest is still open, so the badge stays off and the inner part keeps its full alpha.
    Store("task2_progress", 1);
    block->Init(quest->id, false, 2);
    EXPECT_EQ(block->progressText->text, "1 / " + std::to_string(quest->number));
    EXPECT_EQ(block->taskImage->sprite,
              "Fines/" + Dictionary().GetRowData<DictTypes::fines>(quest->fine_id)->pic);
    EXPECT_FLOAT_EQ(block->taskImage->transform()->localScale.x, 0.75f);
    EXPECT_TRUE(block->violationBack->activeSelf());
    EXPECT_EQ(block->descText->text, "Fine drivers for this violation");
    EXPECT_FALSE(block->completedBadge->activeSelf());
    EXPECT_FLOAT_EQ(block->taskInner->alpha, 1);
    EXPECT_FALSE(block->Lock->activeSelf());
    EXPECT_TRUE(block->HideOnLock[0]->activeSelf());
}

TEST_F(TaskBlockDrawing, AColourQuestIsTintedAndNamesTheColour) {
    auto quest = QuestOfType(2);
    auto colour = Dictionary().GetRowData<DictTypes::car_colors>(quest->color_id);
    // Progress equal to the target already counts as completed, which turns on the badge and its
    // check and fades the inner part to 0.3.
    Store("task1_progress", quest->number);
    block->Init(quest->id, false, 1);
    EXPECT_EQ(block->taskImage->sprite, "icon_2");
    EXPECT_EQ(block->taskImage->color, TaskBlock::HexToColor(colour->code));
    EXPECT_FLOAT_EQ(block->taskImage->transform()->localScale.x, 1);
    EXPECT_EQ(block->descText->text,
              "Stop cars of this colour: " + G::O->L10n->GetText<L10nTypes::car_colors>(quest->color_id));
    EXPECT_FALSE(block->violationBack->activeSelf());
    EXPECT_TRUE(block->completedBadge->activeSelf());
    EXPECT_TRUE(block->completedBadgeCheck->activeSelf());
    EXPECT_FLOAT_EQ(block->taskInner->alpha, 0.3f);
}

// A category quest shows the licence category's own icon, not the icon of the vehicle class
// with the same number (class 3 is not category C, class 4 is the taxi).
TEST_F(TaskBlockDrawing, ACategoryQuestShowsTheCategorysIcon) {
    // Categories 1 to 4 stand in order at the front, because the loop below looks up the icon as
    // cases[category - 1]. 0 and 5 are the numbers just outside the range.
    struct Case {
        int category;
        const char* icon;
    } cases[] = {{1, "LicenseCategory/A"}, {2, "LicenseCategory/B"}, {3, "LicenseCategory/C"},
                 {4, "LicenseCategory/D"}, {0, ""},  {5, ""}};
    for (const Case& c : cases) EXPECT_EQ(TaskBlock::CategoryIcon(c.category), c.icon) << c.category;
    for (int category = 1; category <= 4; ++category) {
        auto quest = Dictionary().Find<DictTypes::quests>(
            [&](const DictTypes::quests& q) { return q.type == 8 && q.car_type == category; });
        ASSERT_TRUE(quest) << "no shipped quest for category " << category;
        block->Init(quest->id, false, 1);
        EXPECT_EQ(block->taskImage->sprite, cases[category - 1].icon);
    }
}

TEST_F(TaskBlockDrawing, ALockedCategoryQuestShowsTheLockAndHidesItsParts) {
    auto quest = QuestOfType(8);
    Store("task3_progress", 0);
    block->Init(quest->id, true, 3);
    EXPECT_EQ(block->taskImage->sprite, TaskBlock::CategoryIcon(quest->car_type));
    EXPECT_TRUE(block->Lock->activeSelf());
    EXPECT_FALSE(block->HideOnLock[0]->activeSelf());
    EXPECT_FALSE(block->HideOnLock[1]->activeSelf());
    EXPECT_EQ(block->progressText->text, "0 / " + std::to_string(quest->number));

    auto counter = QuestOfType(5);
    // The same block is drawn again, this time unlocked. Init has to undo what the lock did,
    // switching the lock off and the hidden parts back on, and not only set things when a quest is
    // locked.
    block->Init(counter->id, false, 3);
    EXPECT_EQ(block->taskImage->sprite, "icon_5");
    EXPECT_EQ(block->taskImage->color, engine::Color::White());
    EXPECT_FALSE(block->Lock->activeSelf());
    EXPECT_TRUE(block->HideOnLock[1]->activeSelf());
    EXPECT_EQ(block->descText->text, "Search vehicles");
}

}  // namespace
