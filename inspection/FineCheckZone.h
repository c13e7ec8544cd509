// A claimable field of a paper: tapping it claims that its violation is present (and, for a
// zone with two ids, the second one first). The field answers the claim at once with motion:
// a shake for a proven mismatch, a pulse for a field that matches.
#pragma once

#include "foundation/MegaBehavior.h"

namespace engine {
class Animator;
class Text;
class HorizontalLayoutGroup;
}  // namespace engine

class FineCheckZone : public MegaBehavior {
public:
    engine::Ref<engine::GameObject> carStopPopup;  // the stop window; found above the zone when empty
    int fineID = 0;
    int alterFineID = 0;  // 0 = none
    engine::Ref<engine::Animator> tooltipAnimator;
    engine::Ref<engine::HorizontalLayoutGroup> horizontalLayoutGroup;
    engine::Ref<engine::Text> tooltipText;

    void Start() override;
    void CheckForFine();
    void hideToolTip();

    // The answers the zone animates: its own animator plays one of these after the claim.
    static constexpr const char* kMismatchState = "ClaimMismatch";
    static constexpr const char* kMatchState = "ClaimMatch";

private:
    int Claim(int id);
    void FindWindow();
};
