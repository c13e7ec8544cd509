// The quest step of the profile screen's redraw: draws the quest blocks and separators, moves
// the current quest on when the earlier ones are complete, and then checks for a level-up.
#pragma once

#include <string>
#include <vector>

#include "platform/object.h"

class TaskBlock;
namespace engine {
class Image;
}

struct QuestBlocksView {
    std::vector<engine::Ref<TaskBlock>> blocks;          // element 0 is not used; 1 to 3 show quests 1 to 3
    std::vector<engine::Ref<engine::Image>> separators;  // separator i-2 lies between blocks i-1 and i
    std::string arrowEnabled;
    std::string arrowDisabled;
};

void AdvanceQuests(const QuestBlocksView& view);
