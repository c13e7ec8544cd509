// The icon glyph of a quest block: quests are shown with an icon-font glyph in the block's icon
// (the colour quest keeps its colour swatch behind the glyph).
#pragma once

#include <string>

class TaskBlock;

// The glyph of a quest type; empty for none.
std::string QuestGlyph(int questType);
// Writes the glyph of the block's quest into the text child of its icon.
void ShowQuestGlyph(TaskBlock& block);
