#include "ui/BlocksLinker.h"

#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"

void BlocksLinker::Replay(const char* state) {
    if (!animator) return;
    animator->Rebind();
    animator->Play(state);
}

void BlocksLinker::Show(bool isMatching) {
    gameObject()->SetActive(true);
    engine::Color tint = isMatching ? matchingColor : unmatchingColor;
    for (auto& item : colouredItems) {
        if (!item) continue;
        if (auto* image = item->GetComponent<engine::Image>()) image->color = tint;
        if (auto* raw = item->GetComponent<engine::RawImage>()) raw->color = tint;
    }
    if (matchingText) matchingText->text = G::O->L10n->GetText(isMatching ? "matching" : "unmatching");
    Replay("LinkerShow");
    Invoke([this] { Hide(); }, kShownSeconds);
}

void BlocksLinker::Hide() {
    Replay("LinkerHide");
    Invoke([this] { Disable(); }, kHideSeconds);
}

void BlocksLinker::Disable() {
    gameObject()->SetActive(false);
}

RW_COMPONENT(BlocksLinker) {
    r.Field("matchingText", &BlocksLinker::matchingText)
        .Field("matchingColor", &BlocksLinker::matchingColor)
        .Field("unmatchingColor", &BlocksLinker::unmatchingColor)
        .Field("colouredItems", &BlocksLinker::colouredItems)
        .Field("animator", &BlocksLinker::animator)
        .Field("fineID", &BlocksLinker::fineID)
        .Field("domesticDriverOnly", &BlocksLinker::domesticDriverOnly)
        .Field("foreignDriverOnly", &BlocksLinker::foreignDriverOnly)
        .Operation("Show", &BlocksLinker::Show)
        .Operation("Hide", &BlocksLinker::Hide)
        .Operation("Disable", &BlocksLinker::Disable);
}
