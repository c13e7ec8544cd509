// The tutorial hints (their texts, stored steps and the pointer sent on closing) and the garage
// module of the profile screen.
#include <gtest/gtest.h>

#include "patrol/PoliceCarSettings.h"
#include "platform/ui/rect_transform.h"
#include "tests/career/hub_fixture.h"
#include "ui/Thing.h"
#include "ui/TutorialController.h"

namespace {

using Tutorial = hubtest::HubScreenTest;

// Checks the tutorial hints on the profile screen and the garage module shown there. A hint stores
// its step when it opens; closing it can send a pointer to a named object, after which the pointer
// goes away or, for the tab, the screen switches. The garage tests step through the cars and
// compare the panel with the dictionary. They run on the opened hub and let game time pass,
// because hints and pointers work with delays.
TEST(TutorialSteps, EveryHintHasItsTextStoredStepAndPointerTarget) {
    struct Row {
        int step;
        const char* key;
        int menuStep;
        const char* target;
    };
    // A menu step of -1 means that opening the hint stores none, and an empty target that closing
    // it sends no pointer. Steps 3, 9 and -1 have no text of their own and fall back to "help_2",
    // the text of step 0. Hints 6 and 7 share the stored step 4.
    const Row rows[] = {{0, "help_2", -1, ""},
                        {1, "help_3", -1, ""},
                        {2, "help_4", -1, ""},
                        {3, "help_2", -1, ""},
                        {4, "help_1", 1, "StartGameProfile"},
                        {5, "help_5", 2, "FineCheckZone_number"},
                        {6, "help_6", 4, "UpgradeButton3"},
                        {7, "help_7", 4, "Tab2"},
                        {8, "help_8", -1, ""},
                        {9, "help_2", -1, ""},
                        {-1, "help_2", -1, ""}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.step);
        EXPECT_EQ(TutorialController::TextKey(r.step), r.key);
        EXPECT_EQ(TutorialController::MenuStepStored(r.step), r.menuStep);
        EXPECT_EQ(TutorialController::PointerTarget(r.step), r.target);
    }
}

TEST_F(Tutorial, OpeningAHintStoresItsStepAndShowsItsText) {
    OpenHub();
    RunSeconds(1.5f);
    // Stored only after the wait: by then the hub has opened its own hint 4, whose menu step of 1
    // would otherwise overwrite the 2.
    Store("menu_tutorial_step", 2);
    Store("patrol_tutorial_step", 0);
    struct Case {
        int step;
        int menu, patrol;
    };
    // The cases build on each other, as the stored steps are not reset between them. Hint 3
    // changes nothing, hint 1 raises the patrol step to 2, hint 6 raises the menu step to 4, and
    // hint 8 leaves both as they are.
    for (Case c : {Case{3, 2, 0}, Case{1, 2, 2}, Case{6, 4, 2}, Case{8, 4, 2}}) {
        SCOPED_TRACE(c.step);
        auto* window = dynamic_cast<TutorialController*>(Host().ShowHelper(c.step));
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(TextOf(window->description), G::O->L10n->GetText(TutorialController::TextKey(c.step)));
        EXPECT_EQ(Stored("menu_tutorial_step"), c.menu);
        EXPECT_EQ(Stored("patrol_tutorial_step"), c.patrol);
    }
}

TEST_F(Tutorial, HintTwoShowsTheSwipeHand) {
    OpenHub();
    auto* window = dynamic_cast<TutorialController*>(Host().ShowHelper(2));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->hand->activeSelf());
    EXPECT_EQ(Stored("patrol_tutorial_step"), 3);
}

