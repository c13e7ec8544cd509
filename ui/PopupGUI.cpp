// The popup host: opening every kind of window from its template.
#include "ui/PopupGUI.h"

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"
#include "ui/PopupController.h"

// Turns window templates into windows on screen. The opening methods hand a template to Open,
// which instantiates it under the container, finds its PopupController, links it to this host,
// runs an optional set-up callback and calls Show. Data reaches a window in that callback, before
// it is shown, as with the car stop window, or after Open returns, as in ShowHelper.
// ShowSearchResult creates nothing: it plays an animation on a banner held by the host. Start
// publishes the host in G::O, and does nothing when G::O is null.
void PopupGUI::Start() {
    if (G::O) G::O->popupGUI = this;
}

PopupController* PopupGUI::Open(const engine::TemplateRef& windowTemplate,
                                const std::function<void(PopupController&)>& beforeShow) {
    // The template is resolved before anything is created, so this failure leaves nothing in the
    // scene to undo.
    auto parsed = windowTemplate.Get();
    if (!parsed) {
        engine::Log::Error("PopupGUI: no window template '" + windowTemplate.path + "'");
        return nullptr;
    }
    engine::GameObject* window = engine::Instantiate(*parsed, container.Get());
    window->transform()->localScale = {1, 1, 1};
    // Windows carry classes derived from PopupController, such as SettingsWrapper, so one lookup
    // by the base type serves the different templates.
    auto* popup = window->GetComponent<PopupController>();
    if (!popup) {
        engine::Log::Error("PopupGUI: template '" + windowTemplate.path + "' has no window component");
        // The instance already lies under the container. Without this it would stay there with no
        // PopupController through which to hide it.
        engine::Destroy(window);
        return nullptr;
    }
    popup->popupGUI = this;
    // The callback runs after the host is set and before Show, because Show picks its state from
    // popupAnimationType. A type changed after Show would come too late for the opening animation.
    if (beforeShow) beforeShow(*popup);
    popup->Show();
    return popup;
}

void PopupGUI::ShowCarStopPopup(std::vector<int> violations, std::vector<int> hiddenViolations, int carDictID,
                                int speed, bool fromPursuit) {
    // Capturing the arguments by reference works because Open runs the callback before it returns
    // and does not keep it.
    Open(carStopPopup, [&](PopupController& window) {
        // The call goes by name, so this host needs no include of the window's class. The argument
        // order differs from this method's own: car and speed come first, then the two lists.
        ui::CallOn(window.gameObject(), "GenerateCar",
                   {carDictID, speed, violations, hiddenViolations, fromPursuit});
    });
}

void PopupGUI::ShowMissedIssuesPopup() {
    Open(missedIssuesPopup);
}
void PopupGUI::ShowChaseWreakagePopup() {
    Open(chaseWreakagePopup);
}
void PopupGUI::ChaseViolatorEscapedPopup() {
    Open(chaseViolatorEscapedPopup);
}

void PopupGUI::SpeedZoneSignSelector() {
    // Replaces the animation type that came with the template, just before Show reads it.
    Open(speedZoneLimitPopup, [](PopupController& window) {
        window.popupAnimationType = PopupController::PopupAnimationType::WindowFullscreenCenter;
    });
}

void PopupGUI::ShowStorePopup() {
    Open(storePopup);
}
void PopupGUI::ShowLevelupPopup() {
    Open(levelUpPopup);
}
void PopupGUI::ShowRankUpPopup() {
    Open(rankUpPopup);
}
void PopupGUI::ShowRankDownPopup() {
    Open(rankDownPopup);
}
void PopupGUI::ShowEndPatrolPopup() {
    Open(endPatrolPopup);
}

PopupController* PopupGUI::ShowHelper(int stepNumber) {
    PopupController* window = Open(helperPopup);
    // The step is set once the window is already shown. When Open fails there is no window to
    // tell, and the caller gets null.
    if (window) ui::CallOn(window->gameObject(), "UpdateDescription", {stepNumber});
    return window;
}

void PopupGUI::checkDayOver() {
    Open(dayOverPopup);
}
void PopupGUI::trafficModeOver() {
    Open(trafficModeOverPopup);
}

void PopupGUI::ShowRoadSelection() {
    // The crossroad variant is chosen when the counter is exactly 0 or the setting forces it. A
    // counter of 2 with alwaysTrafficMode off opens roadSelectionPopup; with it on,
    // roadSelectionTrafficPopup. G::O must be set by the time this runs.
    bool crossroadNext =
        G::O->Metrics->GetVariable("games_until_traffic").AsInt() == 0 || G::O->Settings->alwaysTrafficMode;
    Open(crossroadNext ? roadSelectionTrafficPopup : roadSelectionPopup);
}

