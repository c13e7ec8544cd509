// Quests: three per level, done in order; reported events count for the current one, and the
// level rises when all three are complete.
#include "career/PlayerData.h"
#include "data/DataManagerException.h"
#include "foundation/EventsServer.h"
#include "foundation/Global.h"
#include "platform/log.h"

namespace {
// A level's quests come from the dictionary; fewer than three is a fault of the shipped data.
std::string QuestsMissingText(int questLevel, size_t count) {
    return "Level " + std::to_string(questLevel) + " has " + std::to_string(count) +
           " quests in table quests; every level needs three";
}
}  // namespace

// Compares with the quest's new_level column, the same numbering as the level member. A level
// without quests gives an empty list, which the callers must handle.
DataManager::Rows<DictTypes::quests> PlayerData::QuestsOfLevel(int questLevel) {
    return G::O->Dictionary->FindAll<DictTypes::quests>(
        [questLevel](const DictTypes::quests& q) { return q.new_level == questLevel; });
}

std::string PlayerData::TaskProgressName(int index) {
    return "task" + std::to_string(index) + "_progress";
}

// Counts one reported event for the current quest only. It neither moves current_task_index nor
// raises the level; CheckLevelUp does the latter.
void PlayerData::UpdateQuest(int taskType, int value, bool isReplace, int taskOption) {
    const int current = Stored("current_task_index");
    auto quests = QuestsOfLevel(level);
    // Not counted, but not in silence: the progress or the data is wrong.
    if (current < 1 || current > 3) {
        engine::Log::Error("Quest event of type " + std::to_string(taskType) +
                           " not counted: \"current_task_index\" is " + std::to_string(current) +
                           ", not 1, 2 or 3");
        return;
    }
    // Guards the index below: quest 3 needs at least three rows.
    if (static_cast<int>(quests.size()) < current) {
        engine::Log::Error("Quest event of type " + std::to_string(taskType) +
                           " not counted: " + QuestsMissingText(level, quests.size()));
        return;
    }
    const DictTypes::quests& quest = *quests[static_cast<size_t>(current - 1)];
    // Events of other types are normal and are ignored without a log entry.
    if (quest.type != taskType) return;
    if (taskType == 1 && taskOption != quest.fine_id) return;
    if (taskType == 2 && taskOption != quest.color_id) return;
    // The reported option counts from 0 and car_type from 1, so option 0 matches car_type 1.
    if (taskType == 8 && taskOption + 1 != quest.car_type) return;

    const std::string name = TaskProgressName(current);
    const int progress = Stored(name);
    // Either adds up or keeps the highest value. With progress 5, a reported 3 gives 8 when adding
    // and leaves 5 when replacing; a reported 7 replaces it.
    if (!isReplace)
        Metrics().SetVariable(name, progress + value);
    else if (value > progress)
        Metrics().SetVariable(name, value);
    UpdateServerData();
}

void PlayerData::CheckLevelUp() {
    auto quests = QuestsOfLevel(level);
    // Fewer than three quests would make the loop below read past the end of the list.
    if (quests.size() < 3) throw DataManagerException(QuestsMissingText(level, quests.size()));
    // One unfinished quest ends the check. Progress equal to the quest's number is complete.
    for (int i = 1; i <= 3; ++i)
        if (Stored(TaskProgressName(i)) < quests[static_cast<size_t>(i - 1)]->number) return;
    // The number of rows in newLevels is the highest level. There the finished progress is kept
    // and no event is sent.
    if (level >= static_cast<int>(Dictionary().GetTableData<DictTypes::newLevels>().size())) return;

    DataManager& metrics = Metrics();
    metrics.SetVariable("new_level", level + 1);
    // The progress variables are named by quest index, not by level, so they must be cleared for
    // the next level's quests.
    for (int i = 1; i <= 3; ++i) metrics.SetVariable(TaskProgressName(i), 0);
    metrics.SetVariable("current_task_index", 1);
    metrics.SetVariable("tasks_completed", Stored("tasks_completed") + 1);
    // Reloads level and its row from the new_level just stored, so the server update and the event
    // below carry the new level.
    UpdateVariables();
    UpdateServerData();

    PlayerEvent event;
    event.level = level;
    G::O->EventsServer->Invoke(event);
}
