// Filling a wanted-list card.
#include "inspection/SuspectItem.h"

#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/Hephaestus.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

// Copies one suspect row into the card's widgets, then derives the caught look from the row's
// status. Each widget is tested before use, so a card that lacks some of them still fills the
// rest. The scripted `Init` at the end builds a row from JSON and goes through the same method.
void SuspectItem::Init(const MetricsTypes::suspects& suspectData) {
    if (suspectName) suspectName->text = suspectData.name;
    if (suspectCrime) suspectCrime->text = G::O->L10n->GetText<L10nTypes::crimes>(suspectData.crime);
    if (suspectReward) suspectReward->text = "+" + std::to_string(suspectData.reward);
    // Only the exact value 1 shows the ribbon; 0 or another number hides it.
    if (dangerousRibbon) dangerousRibbon->SetActive(suspectData.is_dangerous == 1);
    if (suspectPhoto && G::O->Hephaestus) suspectPhoto->texture = G::O->Hephaestus->GetDriverPhotoSprite(suspectData.pic);
    const bool caught = suspectData.status == 1;
    // Opacity and mark are written for both outcomes, so refilling a faded card with a suspect at
    // large brings it back to 1.0 and hides the mark.
    if (suspectCard) suspectCard->alpha = caught ? 0.3f : 1.0f;
    if (bustedBlock) bustedBlock->SetActive(caught);
}

RW_COMPONENT(SuspectItem) {
    r.Base<MegaBehavior>()
        .Field("suspectCard", &SuspectItem::suspectCard)
        .Field("bustedBlock", &SuspectItem::bustedBlock)
        .Field("suspectName", &SuspectItem::suspectName)
        .Field("suspectCrime", &SuspectItem::suspectCrime)
        .Field("suspectReward", &SuspectItem::suspectReward)
        .Field("dangerousRibbon", &SuspectItem::dangerousRibbon)
        .Field("suspectPhoto", &SuspectItem::suspectPhoto)
        .Operation("Init", 1, [](SuspectItem& item, const std::vector<engine::json>& args) -> engine::json {
            MetricsTypes::suspects row;
            // One JSON object is required. A key left out falls back to an empty text or 0, so
            // `{"name":"A"}` gives a suspect who is neither dangerous nor caught.
            const engine::json& j = args.at(0);
            row.name = j.value("name", std::string());
            row.crime = j.value("crime", 0);
            row.reward = j.value("reward", 0);
            row.is_dangerous = j.value("is_dangerous", 0);
            row.pic = j.value("pic", std::string());
            row.status = j.value("status", 0);
            item.Init(row);
            return nullptr;
        });
}
