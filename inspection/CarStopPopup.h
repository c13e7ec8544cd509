// The stop window: the stopped driver's papers on four tabs, claims that a piece of data is
// wrong (each costs a check), the search with its laser scan, and the verdicts — release, fine
// or arrest — that write the stop's outcome into the profile and open the stop summary.
#pragma once

#include <string>
#include <vector>

#include "inspection/CarFullData.h"
#include "ui/PopupController.h"
#include "platform/scene_file.h"

class DriverLicenseController;
class CarDocsController;
class ObjectSwapper;

namespace engine {
class Text;
class Image;
class RawImage;
class Animator;
}  // namespace engine

class CarStopPopup : public PopupController {
public:
    // Tab pages 0..3 (insurance, documents, breath tester, database) and the two "no paper" pages.
    engine::Ref<engine::GameObject> tabInsurance, tabDocuments, tabAlco, tabPDA, tabNoInsurance, tabNoDocuments;
    // One per page 0..3: a two-state tab button (selected look via its `Selection`, or else a
    // child "Selector" shown when selected).
    std::vector<engine::Ref<engine::GameObject>> tabSelectButtons;
    engine::TemplateRef fineItemTemplate;
    engine::Ref<engine::Transform> fineContainer;
    engine::Ref<engine::GameObject> poopImage;
    engine::Ref<engine::Animator> poopAnimation;
    engine::Ref<engine::Animator> laserHor, laserVert, laserCar, laserBlock;
    engine::Ref<engine::GameObject> searchButton;
    engine::Ref<engine::Text> plateNumber, plateRegion;
    engine::Ref<engine::Text> windowTitle, finesSum, dialogBubble;
    engine::Ref<DriverLicenseController> driverLicense, driverLicenseForeign, driverPermissionForeign, pda;
    engine::Ref<CarDocsController> carDocs, carTaxiDocs, carCargoDocs, carInsurance, alcoTester;
    engine::Ref<engine::Animator> driverLicenseAnimator, docsAnimator;
    engine::Ref<engine::GameObject> payButton;
    engine::Ref<engine::Image> payButtonImage;
    std::string payButtonSpriteOrange, payButtonSpriteGrey;
    engine::Color payButtonColorOrange{0.851f, 0.325f, 0.310f, 1};  // the fine button's live fill
    engine::Color payButtonColorGrey{0.231f, 0.251f, 0.314f, 1};
    engine::Ref<engine::RawImage> carImage;
    engine::Ref<engine::Transform> Panel;
    engine::TemplateRef noMoreChecksPopup;     // without the advertisement offer
    engine::TemplateRef noMoreChecksAdsPopup;  // with it
    engine::Ref<engine::Transform> linkersContainer;
    engine::Ref<engine::GameObject> license, noLicense;
    engine::Ref<engine::GameObject> helmetDef, helmetFaded, helmetImage;
    engine::Ref<ObjectSwapper> objectSwapper;
    // The hint shown in the fine list while nothing is proven (optional).
    engine::Ref<engine::GameObject> finesHint;
    // The checks counter bounces on every charged claim (optional).
    engine::Ref<engine::Animator> checksAnimator;
    // The tooltip the check zones share (optional): an animator on its root, a horizontal
    // layout group padding its words, and a text child named "Text".
    engine::Ref<engine::GameObject> zoneTooltip;

    CarFullData carFullData;
    int checksNumber = 10;
    int finesSumValue = 0;
    int bounceFine = 0;
    bool isFirstTab = true;
    bool isTaxi = false;
    bool isCargo = false;
    bool adsChecksUsed = false;
    int currentTab = -1;  // the tab shown, for scripts
    bool fromPursuit = false;  // the stopped car was caught at the end of a chase

    void GenerateCar(int carDictID, int speed, std::vector<int> knownIssues, std::vector<int> issues,
                     bool fromPursuit);
    void Awake() override;
    void OnDestroy() override;
    void Start() override;
    int dataCheck(int fineId);
    void changeChecks(int checksNumberValue);
    void onTabSelectClick(int tabIndex);
    void onSearchButton();
    void DisableLaser();
    void onFreeButton();
    void onCheckoutButton();
    void onArrestButton();
    void onCloseClick();
    void ToggleForeignLicense();
    std::string GetRandomPhrase(int sex, int type);
    void UpdateFines();
    void UpdateLayout();
    void ShowNoMoreChecks();

    // The window's state as the console's `stop` command answers it.
    engine::json Describe() const;
    // The name of the road scene a stop returns to: the patrol scene of the chase scene that is
    // active, or the active scene itself.
    static std::string RoadSceneName();

    // Seconds the search scan runs.
    static constexpr float kSearchSeconds = 9.0f;

private:
    bool Has(int id) const;
    bool Proven(int id) const;
    void Say(int phraseType);
    void SelectTabButton(int index, bool selected);
    void RefreshCar();
    bool LicenceShown() const;
    void ShareTooltip();

    std::vector<int> visibleIssues_;
    engine::Ref<engine::GameObject> pictureStage_;
    engine::Ref<PopupController> noChecksWindow_;  // the one open no-checks window
};
