// The level-up notice.
#include "career/LevelUpPopup.h"

#include "career/PlayerData.h"
#include "career/RankView.h"
#include "foundation/Global.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"

// Fills the level-up notice once from the player's profile, plays a sound and then asks a screen
// offering UpdateTasksBlock, if there is one, to refresh. Without the globals or a profile it does
// nothing.
void LevelUpPopup::Start() {
    if (!G::O || !G::O->PlayerData) return;
    PlayerData& profile = *G::O->PlayerData;
    if (levelValue) levelValue->text = std::to_string(profile.level);
    // Without data for the new level, the rank name and straps stay as they are.
    if (profile.newLevelData) ShowRank(profile.newLevelData->rank, rankName, strapsImage, strapsSheet);
    ui::PlaySound("angel");
    // The new level's quests may already be complete: the open profile screen redraws them.
    if (engine::Component* screen = ui::AnyWithOperation("UpdateTasksBlock"))
        engine::CallOperation(screen, "UpdateTasksBlock", {});
}

RW_COMPONENT(LevelUpPopup) {
    r.Base<PopupController>()
        .Field("levelValue", &LevelUpPopup::levelValue)
        .Field("rankName", &LevelUpPopup::rankName)
        .Field("strapsImage", &LevelUpPopup::strapsImage)
        .Field("strapsSheet", &LevelUpPopup::strapsSheet);
}
