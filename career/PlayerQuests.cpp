// Quests: three per level, done in order; reported events count for the current one, and the
// level rises when all three are complete.
#include "career/PlayerData.h"
#include "foundation/EventsServer.h"
#include "foundation/Global.h"

DataManager::Rows<DictTypes::quests> PlayerData::QuestsOfLevel(int questLevel) {
    return G::O->Dictionary->FindAll<DictTypes::quests>(
        [questLevel](const DictTypes::quests& q) { return q.new_level == questLevel; });
}

std::string PlayerData::TaskProgressName(int index) {
    return "task" + std::to_string(index) + "_progress";
}

void PlayerData::UpdateQuest(int taskType, int value, bool isReplace, int taskOption) {
    const int current = Stored("current_task_index");
    auto quests = QuestsOfLevel(level);
    if (current < 1 || static_cast<int>(quests.size()) < current) return;
    const DictTypes::quests& quest = *quests[static_cast<size_t>(current - 1)];
    if (quest.type != taskType) return;
    if (taskType == 1 && taskOption != quest.fine_id) return;
    if (taskType == 2 && taskOption != quest.color_id) return;
    if (taskType == 8 && taskOption + 1 != quest.car_type) return;

    const std::string name = TaskProgressName(current);
    const int progress = Stored(name);
    if (!isReplace)
        Metrics().SetVariable(name, progress + value);
    else if (value > progress)
        Metrics().SetVariable(name, value);
    UpdateServerData();
}

void PlayerData::CheckLevelUp() {
    auto quests = QuestsOfLevel(level);
    if (quests.size() < 3) return;  // a level without its three quests cannot be completed
    for (int i = 1; i <= 3; ++i)
        if (Stored(TaskProgressName(i)) < quests[static_cast<size_t>(i - 1)]->number) return;
    if (level >= static_cast<int>(Dictionary().GetTableData<DictTypes::newLevels>().size())) return;

    DataManager& metrics = Metrics();
    metrics.SetVariable("new_level", level + 1);
    for (int i = 1; i <= 3; ++i) metrics.SetVariable(TaskProgressName(i), 0);
    metrics.SetVariable("current_task_index", 1);
    metrics.SetVariable("tasks_completed", Stored("tasks_completed") + 1);
    UpdateVariables();
    UpdateServerData();

    PlayerEvent event;
    event.level = level;
    G::O->EventsServer->Invoke(event);
}
