// The end-of-shift window of both shift kinds.
#include "career/DayIsOver.h"

#include "career/PlayerData.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/AdsAgent.h"

namespace {
// Settles a finished shift as soon as the window starts, then waits for the player to leave. Start
// takes one of two paths by isTrafficMode; both pay out through changeMoney, fill the same labels
// from PlayerData's shift totals and zero totalMoneyEarned at the end. The continue button and a
// finished rewarded video, which first grants experience, meet in closeWindow, which loads the
// profile scene. Labels that are not set are skipped.
void DaySetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
}  // namespace

// The upper bounds are exclusive: 201 gives 3 stars but 200 gives 2, 50 gives 1, 0 still gives 1
// and -1 gives none.
int DayIsOver::StarsFor(int moneyEarned) {
    if (moneyEarned > 200) return 3;
    if (moneyEarned > 50) return 2;
    if (moneyEarned >= 0) return 1;
    return 0;
}

void DayIsOver::Start() {
    if (!G::O || !G::O->PlayerData) return;
    if (isTrafficMode)
        StartCrossroad();
    else
        StartPatrol();
}

void DayIsOver::OnDestroy() {
    // The listener captures this window, so it must be gone before the window is; the globals are
    // checked because they may already be cleared during shutdown.
    if (adsListener_ && G::O && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(adsListener_);
    adsListener_ = 0;
    PopupController::OnDestroy();
}

// Replaces the success title that both callers have written just before, so it has to run after
// that text is set.
void DayIsOver::ShowFailed() {
    if (titleBack && !failTitleBack.empty()) titleBack->sprite = failTitleBack;
    DaySetText(daysResultText, G::O->L10n->GetText("failed"));
    if (totalMoneyEarned) totalMoneyEarned->color = negativeColor;
}

void DayIsOver::ShowStars(int earned) {
    // Only stars from index `earned` upwards are changed, and nothing lights one again: with 2
    // earned, stars 0 and 1 keep their look and star 2 goes inactive.
    for (size_t i = 0; i < starObjects.size(); ++i)
        if (engine::Image* star = starObjects[i].Get(); star && static_cast<int>(i) >= earned) {
            star->sprite = inactiveStar;
            // A star drawn as a glyph turns into the outlined star.
            if (auto* glyph = star->gameObject()->GetComponentInChildren<engine::Text>()) {
                glyph->text = "\uf006";
                glyph->color = neutralColor;
            }
        }
}

void DayIsOver::StartPatrol() {
    PlayerData& profile = *G::O->PlayerData;
    // The sum paid is moneyPatrol, while the total shown and rated with stars below is
    // totalMoneyEarned.
    profile.changeMoney(profile.moneyPatrol);
    profile.UpdateStats(profile.carStopShows, profile.fines, profile.moneyPatrol);
    DaySetText(daysResultText, G::O->L10n->GetText("mis_complitish"));
    if (profile.totalMoneyEarned < 0)
        ShowFailed();
    else if (profile.totalMoneyEarned == 0 && totalMoneyEarned)
        totalMoneyEarned->color = neutralColor;
    DaySetText(totalFines, std::to_string(profile.totalFines));
    DaySetText(totalStops, std::to_string(profile.totalStops));
    DaySetText(totalSeaches, std::to_string(profile.totalSeaches));
    DaySetText(totalArrests, std::to_string(profile.totalArrests));
    DaySetText(totalMoneyEarned, std::to_string(profile.totalMoneyEarned));
    ShowStars(StarsFor(profile.totalMoneyEarned));
    // Cleared last, since the label, its colour and the stars all read it above.
    profile.totalMoneyEarned = 0;
}

void DayIsOver::StartCrossroad() {
    PlayerData& profile = *G::O->PlayerData;
    const int bonus = profile.newLevelData ? profile.newLevelData->bonus : 0;
    DaySetText(daysResultText, G::O->L10n->GetText("mis_complitish"));
    // The bonus joins the total before the result is checked, so a lost shift drops it too: 120
    // earned with a bonus of 50 pays 170 on a win and 0 on a loss.
    profile.totalMoneyEarned += bonus;
    if (!profile.trafficModeWin) {
        ShowFailed();
        profile.totalMoneyEarned = 0;
    } else if (profile.totalMoneyEarned == 0 && totalMoneyEarned) {
        totalMoneyEarned->color = neutralColor;
    }
    // A lost shift has a total of 0 by now, so the negative colour set by ShowFailed stays.
    if (profile.totalMoneyEarned > 0 && totalMoneyEarned) totalMoneyEarned->color = positiveColor;
    if (profile.totalAccidents > 0 && totalSeaches) totalSeaches->color = negativeColor;
    // The patrol labels are reused with other contents here: missed cars under fines, accidents
    // under searches and the level's bonus under arrests.
    DaySetText(totalFines, std::to_string(profile.totalMissed()));
    DaySetText(totalStops, std::to_string(profile.totalStops));
    DaySetText(totalSeaches, std::to_string(profile.totalAccidents));
    DaySetText(totalArrests, bonus > 0 ? "+" + std::to_string(bonus) : std::to_string(bonus));
    if (bonus > 0 && totalArrests) totalArrests->color = positiveColor;
    DaySetText(totalMoneyEarned, std::to_string(profile.totalMoneyEarned));
    profile.changeMoney(profile.totalMoneyEarned);
    // A crossroad shift is rated by its result alone, all three stars or none, without StarsFor.
    ShowStars(profile.trafficModeWin ? 3 : 0);
    profile.totalMoneyEarned = 0;
}

void DayIsOver::onButtonContinue() {
    closeWindow();
}

void DayIsOver::onButtonAds() {
    if (!G::O->AdsAgent) return;
    // A zero id means not subscribed yet, so repeated taps ask for a video again without granting
    // the reward twice.
    if (!adsListener_)
        adsListener_ =
            G::O->AdsAgent->OnAdsEvent.AddListener([this](AdsStatus status) { OnAdsShown(status); });
    G::O->AdsAgent->ShowRewardedVideo();
}

void DayIsOver::OnAdsShown(AdsStatus status) {
    // Other statuses leave the window open and the listener in place, so the player can try again
    // or continue.
    if (status != AdsStatus::RewardVideoFinished) return;
    G::O->PlayerData->changeExp(expNumber);
    closeWindow();
}

void DayIsOver::closeWindow() {
    // Continue and a finished video may both arrive; the shift is reported and left once.
    if (closing_) return;
    closing_ = true;
    Hide();
    // Only a patrol reports its fines to the quests, and it does so before the profile scene is
    // requested.
    if (!isTrafficMode) G::O->PlayerData->UpdateQuest(7, G::O->PlayerData->fines, true, 0);
    if (G::O->SceneLoader) G::O->SceneLoader->Load("Profile");
}

RW_COMPONENT(DayIsOver) {
    r.Base<PopupController>()
        .Field("totalFines", &DayIsOver::totalFines)
        .Field("totalStops", &DayIsOver::totalStops)
        .Field("totalSeaches", &DayIsOver::totalSeaches)
        .Field("totalArrests", &DayIsOver::totalArrests)
        .Field("totalMoneyEarned", &DayIsOver::totalMoneyEarned)
        .Field("daysResultText", &DayIsOver::daysResultText)
        .Field("titleBack", &DayIsOver::titleBack)
        .Field("failTitleBack", &DayIsOver::failTitleBack)
        .Field("starObjects", &DayIsOver::starObjects)
        .Field("inactiveStar", &DayIsOver::inactiveStar)
        .Field("positiveColor", &DayIsOver::positiveColor)
        .Field("neutralColor", &DayIsOver::neutralColor)
        .Field("negativeColor", &DayIsOver::negativeColor)
        .Field("isTrafficMode", &DayIsOver::isTrafficMode)
        .Field("expNumber", &DayIsOver::expNumber)
        .Operation("onButtonContinue", &DayIsOver::onButtonContinue)
        .Operation("onButtonAds", &DayIsOver::onButtonAds)
        .Operation("OnAdsShown", &DayIsOver::OnAdsShown)
        .Operation("closeWindow", &DayIsOver::closeWindow);
}
