// The profile screen's quest step: drawing the blocks and raising the level.
#include "career/QuestAdvance.h"

#include "career/PlayerData.h"
#include "career/TaskBlock.h"
#include "foundation/Global.h"
#include "platform/ui/image.h"

// Draws the quest blocks in order and moves the stored quest index on as far as completed quests
// allow. One flag, earlierOpen, carries the state: once a quest is incomplete, later blocks and
// arrows are drawn locked and the index stops. The level-up check comes last, after the progress
// is stored.
void AdvanceQuests(const QuestBlocksView& view) {
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    auto quests = PlayerData::QuestsOfLevel(profile.level);
    auto stored = [&metrics](const std::string& name) { return metrics.GetVariable(name).AsInt(); };

    bool earlierOpen = false;  // some quest before i is not complete
    for (size_t i = 1; i < view.blocks.size(); ++i) {
        const int index = static_cast<int>(i);
        const bool exists = i <= quests.size();
        if (i >= 2 && i - 2 < view.separators.size())
            if (engine::Image* separator = view.separators[i - 2].Get())
                separator->sprite = earlierOpen ? view.arrowDisabled : view.arrowEnabled;
        if (TaskBlock* block = view.blocks[i].Get()) {
            if (exists)
                block->Init(quests[i - 1]->id, earlierOpen, index);
            else
                block->Init(0, true, index);
        }
        // With quest 1 complete, quest 2 open and a stored index of 1, block 2 raises the index to
        // 2 and adds one to tasks_completed; block 3 finds earlierOpen set. A repeated redraw
        // changes nothing more.
        if (!earlierOpen && stored("current_task_index") < index) {
            metrics.SetVariable("current_task_index", index);
            metrics.SetVariable("tasks_completed", stored("tasks_completed") + 1);
            profile.UpdateServerData();
        }
        const bool complete = exists && stored(PlayerData::TaskProgressName(index)) >= quests[i - 1]->number;
        if (!complete) earlierOpen = true;
    }
    profile.CheckLevelUp();
}
