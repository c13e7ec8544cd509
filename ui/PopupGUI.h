// The popup host of a scene: creates every kind of window from its template under one
// container and opens it, and shows the vehicle-search banners. It registers itself as
// G.O.popupGUI when it starts.
#pragma once

#include <functional>
#include <vector>

#include "platform/object.h"
#include "platform/scene_file.h"

class PopupController;

namespace engine {
class Text;
}

class PopupGUI : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> container;  // windows lie here; later ones on top

    // One template per kind of window (the road selection has two).
    engine::TemplateRef carStopPopup;               // CarStopPopup
    engine::TemplateRef missedIssuesPopup;          // IssuesMissed
    engine::TemplateRef chaseWreakagePopup;         // ChaseWreakageController
    engine::TemplateRef chaseViolatorEscapedPopup;  // ChaseViolatorEscapedController
    engine::TemplateRef speedZoneLimitPopup;        // SpeedZoneLimitPopupController
    engine::TemplateRef storePopup;                 // ShopController
    engine::TemplateRef levelUpPopup;               // LevelUpPopup
    engine::TemplateRef rankUpPopup;                // RankUpDownController
    engine::TemplateRef rankDownPopup;              // RankUpDownController
    engine::TemplateRef endPatrolPopup;             // ExitPatrolModeController
    engine::TemplateRef helperPopup;                // TutorialController
    engine::TemplateRef dayOverPopup;               // DayIsOver, patrol variant
    engine::TemplateRef trafficModeOverPopup;       // DayIsOver, crossroad variant
    engine::TemplateRef roadSelectionPopup;         // RoadSelectionController, patrol shift next
    engine::TemplateRef roadSelectionTrafficPopup;  // RoadSelectionController, crossroad shift next
    engine::TemplateRef settingsPopup;              // SettingsWrapper

    engine::Ref<engine::GameObject> searchSuccessBanner, searchFailBanner;
    engine::Ref<engine::Text> searchSuccessText;

    void Start() override;

    void ShowCarStopPopup(std::vector<int> violations, std::vector<int> hiddenViolations, int carDictID,
                          int speed, bool fromPursuit);
    void ShowMissedIssuesPopup();
    void ShowChaseWreakagePopup();
    void ChaseViolatorEscapedPopup();
    void SpeedZoneSignSelector();
    void ShowStorePopup();
    void ShowLevelupPopup();
    void ShowRankUpPopup();
    void ShowRankDownPopup();
    void ShowEndPatrolPopup();
    // Returns the tutorial window, shown and set to the step.
    PopupController* ShowHelper(int stepNumber);
    void checkDayOver();
    void trafficModeOver();
    void ShowRoadSelection();
    void SettingsWrapper();

    void ShowSearchResult(bool isSuccess, bool isFound);
    engine::Transform* getContainer() const { return container.Get(); }

    // Creates a window from `windowTemplate` under the container, sets its scale to 1 and its
    // host, runs `beforeShow` on it and shows it. A missing template or a template without a
    // window is logged as a set-up error and gives null.
    PopupController* Open(const engine::TemplateRef& windowTemplate,
                          const std::function<void(PopupController&)>& beforeShow = {});
};
