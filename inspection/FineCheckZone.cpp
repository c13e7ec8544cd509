// The claim of one field, and the tooltip that names it.
#include "inspection/FineCheckZone.h"

#include <algorithm>

#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/button.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"

// Sends a tap on a field to the stop window as a claim and plays the answer on the field's own
// animator. The window is an ancestor recognised by its "dataCheck" operation, and the claims go
// through that operation by name. A press also starts a timer for the tooltip; if the tooltip has
// come up, the release cancels the click, so one press either claims or explains. The pressed flag
// and the press token decide whether a timer that fires still counts.
void FineCheckZone::Start() {
    FindWindow();
}

// Walks up from the parent and stops at the nearest object with the operation. A window that is
// already set is kept, and CheckForFine calls this again in case the search at Start found none.
void FineCheckZone::FindWindow() {
    if (carStopPopup) return;
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        if (ui::WithOperation(t->gameObject(), "dataCheck")) {
            carStopPopup.Reset(t->gameObject());
            return;
        }
}

// Returns 0 when there is no window or its answer is not an integer, which CheckForFine then
// treats as a match.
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
    // The main claim's -1 overrides the other answer, otherwise the higher one counts: 1 then 0
    // gives 1, while 1 then -1 gives -1 and no animation. A -1 from the second id alone is lost in
    // the max with 0.
    answer = main == -1 ? -1 : std::max(answer, main);
    if (answer < 0) return;  // no checks left: the no-checks window answers
    if (auto* animator = GetComponent<engine::Animator>()) {
        animator->Rebind();
        animator->Play(answer == 1 ? kMismatchState : kMatchState);
    }
}

std::string FineCheckZone::TooltipWords() const {
    if (!G::O || !G::O->L10n) return {};
    LocalizationManager& l10n = *G::O->L10n;
    std::string words = "<size=46><color=#B8C4D6>" + l10n.GetText("claim_tooltip") + "</color></size>";
    // The same order as the claims in CheckForFine; ids of 0 add no line.
    for (int id : {alterFineID, fineID})
        if (id > 0) words += "\n" + l10n.GetText<L10nTypes::Fines>(id);
    return words;
}

void FineCheckZone::OnPointerDown(engine::PointerEventData&) {
    auto* button = GetComponent<engine::Button>();
    if (button && !button->IsInteractable()) return;
    pressed_ = true;
    // The token ties the timer to this press. Press at 0 s (token 1), release at 0.2 s (2), press
    // again at 0.3 s (3): the first timer fires at 0.45 s with the finger down, but 1 is not 3, so
    // the tooltip waits until 0.75 s.
    const int token = ++pressToken_;
    Invoke(
        [this, token] {
            if (pressed_ && token == pressToken_) showToolTip();
        },
        kTooltipHoldSeconds);
}

void FineCheckZone::OnPointerUp(engine::PointerEventData& data) {
    pressed_ = false;
    ++pressToken_;
    // A short press leaves the click eligible, so the tap can still claim.
    if (!tooltipShown_) return;
    // The finger rested to read the tooltip: letting go claims nothing.
    data.eligibleForClick = false;
    hideToolTip();
}

void FineCheckZone::OnDisable() {
    pressed_ = false;
    ++pressToken_;
    // The tooltip is shared, so a zone hides it only if it was the one that showed it.
    if (tooltipShown_) hideToolTip();
}

void FineCheckZone::showToolTip() {
    if (!tooltipAnimator || !tooltipText) return;
    // The words go in before PlaceToolTip, which measures them to size the tooltip.
    tooltipText->text = TooltipWords();
    engine::GameObject* tip = tooltipAnimator->gameObject();
    tip->SetActive(true);
    tip->transform()->SetAsLastSibling();
    PlaceToolTip();
    tooltipAnimator->Rebind();
    tooltipAnimator->Play("ToolTipShow");
    tooltipShown_ = true;
}

void FineCheckZone::hideToolTip() {
    tooltipShown_ = false;
    if (tooltipAnimator) tooltipAnimator->Play("ToolTipHide");
}

// Sizes the tooltip to its words and puts it above the field, centred on it and kept inside
// the tooltip's parent (the window's panel).
void FineCheckZone::PlaceToolTip() {
    engine::GameObject* tip = tooltipAnimator->gameObject();
    auto* tipRect = tip->GetComponent<engine::RectTransform>();
    auto* fieldRect = GetComponent<engine::RectTransform>();
    engine::Transform* parent = tip->transform()->parent();
    auto* space = parent ? parent->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
    if (!tipRect || !fieldRect || !space) return;

    const engine::RectOffset padding = horizontalLayoutGroup ? horizontalLayoutGroup->padding : engine::RectOffset{};
    // The padding comes off the wrapping width and is added back below: with 40 units of
    // horizontal padding the words wrap at 960 and the tooltip stays within 1000.
    const engine::Vec2 words = tooltipText->PreferredSize(kTooltipMaxWidth - static_cast<float>(padding.horizontal()));
    const engine::Vec2 size{std::min(kTooltipMaxWidth, words.x + static_cast<float>(padding.horizontal())),
                            words.y + static_cast<float>(padding.vertical())};

    space->SyncChain();
    const engine::Rect area = space->rect();
    const auto corners = fieldRect->GetWorldCorners();
    // Two opposite corners, brought into the parent's space, give the field's extent there; the
    // min and max below hold even if an axis is flipped.
    const engine::Vec3 lo = parent->InverseTransformPoint(corners[0]);
    const engine::Vec3 hi = parent->InverseTransformPoint(corners[2]);
    const float fieldTop = std::max(lo.y, hi.y), fieldBottom = std::min(lo.y, hi.y);
    const float middleX = (lo.x + hi.x) / 2;

    // With a field top of 300, a height of 120 and an area top of 400, 300 + 16 + 120 = 436 does
    // not fit, so the tooltip goes below.
    const bool above = fieldTop + kTooltipGap + size.y <= area.yMax();
    const float halfWidth = size.x / 2;
    // The inner max keeps the clamp's upper bound from falling under its lower one when the
    // tooltip is wider than the area. For an area from -400 to 400 and a width of 1000 both bounds
    // become 100, which lines up the left edges.
    const float x = std::clamp(middleX, area.xMin() + halfWidth, std::max(area.xMin() + halfWidth, area.xMax() - halfWidth));
    const float y = above ? fieldTop + kTooltipGap : fieldBottom - kTooltipGap;

    tipRect->anchorMin = tipRect->anchorMax = {0.5f, 0.5f};
    // The pivot is the edge that faces the field, so the tooltip extends away from it and the gap
    // holds at any height.
    tipRect->pivot = {0.5f, above ? 0.0f : 1.0f};
    tipRect->sizeDelta = size;
    // The anchors sit at the parent's centre, so the position is counted from there and not from
    // the parent's pivot.
    tipRect->anchoredPosition = {x - area.center().x, y - area.center().y};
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
        .Operation("hideToolTip", &FineCheckZone::hideToolTip)
        .Operation("showToolTip", &FineCheckZone::showToolTip)
        .Operation("TooltipWords", &FineCheckZone::TooltipWords);
}
