// The wreck window of the chase.
#include "patrol/chase/ChaseWreakageController.h"

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Variables.h"
#include "patrol/chase/ChaseViolatorEscapedController.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "platform/ui/text.h"
#include "services/AdsAgent.h"
#include "ui/MoneyIcon.h"

namespace {

constexpr int kWreckWithoutCarPrice = 100;
constexpr const char* kWreckPricePlaceholder = "52000";

// Replaces only the first occurrence. A text that lacks the searched part is returned unchanged.
std::string WreckReplace(std::string text, const std::string& what, const std::string& with) {
    if (auto at = text.find(what); at != std::string::npos) text.replace(at, what.size(), with);
    return text;
}

}  // namespace

// The price falls back to 100 in three cases: the id is 0, which stands for no car, there is no
// dictionary, or the id has no row.
int ChaseWreakageController::RepairPrice(int wreckedCarID) {
    if (wreckedCarID == 0 || !G::O || !G::O->Dictionary) return kWreckWithoutCarPrice;
    bool exists = false;
    auto car = G::O->Dictionary->GetRowData<DictTypes::cars>(wreckedCarID, exists);
    return exists && car ? car->crush_price : kWreckWithoutCarPrice;
}

// Works in two passes. The marker "@@1" first becomes the coloured placeholder 52000 with the
// money sprite, then the first 52000 in the text becomes the price, for example 300. A text that
// has 52000 written out in place of the marker therefore gets the price too.
std::string ChaseWreakageController::Description(int wreckedCarID, int price) {
    // Without the texts the marker alone is used, so the window still shows the price with its
    // sprite.
    std::string text = G::O && G::O->L10n ? G::O->L10n->GetText(wreckedCarID != 0 ? "youre_wrecked_desc" : "youre_wrecked_desc2")
                                          : std::string("@@1");
    text = WreckReplace(text, "@@1",
                        std::string("<color=#FFCC00>") + kWreckPricePlaceholder +
                            "</color> <sprite=\"MoneyIconSmall\" index=0>");
    return WreckReplace(text, kWreckPricePlaceholder, std::to_string(price));
}

void ChaseWreakageController::Awake() {
    PopupController::Awake();
    // Done in Awake so that the sprite is prepared before Start sets the description that refers
    // to it.
    ui::EnsureMoneyIconSmall();
}

// The repair is charged when the window starts, not when it closes, so both ways out come after
// the payment. The same price is shown and charged, and a missing text field does not stop the
// charge.
void ChaseWreakageController::Start() {
    int wrecked = G::O && G::O->Variables ? G::O->Variables->wreckedCarID : 0;
    int price = RepairPrice(wrecked);
    if (desc) desc->text = Description(wrecked, price);
    if (G::O && G::O->PlayerData) {
        G::O->PlayerData->changeMoneyPatrol(-price);
        G::O->PlayerData->totalMoneyEarned -= price;
    }
}

void ChaseWreakageController::ShowADs() {
    if (!G::O || !G::O->AdsAgent) return;
    // A listener id of 0 means that nobody is listening. Further presses ask for a video again but
    // add no second listener, which would handle one finished video twice.
    if (!adsListener_)
        adsListener_ = G::O->AdsAgent->OnAdsEvent.AddListener([this](AdsStatus status) { OnAdsShown(status); });
    G::O->AdsAgent->ShowRewardedVideo();
}

void ChaseWreakageController::OnAdsShown(AdsStatus status) {
    // Other statuses leave the window open and the listener in place, so the player can press
    // again or close.
    if (status != AdsStatus::RewardVideoFinished) return;
    StopListening();
    Hide();
    // The chase is tried again from the distance the wreck left; the price stays paid.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (G::O && G::O->SceneLoader && active) G::O->SceneLoader->Load(active->name);
}

void ChaseWreakageController::OnCloseClick() {
    StopListening();
    Hide();
    // Only this way out resets the distance; the retry in OnAdsShown must leave it alone.
    if (G::O && G::O->Variables) G::O->Variables->distanceToTarget = -1;
    ChaseViolatorEscapedController::LeaveChase(popupGUI.Get());
}

// Can be called repeatedly: the id is cleared each time, and with 0 there is nothing to remove.
void ChaseWreakageController::StopListening() {
    if (adsListener_ && G::O && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(adsListener_);
    adsListener_ = 0;
}

void ChaseWreakageController::OnDestroy() {
    // The listener holds a plain pointer to this window, so it must be removed before the window
    // goes.
    StopListening();
}

RW_COMPONENT(ChaseWreakageController) {
    r.Base<PopupController>()
        .Field("desc", &ChaseWreakageController::desc)
        .Field("wreckPrice", &ChaseWreakageController::wreckPrice)
        .Operation("ShowADs", &ChaseWreakageController::ShowADs)
        .Operation("OnCloseClick", &ChaseWreakageController::OnCloseClick);
}
