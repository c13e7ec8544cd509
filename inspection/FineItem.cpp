// Filling a fine item.
#include "inspection/FineItem.h"

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "inspection/FineBadge.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/text.h"

// Looks up a violation by id and writes its name, cost and picture into whichever widgets are set.
// The sprite sheet decides the look: with art under "Fines/<pic>" the picture stands alone,
// without it the image takes the badge colour and the glyph is drawn on it. The cost is returned,
// so a caller can use it without another lookup.
int FineItem::SetFine(int id, const std::string& animName) {
    fineID_ = id;
    const auto row = G::O->Dictionary->GetRowData<DictTypes::fines>(id);
    if (fineName) fineName->text = G::O->L10n->GetText<L10nTypes::Fines>(id);
    if (fineValue) fineValue->text = std::to_string(row->cost);
    const std::string picture = "Fines/" + row->pic;
    const bool hasArt = engine::SpriteSheet::Find(picture) != nullptr;
    const inspection::FineBadge badge = inspection::BadgeOf(row->pic);
    if (fineImage) {
        fineImage->sprite = picture;
        if (!hasArt) fineImage->color = badge.colour;
    }
    if (fineGlyph) {
        // The text is cleared when art exists, so that a glyph from an earlier fill does not stay
        // over the picture.
        fineGlyph->text = hasArt ? std::string() : badge.glyph;
    }
    if (!animName.empty() && anim) {
        anim->Rebind();
        anim->Play(animName);
    }
    return row->cost;
}

RW_COMPONENT(FineItem) {
    r.Base<MegaBehavior>()
        .Field("fineName", &FineItem::fineName)
        .Field("fineValue", &FineItem::fineValue)
        .Field("fineImage", &FineItem::fineImage)
        .Field("envelopeImage", &FineItem::envelopeImage)
        .Field("anim", &FineItem::anim)
        .Field("fineGlyph", &FineItem::fineGlyph)
        .Operation("SetFine", &FineItem::SetFine);
}