TEST_F(Tutorial, ClosingHintFourSendsThePointerToTheStartButton) {
    OpenHub();
    RunSeconds(1.2f);
    // The hub opens this hint by itself within the 1.2 seconds; the test does not ask for it.
    auto* hint = OpenWindow<TutorialController>();
    ASSERT_NE(hint, nullptr);
    ASSERT_EQ(hint->stepNumberValue, 4);
    hint->OnClose();
    coretest::RunFrames(1);
    auto* pointer = OpenWindow<Thing>();
    ASSERT_NE(pointer, nullptr);
    engine::GameObject* start = engine::World::Current().Find("StartGameProfile");
    ASSERT_NE(start, nullptr);
    // After about two seconds the pointer has reached its target but is still open. The further
    // 1.1 seconds below take it past its end, so the window is looked up again each time.
    RunSeconds(2.05f);
    ASSERT_NE(OpenWindow<Thing>(), nullptr);
    const engine::Vec3 at = OpenWindow<Thing>()->transform()->position();
    const engine::Vec3 target = start->transform()->position();
    EXPECT_NEAR(at.x, target.x, 1);
    EXPECT_NEAR(at.y, target.y, 1);
    RunSeconds(1.1f);
    EXPECT_EQ(OpenWindow<Thing>(), nullptr);
}

TEST_F(Tutorial, ClosingHintSixScrollsTheUpgradeButtonIntoViewAndThePointerLandsOnIt) {
    OpenHub();
    RunSeconds(1.5f);
    // Removes the hint the hub opened by itself, so that the one closed below is the only one that
    // can send a pointer. Destroying it skips OnClose, which would send one to the start button.
    for (auto* hint : engine::World::Current().FindObjectsOfType<TutorialController>())
        engine::Destroy(hint->gameObject());
    engine::GameObject* upgrade = engine::World::Current().Find("UpgradeButton3");
    engine::GameObject* view = engine::World::Current().Find("ProfileScreen/Scroll");
    ASSERT_TRUE(upgrade && view);
    // The vertical span of an element on the screen.
    auto span = [](engine::GameObject* o) {
        // Corners 0 and 1 are the two ends of one vertical side. Taking the minimum and maximum
        // gives bottom and top in whichever order they come; y grows upwards.
        const auto corners = o->GetComponent<engine::RectTransform>()->GetWorldCorners();
        return std::pair<float, float>{std::min(corners[0].y, corners[1].y), std::max(corners[0].y, corners[1].y)};
    };
    ASSERT_LT(span(upgrade).second, span(view).first) << "the garage's button starts below the fold";
    auto* window = dynamic_cast<TutorialController*>(Host().ShowHelper(6));
    ASSERT_NE(window, nullptr);
    window->OnClose();
    coretest::RunFrames(1);
    // One frame after closing, the button already lies wholly inside the view. The scroll has to
    // come before the pointer's flight, or the pointer would land where the button used to be.
    EXPECT_GE(span(upgrade).first, span(view).first);
    EXPECT_LE(span(upgrade).second, span(view).second);
    RunSeconds(2.05f);
    ASSERT_NE(OpenWindow<Thing>(), nullptr);
    const engine::Vec3 at = OpenWindow<Thing>()->transform()->position();
    EXPECT_NEAR(at.x, upgrade->transform()->position().x, 1);
    EXPECT_NEAR(at.y, upgrade->transform()->position().y, 1);
}

TEST_F(Tutorial, HintSevenPointsAtTheTabThenSwitchesToTheGadgets) {
    ProfileController& screen = OpenHub();
    RunSeconds(1.5f);
    for (auto* hint : engine::World::Current().FindObjectsOfType<TutorialController>())
        engine::Destroy(hint->gameObject());
    auto* window = dynamic_cast<TutorialController*>(Host().ShowHelper(7));
    ASSERT_NE(window, nullptr);
    window->OnClose();
    // The tab changes only once the pointer has had its two seconds to arrive, so a shorter wait
    // would still find the profile tab.
    RunSeconds(2.1f);
    EXPECT_TRUE(screen.tabGadgets->activeSelf());
    EXPECT_FALSE(screen.tabProfile->activeSelf());
}

