// The no-checks window and its advertisement offer.
#include "inspection/NoMoreChecks.h"

#include "foundation/Global.h"
#include "foundation/Settings.h"
#include "inspection/CarStopPopup.h"
#include "platform/reflection.h"
#include "services/AdsAgent.h"

void NoMoreChecks::Start() {
    if (!G::O || !G::O->AdsAgent) return;
    // The callback tests its reference to the window first, so a result that arrives after the
    // window is gone is ignored.
    engine::Ref<NoMoreChecks> self(this);
    listener_ = G::O->AdsAgent->OnAdsEvent.AddListener([self](AdsStatus status) {
        if (self) self->OnAdsResult(static_cast<int>(status));
    });
}

void NoMoreChecks::OnDestroy() {
    // Zero means no listener, so a window that never subscribed removes nothing.
    if (listener_ && G::O && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(listener_);
    listener_ = 0;
}

void NoMoreChecks::onButtonAds() {
    // Set on the click, before any result, so the offer counts as used even if the video is not
    // finished.
    if (carStopPopup) carStopPopup->adsChecksUsed = true;
    if (G::O && G::O->AdsAgent) G::O->AdsAgent->ShowRewardedVideo();
}

void NoMoreChecks::OnAdsResult(int status) {
    // Other statuses leave the window open, and granted_ stops a repeated finish event from adding
    // the checks twice.
    if (status != static_cast<int>(AdsStatus::RewardVideoFinished) || granted_) return;
    granted_ = true;
    if (carStopPopup && G::O && G::O->Settings) carStopPopup->changeChecks(G::O->Settings->ads.checksForAds);
    Hide();
}

RW_COMPONENT(NoMoreChecks) {
    r.Base<PopupController>()
        .Field("carStopPopup", &NoMoreChecks::carStopPopup)
        .Operation("onButtonAds", &NoMoreChecks::onButtonAds)
        .Operation("OnAdsResult", &NoMoreChecks::OnAdsResult);
}
