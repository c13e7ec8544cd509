// Quests: events count for the current quest only, the profile screen's redraw moves the
// current quest on, and the level rises when the three quests are complete.
#include <gtest/gtest.h>

#include <filesystem>

#include "career/QuestAdvance.h"
#include "career/TaskBlock.h"
#include "foundation/EventsServer.h"
#include "platform/ui/image.h"
#include "data/DataManagerException.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "tests/career/career_fixture.h"
#include "tests/data/DataTestSupport.h"

namespace {

using careertest::CareerTest;
using DictTypes::quests;

class Quests : public CareerTest {
protected:
    // Makes the first shipped quest of `type` (and matching `pick`) the current one; returns it.
    std::shared_ptr<quests> MakeCurrent(int type, const std::function<bool(const quests&)>& pick = {}) {
        // Walks the levels in table order and stops at the first match. An empty `pick` accepts
        // any quest of the type.
        PlayerData& profile = *G::O->PlayerData;
        for (auto& level : Dictionary().GetTableData<DictTypes::newLevels>()) {
            auto list = PlayerData::QuestsOfLevel(level->id);
            for (size_t i = 0; i < list.size(); ++i) {
                if (list[i]->type != type || (pick && !pick(*list[i]))) continue;
                Store("new_level", level->id);
                // The level is reloaded into the profile so that its quest list is the one the
                // match was found in.
                profile.UpdateVariables();
                // The list counts from 0 but the stored index from 1, so list entry 0 is stored as
                // quest 1.
                Store("current_task_index", static_cast<int>(i) + 1);
                // All three counters are cleared, so that progress from an earlier case cannot
                // leak into this one.
                for (int k = 1; k <= 3; ++k) Store(PlayerData::TaskProgressName(k), 0);
                index = static_cast<int>(i) + 1;
                return list[i];
            }
        }
        // This records a failure without ending the test, so callers must check the returned
        // pointer before using it.
        ADD_FAILURE() << "no shipped quest of type " << type;
        return nullptr;
    }
    // Reads the quest that MakeCurrent last chose, so it is meaningful only after that call.
    int Progress() { return Stored(PlayerData::TaskProgressName(index)); }

    // Three blocks and two separators as the profile screen holds them.
    QuestBlocksView MakeView() {
        QuestBlocksView view;
        // The empty first entry lets the blocks be addressed by quest number, 1 to 3. The
        // separators have no such entry, so number 0 is the one after quest 1.
        view.blocks.emplace_back();
        auto& world = engine::World::Current();
        for (int i = 1; i <= 3; ++i)
            view.blocks.emplace_back(
                world.CreateObject("Task" + std::to_string(i))->AddComponent<TaskBlock>());
        for (int i = 0; i < 2; ++i)
            view.separators.emplace_back(world.CreateObject("Arrow")->AddComponent<engine::Image>());
        view.arrowEnabled = "arrow_on";
        view.arrowDisabled = "arrow_off";
        return view;
    }
    void SetLevel(int level) {
        Store("new_level", level);
        G::O->PlayerData->UpdateVariables();
    }
    void CompleteQuests(int count) {
        // The targets come from the profile's present level, so SetLevel has to be called first.
        // The first `count` quests get exactly their target and the rest get 0; the list is read
        // only for those first ones, so a level with two quests works with a count of 2.
        auto list = PlayerData::QuestsOfLevel(G::O->PlayerData->level);
        for (int i = 1; i <= 3; ++i)
            Store(PlayerData::TaskProgressName(i), i <= count ? list[static_cast<size_t>(i - 1)]->number : 0);
    }

