// Quest glyphs.
#include "career/QuestIcons.h"

#include "career/TaskBlock.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "foundation/Global.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

// Maps a quest type to its icon-font character, and ShowQuestGlyph writes that character into the
// text under a block's icon after looking the type up in the Dictionary by taskID.
std::string QuestGlyph(int questType) {
    switch (questType) {
        case 1:
            return "\uf071";  // a violation
        case 2:
            return "\uf1b9";  // cars of a colour
        case 3:
            return "\uf155";  // money
        case 4:
            return "\uf023";  // arrests
        case 5:
            return "\uf002";  // searches
        case 6:
            return "\uf0e3";  // fines
        case 7:
            return "\uf0e3";  // fines in one shift
        case 8:
            return "\uf1b9";  // a licence category
        case 9:
            return "\uf046";  // every violation found
        case 10:
            return "\uf018";  // crossroads
        default:
            return "";
    }
}

// A block without an icon, or an icon without a text child, is left alone.
void ShowQuestGlyph(TaskBlock& block) {
    if (!block.taskImage) return;
    auto* glyph = block.taskImage->gameObject()->GetComponentInChildren<engine::Text>(true);
    if (!glyph) return;
    bool exists = false;
    auto quest = G::O->Dictionary->GetRowData<DictTypes::quests>(block.taskID, exists);
    // A taskID with no row clears the text, so a block that lost its quest does not keep the
    // former glyph.
    glyph->text = exists && quest ? QuestGlyph(quest->type) : "";
}
