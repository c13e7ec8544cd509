// The rank notice.
#include "career/RankUpDownController.h"

#include "career/PlayerData.h"
#include "career/RankView.h"
#include "foundation/Global.h"
#include "platform/reflection.h"

// Fills the form once, at start, by handing the rank of the pending level data to ShowRank; with
// rankUp off, or no such data, the form keeps its laid-out content.
void RankUpDownController::Start() {
    // Each link is tested before the next is followed.
    if (!rankUp || !G::O || !G::O->PlayerData || !G::O->PlayerData->newLevelData) return;
    ShowRank(G::O->PlayerData->newLevelData->rank, rankName, strapsImage, strapsSheet);
}

RW_COMPONENT(RankUpDownController) {
    r.Base<PopupController>()
        .Field("rankName", &RankUpDownController::rankName)
        .Field("strapsImage", &RankUpDownController::strapsImage)
        .Field("strapsSheet", &RankUpDownController::strapsSheet)
        .Field("rankUp", &RankUpDownController::rankUp);
}