    int index = 1;
};

TEST_F(Quests, OnlyTheCurrentQuestCountsAndItsOptionMustMatch) {
    PlayerData& profile = StartGame();
    struct Case {
        int type;
        std::function<int(const quests&)> matching, other;  // options that match and that do not
    };
    // The options follow the quest's own column, except for type 8, where the event's number is
    // one lower than the stored car type: a quest with car type 3 counts option 2. Rows with a
    // null second function have no mismatch to try.
    const Case cases[] = {
        {1, [](const quests& q) { return q.fine_id; }, [](const quests& q) { return q.fine_id + 1; }},
        {2, [](const quests& q) { return q.color_id; }, [](const quests& q) { return q.color_id + 1; }},
        {8, [](const quests& q) { return q.car_type - 1; }, [](const quests& q) { return q.car_type; }},
        {5, [](const quests&) { return 0; }, nullptr},
        {9, [](const quests&) { return 3; }, nullptr},
        {10, [](const quests&) { return 0; }, nullptr},
    };
    for (const Case& c : cases) {
        auto quest = MakeCurrent(c.type);
        ASSERT_TRUE(quest);
        if (c.other) {
            profile.UpdateQuest(c.type, 1, false, c.other(*quest));
            EXPECT_EQ(Progress(), 0) << "type " << c.type << " with another option";
        }
        // Two equal events must give 2, which shows that progress is added up and not just set.
        profile.UpdateQuest(c.type, 1, false, c.matching(*quest));
        profile.UpdateQuest(c.type, 1, false, c.matching(*quest));
        EXPECT_EQ(Progress(), 2) << "type " << c.type;
        profile.UpdateQuest(c.type == 4 ? 6 : 4, 1, false, 0);
        EXPECT_EQ(Progress(), 2) << "another type counts nothing";
        // The other two counters were cleared by MakeCurrent and must still be empty, so nothing
        // was counted on a neighbouring quest.
        for (int other = 1; other <= 3; ++other) {
            if (other == index) continue;
            EXPECT_EQ(Stored(PlayerData::TaskProgressName(other)), 0);
        }
    }
}

TEST_F(Quests, AFinesInOneShiftQuestKeepsTheLargerCount) {
    PlayerData& profile = StartGame();
    ASSERT_TRUE(MakeCurrent(7));
    Store(PlayerData::TaskProgressName(index), 6);
    // With the third argument true the amount is a total, not a step: 4 leaves the stored 6 alone,
    // and 9 replaces it instead of making 15.
    profile.UpdateQuest(7, 4, true, 0);
    EXPECT_EQ(Progress(), 6);
    profile.UpdateQuest(7, 9, true, 0);
    EXPECT_EQ(Progress(), 9);
}

TEST_F(Quests, ProgressGoesPastTheTargetUntilTheRedrawUnlocksTheNextQuest) {
    PlayerData& profile = StartGame();
    SetLevel(1);
    auto list = PlayerData::QuestsOfLevel(1);
    ASSERT_EQ(list.size(), 3u);
    Store("current_task_index", 1);
    for (int i = 0; i < list[0]->number + 2; ++i) profile.UpdateQuest(list[0]->type, 1, false, 0);
    EXPECT_EQ(Stored("task1_progress"), list[0]->number + 2) << "not capped at the target";
    // An event for a locked quest is lost, not saved up: after the unlock below, that quest still
    // starts from 0.
    profile.UpdateQuest(list[1]->type, 1, false, list[1]->color_id);
    EXPECT_EQ(Stored("task2_progress"), 0) << "quest 2 is still locked";

    const int completed = Stored("tasks_completed");
    QuestBlocksView view = MakeView();
    // One redraw closes quest 1, counts it as completed and unlocks quest 2. Quest 3 stays locked,
    // and only the first arrow lights up.
    AdvanceQuests(view);
    EXPECT_EQ(Stored("current_task_index"), 2);
    EXPECT_EQ(Stored("tasks_completed"), completed + 1);
    EXPECT_FALSE(view.blocks[1]->isLocked);
    EXPECT_FALSE(view.blocks[2]->isLocked);
    EXPECT_TRUE(view.blocks[3]->isLocked);
    // The block is addressed by quest number and the list by position, hence block 2 beside entry
    // 1.
    EXPECT_EQ(view.blocks[2]->taskID, list[1]->id);
    EXPECT_EQ(view.blocks[3]->indexNumber, 3);
    EXPECT_EQ(view.separators[0]->sprite, "arrow_on");
    EXPECT_EQ(view.separators[1]->sprite, "arrow_off");

    profile.UpdateQuest(list[1]->type, 1, false, list[1]->color_id);
    EXPECT_EQ(Stored("task2_progress"), 1);
    // Quest 2 has progress but has not reached its target, so redrawing again must neither move
    // the index nor count a completion.
    AdvanceQuests(view);
    EXPECT_EQ(Stored("current_task_index"), 2) << "a second redraw moves nothing";
    EXPECT_EQ(Stored("tasks_completed"), completed + 1);
}

TEST_F(Quests, AProfileWithoutACurrentQuestGetsTheFirstOnItsFirstRedraw) {
    StartGame();
    SetLevel(2);
    CompleteQuests(0);
    // Index 0 stands for no current quest yet. The redraw moves it to 1 although no target was
    // met, and that move also counts, taking the completed total from 5 to 6.
    Store("current_task_index", 0);
    Store("tasks_completed", 5);
    AdvanceQuests(MakeView());
    EXPECT_EQ(Stored("current_task_index"), 1);
    EXPECT_EQ(Stored("tasks_completed"), 6);
}

TEST_F(Quests, ThreeCompleteQuestsRaiseTheLevelAndStartTheNextFromZero) {
    PlayerData& profile = StartGame();
    int announced = 0;
    // The level carried by the event is kept here; it would still be 0 at the end if no event had
    // been sent.
    G::O->EventsServer->AddListener<PlayerEvent>([&](const PlayerEvent& e) { announced = e.level; });
    SetLevel(3);
    CompleteQuests(3);
    Store("current_task_index", 3);
    Store("tasks_completed", 10);
    // The single redraw does everything: the third quest is counted, the level goes from 3 to 4,
    // the progress is cleared and the index returns to 1.
    AdvanceQuests(MakeView());
    EXPECT_EQ(profile.level, 4);
    EXPECT_EQ(Stored("new_level"), 4);
    EXPECT_EQ(profile.newLevelData->id, 4);
    EXPECT_EQ(Stored("task1_progress") + Stored("task2_progress") + Stored("task3_progress"), 0);
    EXPECT_EQ(Stored("current_task_index"), 1);
    EXPECT_EQ(Stored("tasks_completed"), 11);
    EXPECT_EQ(announced, 4);

    // The second part goes back to level 3 and calls the level check directly, without a redraw,
    // to show that it does its own counting of complete quests.
    SetLevel(3);
    CompleteQuests(2);
    profile.CheckLevelUp();
    EXPECT_EQ(profile.level, 3) << "two of three are not enough";
}

TEST_F(Quests, TheLastLevelStaysCompleteWithoutALevelBeyond) {
    PlayerData& profile = StartGame();
    // The number of rows is taken as the last level's id, so the ids must run from 1 without gaps.
    const int last = static_cast<int>(Dictionary().GetTableData<DictTypes::newLevels>().size());
    SetLevel(last);
    CompleteQuests(3);
    Store("current_task_index", 3);
    const int completed = Stored("tasks_completed");
    AdvanceQuests(MakeView());
    EXPECT_EQ(profile.level, last);
    EXPECT_EQ(Stored("new_level"), last);
    // With no level to move to, the index, the completed total and the progress all stay as they
    // are. A redraw that counted here would add a completion each time the screen is drawn.
    EXPECT_EQ(Stored("current_task_index"), 3);
    EXPECT_EQ(Stored("tasks_completed"), completed);
    EXPECT_GT(Stored("task3_progress"), 0);
}

// Shipped data of our own in which level 5 has lost its third quest.
class QuestDataFaults : public Quests {
protected:
    // The shipped tables are copied to a temporary folder, and only the copy loses a row. The
    // content path is switched last, because the copy needs the original path and the tests start
    // the game after this.
    void SetUp() override {
        Quests::SetUp();
        const std::string built = engine::Paths::BuiltContent() + "/data/";
        std::filesystem::create_directories(tables.Path() + "/data");
        for (const char* file : {"dictionary.bytes", "l10n.bytes", "metrics.bytes"})
            std::filesystem::copy_file(built + file, tables.File(std::string("data/") + file));
        datatest::RawDb db(tables.File("data/dictionary.bytes"));
        // The quest with the highest id of level 5 is removed, which leaves two.
        db.Exec("DELETE FROM quests WHERE id = (SELECT max(id) FROM quests WHERE new_level = 5)");
        engine::Paths::SetBuiltContent(tables.Path());
    }
    void TearDown() override {
        // The path is shared by the whole program, so it must be put back or later tests would
        // look in this test's temporary folder.
        engine::Paths::SetBuiltContent("");
        Quests::TearDown();
    }
    // Looks for the text anywhere within the last 200 log lines, so callers clear the log first to
    // exclude older messages.
    static bool Logged(const std::string& text) {
        for (const auto& line : engine::Log::Recent(200))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    datatest::TempDir tables;
};

TEST_F(QuestDataFaults, ALevelWithFewerThanThreeQuestsIsReportedNotPassedOver) {
    PlayerData& profile = StartGame();
    SetLevel(5);
    ASSERT_EQ(PlayerData::QuestsOfLevel(5).size(), 2u);
    // Both remaining quests are complete, so a check that only looked at the existing rows would
    // raise the level.
    CompleteQuests(2);
    Store("current_task_index", 3);
    const std::string message = "Level 5 has 2 quests in table quests; every level needs three";
    // The level check reports the fault by throwing, and the whole text is compared, including the
    // level and the number of quests found.
    EXPECT_EQ(datatest::MessageOf<DataManagerException>([&] { profile.CheckLevelUp(); }), message);
    EXPECT_EQ(profile.level, 5) << "nothing changes";

    engine::Log::ClearRecent();
    const int before = Stored("task3_progress");
    // The same fault met while counting an event is written to the log instead of thrown, and the
    // progress stays untouched.
    profile.UpdateQuest(PlayerData::QuestsOfLevel(5)[0]->type, 1, false, 0);
    EXPECT_EQ(Stored("task3_progress"), before);
    EXPECT_TRUE(Logged("ERROR: Quest event of type " + std::to_string(PlayerData::QuestsOfLevel(5)[0]->type) +
                       " not counted: " + message));
}

TEST_F(Quests, AnEventWithoutACurrentQuestIsReportedNotDroppedInSilence) {
    StartGame();
    auto quest = MakeCurrent(5);
    ASSERT_TRUE(quest);
    // These are values outside 1 to 3: one on either side of the range, and a negative one.
    for (int current : {0, -1, 4}) {
        // Overwrites the valid index that MakeCurrent has just stored; the quest itself still
        // exists and would otherwise count this event.
        Store("current_task_index", current);
        engine::Log::ClearRecent();
        G::O->PlayerData->UpdateQuest(5, 1, false, 0);
        bool logged = false;
        for (const auto& line : engine::Log::Recent(50))
            logged = logged || line == "ERROR: Quest event of type 5 not counted: \"current_task_index\" is " +
                                           std::to_string(current) + ", not 1, 2 or 3";
        EXPECT_TRUE(logged) << current;
        // The event must not be credited to the quest that was current before the index was
        // spoiled.
        EXPECT_EQ(Stored(PlayerData::TaskProgressName(index)), 0);
    }
}

}  // namespace