void PopupGUI::SettingsWrapper() {
    Open(settingsPopup);
}

void PopupGUI::ShowSearchResult(bool isSuccess, bool isFound) {
    engine::GameObject* banner = nullptr;
    if (isSuccess) {
        // A missing text element skips only the wording; the banner still plays. The wording is
        // set before the animation starts.
        if (searchSuccessText)
            searchSuccessText->text =
                G::O->L10n->GetText(isFound ? "legal_search_found" : "legal_search_notfound");
        banner = searchSuccessBanner.Get();
    } else {
        // isFound plays no part here: it only chooses the wording of a successful search.
        banner = searchFailBanner.Get();
    }
    if (!banner) return;
    if (auto* animator = banner->GetComponent<engine::Animator>()) animator->Play("NotificationBannerShow");
    // Later siblings are drawn on top, so this lifts the banner over the others under the same
    // parent.
    banner->transform()->SetAsLastSibling();
}

// ShowHelper has a hand-written wrapper because it returns a window pointer, which has to be
// turned into JSON; the other operations are bound directly.
RW_COMPONENT(PopupGUI) {
    r.Field("container", &PopupGUI::container)
        .Field("carStopPopup", &PopupGUI::carStopPopup)
        .Field("missedIssuesPopup", &PopupGUI::missedIssuesPopup)
        .Field("chaseWreakagePopup", &PopupGUI::chaseWreakagePopup)
        .Field("chaseViolatorEscapedPopup", &PopupGUI::chaseViolatorEscapedPopup)
        .Field("speedZoneLimitPopup", &PopupGUI::speedZoneLimitPopup)
        .Field("storePopup", &PopupGUI::storePopup)
        .Field("levelUpPopup", &PopupGUI::levelUpPopup)
        .Field("rankUpPopup", &PopupGUI::rankUpPopup)
        .Field("rankDownPopup", &PopupGUI::rankDownPopup)
        .Field("endPatrolPopup", &PopupGUI::endPatrolPopup)
        .Field("helperPopup", &PopupGUI::helperPopup)
        .Field("dayOverPopup", &PopupGUI::dayOverPopup)
        .Field("trafficModeOverPopup", &PopupGUI::trafficModeOverPopup)
        .Field("roadSelectionPopup", &PopupGUI::roadSelectionPopup)
        .Field("roadSelectionTrafficPopup", &PopupGUI::roadSelectionTrafficPopup)
        .Field("settingsPopup", &PopupGUI::settingsPopup)
        .Field("searchSuccessBanner", &PopupGUI::searchSuccessBanner)
        .Field("searchFailBanner", &PopupGUI::searchFailBanner)
        .Field("searchSuccessText", &PopupGUI::searchSuccessText)
        .Operation("ShowCarStopPopup", &PopupGUI::ShowCarStopPopup)
        .Operation("ShowMissedIssuesPopup", &PopupGUI::ShowMissedIssuesPopup)
        .Operation("ShowChaseWreakagePopup", &PopupGUI::ShowChaseWreakagePopup)
        .Operation("ChaseViolatorEscapedPopup", &PopupGUI::ChaseViolatorEscapedPopup)
        .Operation("SpeedZoneSignSelector", &PopupGUI::SpeedZoneSignSelector)
        .Operation("ShowStorePopup", &PopupGUI::ShowStorePopup)
        .Operation("ShowLevelupPopup", &PopupGUI::ShowLevelupPopup)
        .Operation("ShowRankUpPopup", &PopupGUI::ShowRankUpPopup)
        .Operation("ShowRankDownPopup", &PopupGUI::ShowRankDownPopup)
        .Operation("ShowEndPatrolPopup", &PopupGUI::ShowEndPatrolPopup)
        .Operation("ShowHelper", 1,
                   [](PopupGUI& host, const std::vector<engine::json>& args) -> engine::json {
                       // A call without arguments throws at args.at(0) before a window is opened.
                       PopupController* window = host.ShowHelper(args.at(0).get<int>());
                       // The window is reported by its object path, and a failed opening as JSON
                       // null.
                       return window ? engine::json(window->gameObject()->Path()) : engine::json(nullptr);
                   })
        .Operation("checkDayOver", &PopupGUI::checkDayOver)
        .Operation("trafficModeOver", &PopupGUI::trafficModeOver)
        .Operation("ShowRoadSelection", &PopupGUI::ShowRoadSelection)
        .Operation("SettingsWrapper", &PopupGUI::SettingsWrapper)
        .Operation("ShowSearchResult", &PopupGUI::ShowSearchResult);
}