TEST_F(Tutorial, APointerWithoutItsTargetIsNotCreated) {
    OpenHub();
    RunSeconds(1.5f);
    auto* window = dynamic_cast<TutorialController*>(Host().ShowHelper(5));  // the stop window is not open
    ASSERT_NE(window, nullptr);
    window->OnClose();
    coretest::RunFrames(1);
    // Closing the hint must not fail when the target is absent: no pointer opens, and the log
    // names the object that was looked for.
    EXPECT_EQ(OpenWindow<Thing>(), nullptr);
    EXPECT_TRUE(coretest::LogContains("no object 'FineCheckZone_number'"));
}

using Garage = hubtest::HubScreenTest;

// Call it after OpenHub, as the module is part of that screen. The exception ends the test as
// failed, where a null reference would crash the whole run.
PoliceCarSettings& Module() {
    auto* garage = engine::World::Current().FindObjectOfType<PoliceCarSettings>();
    if (!garage) throw std::runtime_error("no garage module");
    return *garage;
}

TEST_F(Garage, TheSpecialCarAlwaysReportsTheSpecialRadarAndCameraLevels) {
    OpenHub();
    PoliceCarSettings& garage = Module();
    EXPECT_EQ(garage.currentCarID, 10);
    auto radar = Dictionary().GetTableData<DictTypes::following_radar_upgrade>();
    auto camera = Dictionary().GetTableData<DictTypes::following_camera_upgrade>();
    auto values = PoliceCarSettings::ValuesOf(10);
    // Level n is row n and the list counts from 0, so index 58 is radar level 59 and index 78 is
    // camera level 79. The value shown is one more than the row's interval.
    EXPECT_EQ(values.radar, 1 + radar[58]->car_per_min);
    EXPECT_EQ(values.camera, 1 + camera[78]->car_per_min);
    EXPECT_EQ(TextOf(garage.radarValue), std::to_string(values.radar) + " " + G::O->L10n->GetText("sec"));
    EXPECT_TRUE(garage.premiumCarStars->activeSelf());
    EXPECT_TRUE(garage.premiumBadge->activeSelf());
    EXPECT_FALSE(garage.upgradeCarBlock->activeSelf());
    EXPECT_EQ(garage.windowBackground->sprite, garage.premiumWindowSprite);
    EXPECT_TRUE(garage.checkImage->activeSelf());
}

TEST_F(Garage, ACarWithoutAProgressRowShowsItsDictionaryValuesAndTheRussianFlag) {
    OpenHub();
    PoliceCarSettings& garage = Module();
    const int levelCar = G::O->PlayerData->newLevelData->police_car;
    // The test needs two different cars to step between; if the level's car were also 10, NextCar
    // would prove nothing.
    ASSERT_NE(levelCar, 10);
    auto row = Dictionary().GetRowData<DictTypes::police_cars>(levelCar);
    garage.NextCar();
    EXPECT_EQ(garage.currentCarID, levelCar);
    EXPECT_EQ(TextOf(garage.speedValue), std::to_string(row->max_speed) + " " + G::O->L10n->GetText("kmh"));
    EXPECT_EQ(TextOf(garage.overtakeValue), std::to_string(row->overtake) + " " + G::O->L10n->GetText("km"));
    // With no progress row there is no upgrade interval to add, so only the 1 remains.
    EXPECT_EQ(TextOf(garage.cameraValue), "1 " + G::O->L10n->GetText("sec"));
    EXPECT_EQ(garage.flagImage->sprite, row->country.empty() ? "rus" : row->country);
    EXPECT_FALSE(garage.premiumCarStars->activeSelf());
    EXPECT_TRUE(garage.upgradeCarBlock->activeSelf());
    EXPECT_FALSE(garage.checkImage->activeSelf());
    EXPECT_EQ(garage.windowBackground->sprite, garage.commonWindowSprite);
    garage.PrevCar();
    EXPECT_EQ(garage.currentCarID, 10);
    // Stepping back from car 10 wraps round to the level's car, as these two are the only ones in
    // the list here.
    garage.PrevCar();
    EXPECT_EQ(garage.currentCarID, levelCar);
}

}  // namespace
