// A claimable field of a paper: tapping it claims that its violation is present (and, for a
// zone with two ids, the second one first). The field answers the claim at once with motion:
// a shake for a proven mismatch, a pulse for a field that matches. Holding a finger on it
// instead shows a tooltip above it that names what a tap would claim; letting go then claims
// nothing.
#pragma once

#include <string>

#include "foundation/MegaBehavior.h"
#include "platform/ui/pointer_events.h"

namespace engine {
class Animator;
class Text;
class HorizontalLayoutGroup;
}  // namespace engine

class FineCheckZone : public MegaBehavior, public engine::IPointerDownHandler, public engine::IPointerUpHandler {
public:
    engine::Ref<engine::GameObject> carStopPopup;  // the stop window; found above the zone when empty
    int fineID = 0;
    int alterFineID = 0;  // 0 = none
    // The tooltip: its animator ("ToolTipShow", "ToolTipHide"), the layout group that pads its
    // text, and the text. The stop window shares one tooltip among its zones.
    engine::Ref<engine::Animator> tooltipAnimator;
    engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::Ref<engine::Text> tooltipText;

    void Start() override;
    void CheckForFine();
    void hideToolTip();
    // Shows the tooltip above the field (below it when the window's top is too near).
    void showToolTip();
    bool tooltipShown() const { return tooltipShown_; }
    // The tooltip's words: the heading and the name of every violation a tap claims.
    std::string TooltipWords() const;

    void OnPointerDown(engine::PointerEventData& data) override;
    void OnPointerUp(engine::PointerEventData& data) override;
    void OnDisable() override;

    // The answers the zone animates: its own animator plays one of these after the claim.
    static constexpr const char* kMismatchState = "ClaimMismatch";
    static constexpr const char* kMatchState = "ClaimMatch";
    // How long a finger rests on the field before the tooltip shows.
    static constexpr float kTooltipHoldSeconds = 0.45f;
    // The widest a tooltip grows (in the window's units) before its words wrap, and its gap
    // to the field.
    static constexpr float kTooltipMaxWidth = 1000.0f;
    static constexpr float kTooltipGap = 16.0f;

private:
    int Claim(int id);
    void FindWindow();
    void PlaceToolTip();

    int pressToken_ = 0;  // the press a pending tooltip belongs to
    bool pressed_ = false;
    bool tooltipShown_ = false;
};
