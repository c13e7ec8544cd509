// The claim of one field.
#include "inspection/FineCheckZone.h"

#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"

void FineCheckZone::Start() {
    FindWindow();
}

void FineCheckZone::FindWindow() {
    if (carStopPopup) return;
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        if (ui::WithOperation(t->gameObject(), "dataCheck")) {
            carStopPopup.Reset(t->gameObject());
            return;
        }
}

int FineCheckZone::Claim(int id) {
    if (!carStopPopup) return 0;
    auto answer = ui::CallOn(carStopPopup.Get(), "dataCheck", {id});
    return answer && answer->is_number_integer() ? answer->get<int>() : 0;
}

void FineCheckZone::CheckForFine() {
    FindWindow();
    int answer = 0;
    if (alterFineID > 0) answer = std::max(answer, Claim(alterFineID));
    const int main = Claim(fineID);
    answer = main == -1 ? -1 : std::max(answer, main);
    if (answer < 0) return;  // no checks left: the no-checks window answers
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->Rebind();
        animator->Play(answer == 1 ? kMismatchState : kMatchState);
    }
}

void FineCheckZone::hideToolTip() {
    if (tooltipAnimator) tooltipAnimator->Play("ToolTipHide");
}

RW_COMPONENT(FineCheckZone) {
    r.Base<MegaBehavior>()
        .Field("carStopPopup", &FineCheckZone::carStopPopup)
        .Field("fineID", &FineCheckZone::fineID)
        .Field("alterFineID", &FineCheckZone::alterFineID)
        .Field("tooltipAnimator", &FineCheckZone::tooltipAnimator)
        .Field("horizontalLayoutGroup", &FineCheckZone::horizontalLayoutGroup)
        .Field("tooltipText", &FineCheckZone::tooltipText)
        .Operation("CheckForFine", &FineCheckZone::CheckForFine)
        .Operation("hideToolTip", &FineCheckZone::hideToolTip);
}
