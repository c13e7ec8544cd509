// The stop window's logic: generating the stop, claims and their check budget, tabs, the
// search, the verdicts and the fine list.
#include "inspection/CarStopPopup.h"

#include <algorithm>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Settings.h"
#include "inspection/CarDocsController.h"
#include "inspection/CarPictureStage.h"
#include "inspection/DriverLicenseController.h"
#include "inspection/FineCheckZone.h"
#include "inspection/FineItem.h"
#include "inspection/Hephaestus.h"
#include "inspection/IssuesMissed.h"
#include "inspection/NoMoreChecks.h"
#include "inspection/PaperText.h"
#include "inspection/StampPainter.h"
#include "platform/animation/animator.h"
#include "platform/random.h"
#include "platform/render/textures.h"
#include "platform/reflection.h"
#include "platform/scene_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/horizontal_layout_group.h"
#include "platform/ui/image.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/ui/text.h"
#include "services/SimpleAudioManager.h"
#include "ui/BlocksLinker.h"
#include "ui/GameLinks.h"
#include "ui/ObjectSwapper.h"
#include "ui/MoneyIcon.h"
#include "ui/PopupGUI.h"

namespace {

// A linear scan is enough here, since the issue lists of one stop are short. An empty list gives
// false, and duplicates make no difference.
bool StopListHas(const std::vector<int>& list, int id) {
    return std::find(list.begin(), list.end(), id) != list.end();
}

// Callers use the returned row at once without a null test, so each issue id that reaches a stop
// must have a row in the fines table.
std::shared_ptr<DictTypes::fines> StopFine(int id) {
    return G::O->Dictionary->GetRowData<DictTypes::fines>(id);
}

// Rebind puts the animator back to its initial state before Play, so asking for the state it is
// already in runs the clip from the start again. An unassigned animator is skipped.
void StopReplay(const engine::Ref<engine::Animator>& animator, const std::string& state) {
    if (!animator) return;
    animator->Rebind();
    animator->Play(state);
}

// Switching off needs no matching switch on: onFreeButton and onCloseClick stop the laser loop
// whether or not a search is running. Without the audio service the call does nothing.
void StopLoop(const std::string& name, bool on) {
    if (!G::O || !G::O->SimpleAudioManager) return;
    if (on)
        G::O->SimpleAudioManager->PlayLoopSound(name);
    else
        G::O->SimpleAudioManager->StopLoopSound(name);
}

// Ids the claims compare with the licence card.
bool StopNeedsLicence(int id) {
    // dataCheck turns these ids away while no licence card is visible, before any check is
    // charged. An id added here gets the same gate.
    return id == 7 || id == 12 || id == 15 || id == 16 || id == 17;
}

constexpr int kFreeClaim = 69;  // turning the foreign licence over costs nothing

// Shows a claim's answer on its banner: words and colour by the banner itself, and the icon
// beside them (a tick for a match, the warning triangle for a mismatch).
void StopShowBanner(BlocksLinker* banner, bool matching) {
    // dataCheck passes null when no banner fits the field and the driver, and the claim is then
    // answered by words and sound alone.
    if (!banner) return;
    banner->Show(matching);
    // The icon is found by its child name, "Icon". The two strings are the UTF-8 bytes of
    // private-use code points U+F00C and U+F071, so they need an icon font on that text to show as
    // symbols.
    for (engine::Transform* child : banner->transform()->children())
        if (child->gameObject()->name == "Icon")
            if (auto* icon = child->gameObject()->GetComponent<engine::Text>())
                icon->text = matching ? "\xEF\x80\x8C" : "\xEF\x81\xB1";  // fa-check, fa-exclamation-triangle
}

}  // namespace

// Looks in allIssues, the violations that are true of this car whether or not the player has found
// them. dataCheck judges a claim by this list, while Proven reads the list that is fined.
bool CarStopPopup::Has(int id) const {
    return StopListHas(carFullData.vehicleData.allIssues, id);
}

// knownIssues holds what has been established: the road violations GenerateCar puts there and the
// claims dataCheck confirms. UpdateFines draws and sums this same list.
bool CarStopPopup::Proven(int id) const {
    return StopListHas(carFullData.vehicleData.knownIssues, id);
}

// The phrase is picked for the driver's sex, so carFullData must already hold the driver. Type 0
// places no limit on the phrase type, as GetRandomPhrase treats 0 as a wildcard.
void CarStopPopup::Say(int phraseType) {
    if (dialogBubble) dialogBubble->text = GetRandomPhrase(carFullData.driverData.driverDictData.sex, phraseType);
}

// activeInHierarchy also takes the parents into account, so a card that is itself active but sits
// under a switched-off object does not count as shown.
bool CarStopPopup::LicenceShown() const {
    const bool domestic = license && license->activeInHierarchy();
    const bool foreign = driverLicenseForeign && driverLicenseForeign->gameObject()->activeInHierarchy();
    return domestic || foreign;
}

// Sets up the whole stop, and the order of the steps carries meaning: the issue lists and the
// check budget must be final before UpdateLayout hands the data to the cards and draws the title.
// Both lists are taken by value because the steps below remove entries from them.
void CarStopPopup::GenerateCar(int carDictID, int speed, std::vector<int> knownIssues, std::vector<int> issues,
                               bool fromPursuit) {
    this->fromPursuit = fromPursuit;
    PlayerData* profile = G::O->PlayerData.Get();
    // 1. The tutorial step.
    const int tutorialStep = G::O->Metrics->GetVariable("menu_tutorial_step").AsInt();

    // 2. The profile's per-stop flags and counters.
    if (profile) {
        // Clears the verdict flags of the previous stop. It has to come first, because the search
        // and arrest handlers set them again during this stop.
        profile->searchPenalty = profile->arrestPenalty = profile->isArrest = profile->isSearch = false;
        // A stop that comes out of a pursuit does not use up one of the profile's stops, but it
        // still counts as shown on the next line.
        if (!fromPursuit) profile->changeStops(-1);
        profile->carStopShows += 1;
    }

    // 3. The driver and papers.
    if (G::O->Hephaestus)
        carFullData = G::O->Hephaestus->GenerateCarData(carDictID, speed, static_cast<int>(issues.size()));
    // A reference into carFullData, so the edits below change the window's own state. It is taken
    // after carFullData has been assigned, and everything added to it reaches the cards through
    // UpdateLayout.
    VehicleData& vehicle = carFullData.vehicleData;

    // 4. What the stop list forbids for this car is dropped.
    std::erase_if(knownIssues, [&](int id) { return StopListHas(vehicle.issuesStopList, id); });
    // Both lists are filtered before anything is copied into the vehicle, so a forbidden id can
    // neither be proven at once nor be hidden for the player to find. The count given to
    // GenerateCarData above is the one before this filter.
    std::erase_if(issues, [&](int id) { return StopListHas(vehicle.issuesStopList, id); });
    visibleIssues_ = knownIssues;

    // 5. A stop without a visible violation is penalised in the summary.
    if (profile) profile->stopPenalty = knownIssues.empty();

    // 6. What the car did on the road is proven at once.
    for (int id : knownIssues) {
        // The visible violations are fined from the start without costing a check, because they go
        // straight into knownIssues and not through dataCheck.
        if (!StopListHas(vehicle.knownIssues, id)) vehicle.knownIssues.push_back(id);
        // try_emplace keeps the first id recorded for a type. If two visible violations share a
        // type, both stay in knownIssues and both are fined, but a later claim of that type
        // bounces the first one. dataCheck differs: it adds an id only when its type is still
        // unrecorded.
        vehicle.knownIssuesTypes.try_emplace(StopFine(id)->type, id);
    }

    // 7. The tutorial's first car.
    if (tutorialStep == 1)
        for (int id : {4, 18})
            if (!Has(id)) vehicle.allIssues.push_back(id);

    // 8. The hidden road violations; a drunk driver gets a real reading.
    for (int id : issues) {
        // The test keeps an id from appearing twice when the generated data already contains it,
        // which matters because DisableLaser and onFreeButton walk this list entry by entry.
        if (!Has(id)) vehicle.allIssues.push_back(id);
        if (id == Hephaestus::kAlcohol) {
            char reading[16];
            // Two decimals take at most a few characters of the 16. A draw of 0.734, for example,
            // is stored as "0.73".
            std::snprintf(reading, sizeof reading, "%.2f", static_cast<double>(engine::Random::Range(0.2f, 1.51f)));
            carFullData.driverData.alcoValue = reading;
            // printf formatting follows the C locale, which may write a decimal comma. Replacing
            // it keeps the reading in one form, so "0,73" becomes "0.73".
            std::replace(carFullData.driverData.alcoValue.begin(), carFullData.driverData.alcoValue.end(), ',', '.');
        }
    }

    // 9. The check budget of the player's level.
    if (profile && profile->newLevelData) checksNumber = profile->newLevelData->driver_check_number;
    // Stores the starting budget with the car's data. The running count is the member
    // checksNumber, which is what dataCheck and the tabs reduce. Without level data the member
    // keeps the value it had.
    carFullData.checksNumber = checksNumber;

    // 10. The car picture.
    RefreshCar();

    // 11. A domestic driver has no permit issues.
    if (!carFullData.driverData.isForeign)
        std::erase_if(vehicle.allIssues, [](int id) { return id >= 66 && id <= 69; });

    // 12.
    UpdateLayout();

    // 13. The driver's first words.
    if (knownIssues.empty()) {
        // A stop without a visible violation has its own phrase type, where the branch below takes
        // the type from the fine.
        Say(25);
    } else {
        // The most expensive visible violation decides the driver's words. The comparison is
        // strict, so among equal costs the earlier one stays: costs of 500, 800 and 800 pick the
        // second entry.
        int loudest = knownIssues.front();
        for (int id : knownIssues)
            if (StopFine(id)->cost > StopFine(loudest)->cost) loudest = id;
        const int type = StopFine(loudest)->phrase_type;
        // A single violation speaks even with phrase type 0, which means any phrase. With several
        // violations, a type of 0 leaves the bubble as it is.
        if (knownIssues.size() == 1 || type > 0) Say(type);
    }

    // 14. The tutorial's hint.
    if (tutorialStep == 1 && !Has(Hephaestus::kNoRegistration) && popupGUI) popupGUI->ShowHelper(5);

    // 15. Short screens get the panel at 0.74.
    if (popupGUI && popupGUI->container && Panel)
        if (GetSize(popupGUI->container->gameObject()).y < 2500) Panel->localScale = {0.74f, 0.74f, 1};

    // 16. The dropping and the missing licence.
    if (poopImage) poopImage->SetActive(Has(Hephaestus::kDropping));
    // Both objects are switched together so that the placeholder takes the card's place. With
    // license inactive, LicenceShown stops counting the domestic card, and the claims listed in
    // StopNeedsLicence are refused for as long as no foreign card is visible.
    if (Has(Hephaestus::kNoLicence)) {
        if (license) license->SetActive(false);
        if (noLicense) noLicense->SetActive(true);
    }

    // 17. Quests.
    if (profile && vehicle.carDictData) {
        // Quest progress counts the stop itself, by the car's colour and by its category, so it
        // advances whatever verdict follows.
        profile->UpdateQuest(2, 1, false, vehicle.carDictData->color);
        profile->UpdateQuest(8, 1, false, vehicle.catIndex);
    }

    // 18. The helmet of a motorcyclist.
    const bool motorcycle = vehicle.carDictData && vehicle.carDictData->car_type == Hephaestus::kMotorcycle;
    if (helmetImage) helmetImage->SetActive(motorcycle);
    // The normal and the faded helmet exclude each other. A motorcyclist with issue 55 gets the
    // faded one, a motorcyclist without it the normal one, and for other vehicle types all three
    // objects are off.
    if (helmetDef) helmetDef->SetActive(motorcycle && !Has(55));
    if (helmetFaded) helmetFaded->SetActive(motorcycle && Has(55));

    // 19. The licence card comes in.
    StopReplay(driverLicenseAnimator, carFullData.driverData.isForeign ? "ShowForeignLicense" : "ShowLicense");
}

// Safe to repeat for a new car: the previous stage is destroyed before another is built. Without a
// car model it returns early and leaves the current picture and stage alone.
void CarStopPopup::RefreshCar() {
    const auto& model = carFullData.vehicleData.carDictData;
    if (!model) return;
    const std::string picture = "Cars/" + model->prefab;
    // The image refers to the texture by name, so it can be assigned before the stage that renders
    // into that name exists.
    if (carImage) carImage->texture = picture;
    // The picture is the car's own model, rendered unless a picture of that name exists.
    if (pictureStage_) engine::Destroy(pictureStage_.Get());
    // A texture of this name that is itself a render target comes from a stage and shows an
    // earlier car, perhaps in another colour, so it is rendered anew. Any other texture found
    // under the name is a finished picture and needs no stage.
    const engine::TextureImage* existing = engine::Textures::Find(picture);
    if (!existing || existing->renderTarget)
        pictureStage_.Reset(CarPictureStage::Build(model->prefab, carFullData.vehicleData.colorRGB, picture));
}

void CarStopPopup::OnDestroy() {
    // The stage is a separate object with its own camera and lamp, so the window destroys it
    // explicitly before the base class does its own clean-up.
    if (pictureStage_) engine::Destroy(pictureStage_.Get());
    PopupController::OnDestroy();
}

// Gives the window's check zones one common tooltip. Only empty references are filled, so a zone
// that was set up with its own animator, layout or text keeps it.
void CarStopPopup::ShareTooltip() {
    if (!zoneTooltip) return;
    auto* animator = zoneTooltip->GetComponent<engine::Animator>();
    auto* layout = zoneTooltip->GetComponent<engine::HorizontalLayoutGroup>();
    engine::Text* words = nullptr;
    for (engine::Transform* child : zoneTooltip->transform()->children())
        if (child->gameObject()->name == "Text") words = child->gameObject()->GetComponent<engine::Text>();
    // Each of the three references is handled separately: if the tooltip lacks a layout group, for
    // instance, the zones still receive its animator and text.
    for (FineCheckZone* zone : gameObject()->GetComponentsInChildren<FineCheckZone>(true)) {
        if (!zone->tooltipAnimator && animator) zone->tooltipAnimator.Reset(animator);
        if (!zone->horizontalLayoutGroup && layout) zone->horizontalLayoutGroup.Reset(layout);
        if (!zone->tooltipText && words) zone->tooltipText.Reset(words);
    }
}

void CarStopPopup::Awake() {
    ShareTooltip();
    inspection::ProvideStamps();
    // The coin after the fine total, until the art brings its own.
    ui::EnsureMoneyIconSmall();
}

void CarStopPopup::Start() {
    if (objectSwapper) objectSwapper->parent.Reset(gameObject());
    // The missing licence is tried through dataCheck like a claim of the player, so the same
    // gates, answer and fine list apply. It runs before the first tab opens, and the tab selection
    // then finds the budget that is left.
    dataCheck(Hephaestus::kNoLicence);
    onTabSelectClick(1);
    if (G::O->PlayerData) G::O->PlayerData->UpdateServerData();
}

// Judges one claim against the car's real violations. It returns 1 when the violation exists, 0
// when it does not or when the licence needed for it is not visible, and -1 when no checks are
// left. DisableLaser relies on the 1 to tell a real find from a refusal.
int CarStopPopup::dataCheck(int fineId) {
    // 1. Claims that compare with the licence need the licence on show.
    if (StopNeedsLicence(fineId) && !LicenceShown()) return 0;
    // 2. The budget.
    if (checksNumber <= 0) {
        // This test comes before the charge, so a claim made with one check left still goes
        // through and brings the budget to 0. The next claim ends here without being judged.
        ShowNoMoreChecks();
        UpdateFines();
        return -1;
    }
    // 3. The match banner of the field.
    BlocksLinker* banner = nullptr;
    // Several banners may carry the same fineID, one for domestic and one for foreign drivers. The
    // loop does not stop at a match, so the last suitable banner is the one used.
    if (linkersContainer) {
        const bool foreign = carFullData.driverData.isForeign;
        for (engine::Transform* child : linkersContainer->children()) {
            auto* linker = child->gameObject()->GetComponent<BlocksLinker>();
            if (!linker || linker->fineID != fineId) continue;
            // A banner with neither flag suits both kinds of driver. One marked only
            // foreignDriverOnly suits foreigners, and one marked only domesticDriverOnly suits
            // domestic drivers.
            const bool suits = foreign ? (linker->foreignDriverOnly || !linker->domesticDriverOnly)
                                       : (linker->domesticDriverOnly || !linker->foreignDriverOnly);
            if (suits) banner = linker;
        }
    }
    // 4. The charge.
    if (fineId != kFreeClaim) {
        // kFreeClaim skips the charge and the bounce but nothing else: it still needs a check
        // left, and it can still prove a violation.
        checksNumber -= 1;
        StopReplay(checksAnimator, "ChecksBounce");
    }
    VehicleData& vehicle = carFullData.vehicleData;
    // 5. A violation that is there.
    if (Has(fineId)) {
        const auto fine = StopFine(fineId);
        // One claimed violation per type is fined. If ids 20 and 21 shared a type and 20 was
        // already proven, claiming 21 would add no fine and play no sound, yet the call would
        // still return 1.
        if (!vehicle.knownIssuesTypes.count(fine->type)) {
            vehicle.knownIssuesTypes[fine->type] = fineId;
            vehicle.knownIssues.push_back(fineId);
            ui::PlaySound("angel");
        }
        // Holds the id under which the type was first proven, which may differ from fineId.
        // UpdateFines makes that line bounce, so it must be set before the call below.
        bounceFine = vehicle.knownIssuesTypes[fine->type];
        Say(fine->phrase_type);
        if (fineId == Hephaestus::kDropping && poopAnimation) poopAnimation->Play("PoopDissolving");
        StopShowBanner(banner, false);
        UpdateFines();
        return 1;
    }
    // 6. A claim that does not hold.
    Say(5);
    // A wrong claim costs the same check as a right one. The banner is shown as matching, because
    // the papers agree on this field.
    ui::PlaySound("devil");
    StopShowBanner(banner, true);
    UpdateFines();
    return 0;
}

void CarStopPopup::changeChecks(int checksNumberValue) {
    // The value is added as it stands, so a negative one takes checks away. UpdateFines is needed
    // because it writes the remaining number into the window title.
    checksNumber += checksNumberValue;
    UpdateFines();
}

void CarStopPopup::SelectTabButton(int index, bool selected) {
    // An index past the end or an empty slot is ignored. Negative values are not expected;
    // onTabSelectClick passes 0 to 3.
    if (index >= static_cast<int>(tabSelectButtons.size()) || !tabSelectButtons[index]) return;
    engine::GameObject* button = tabSelectButtons[index].Get();
    // A button that offers its own Selection operation decides for itself how to look. For the
    // others, the child named "Selector" is switched.
    if (ui::WithOperation(button, "Selection")) {
        ui::CallOn(button, "Selection", {selected});
        return;
    }
    for (engine::Transform* child : button->transform()->children())
        if (child->gameObject()->name == "Selector") child->gameObject()->SetActive(selected);
}

void CarStopPopup::onTabSelectClick(int tabIndex) {
    // The order fixes the tab numbers: 0 insurance, 1 documents, 2 alcohol, 3 database.
    // tabSelectButtons, the phrases below and kTabNames in Describe depend on the same order.
    const engine::Ref<engine::GameObject> pages[] = {tabInsurance, tabDocuments, tabAlco, tabPDA};
    if (checksNumber <= 0) {
        // 1. No checks: the no-checks window, and the page stays as it is.
        ShowNoMoreChecks();
    } else {
        // 2. The pages.
        if (tabNoInsurance) tabNoInsurance->SetActive(false);
        if (tabNoDocuments) tabNoDocuments->SetActive(false);
        for (int i = 0; i < 4; ++i) {
            if (i != tabIndex) {
                if (pages[i]) pages[i]->SetActive(false);
                SelectTabButton(i, false);
                continue;
            }
            // Opening the page is enough to notice that the paper is missing. The claim goes
            // through dataCheck with its own charge, apart from the charge for the tab further
            // down.
            if (i == 1 && Has(Hephaestus::kNoRegistration)) dataCheck(Hephaestus::kNoRegistration);
            if (i == 0 && Has(Hephaestus::kNoInsurance)) {
                dataCheck(Hephaestus::kNoInsurance);
                SelectTabButton(0, true);
            }
            if (pages[i]) pages[i]->SetActive(true);
            SelectTabButton(i, true);
        }
        currentTab = tabIndex;
        // 3. The driver comments.
        if (tabIndex == 0) Say(2);
        // The first selection leaves the words already in the bubble alone.
        if (tabIndex == 1 && !isFirstTab) Say(26);
        if (tabIndex == 2) Say(4);
        if (tabIndex == 3) {
            Say(3);
            ui::PlaySound("modem");
        }
        // 4. Every selection but the first costs a check.
        if (!isFirstTab) {
            // With 5 checks left, a later visit to the alcohol tab leaves 4. Selecting the tab
            // that is already open is charged in the same way, as tabIndex is not compared with
            // currentTab.
            checksNumber -= 1;
            StopReplay(checksAnimator, "ChecksBounce");
        }
        isFirstTab = false;
    }
    // 5.
    UpdateFines();
    // 6. The documents tab shows the car's document block first.
    if (tabIndex == 1) {
        // The block is turned back to the car's paper before the animation starts. The animation
        // is then chosen by vehicle, with cargo tested before taxi.
        if (objectSwapper) objectSwapper->SwitchCar();
        if (isCargo || (carFullData.vehicleData.carDictData &&
                        carFullData.vehicleData.carDictData->car_type == Hephaestus::kTruck)) {
            isCargo = true;
            StopReplay(docsAnimator, "TaxiShowDocsCargo");
        } else if (isTaxi) {
            StopReplay(docsAnimator, "TaxiShowDocs");
        } else {
            StopReplay(docsAnimator, "TaxiNotTaxi");
        }
    }
}

void CarStopPopup::onSearchButton() {
    StopReplay(laserBlock, "LaserWrapperShow");
    if (laserHor) laserHor->Play("LaserHor");
    if (laserVert) laserVert->Play("LaserVert");
    if (laserCar) laserCar->Play("LaserCar");
    // The result is worked out when the timer fires, so claims made while the laser runs count as
    // grounds for the search.
    Invoke([this] { DisableLaser(); }, kSearchSeconds);
    if (searchButton) {
        if (auto* group = searchButton->GetComponent<engine::CanvasGroup>()) group->alpha = 0.3f;
        // Disabling the button keeps a second press from starting another timer, which would run
        // the search and its charges twice.
        if (auto* button = searchButton->GetComponent<engine::Button>()) button->interactable = false;
    }
    StopLoop("laser", true);
    if (G::O->PlayerData) G::O->PlayerData->isSearch = true;
}

void CarStopPopup::DisableLaser() {
    StopLoop("laser", false);
    // The search result.
    const int grounds = static_cast<int>(carFullData.vehicleData.knownIssues.size());
    bool found = false;
    // The loop walks a copy, so it does not depend on what dataCheck does to the window's data.
    const std::vector<int> all = carFullData.vehicleData.allIssues;
    for (int id : all) {
        // Violations already proven are passed over and cost nothing. Those a search can reveal
        // have is_search equal to 1, and each goes through dataCheck at the usual price, so a
        // small budget can end the finds early.
        if (Proven(id) || StopFine(id)->is_search != 1) continue;
        // A search with no checks left proves nothing, so it finds nothing either.
        if (dataCheck(id) == 1) found = true;
    }
    PlayerData* profile = G::O->PlayerData.Get();
    if (profile) {
        profile->UpdateQuest(5, 1, false, 0);
        profile->searchPenalty = grounds < 1;
    }
    // The first argument says whether there were grounds, the second whether anything was found.
    // Without grounds the second is false whatever turned up: 0 grounds and one find give false,
    // false.
    if (popupGUI) popupGUI->ShowSearchResult(grounds > 0, found && grounds > 0);
    StopReplay(laserBlock, "LaserWrapperHide");
}

// Also the last step of the fine and arrest verdicts, which end by calling it. It works out what
// was missed, hands the results to the profile, opens the summary and hides this window.
void CarStopPopup::onFreeButton() {
    VehicleData& vehicle = carFullData.vehicleData;
    PlayerData* profile = G::O->PlayerData.Get();
    std::vector<int> missed;
    for (int id : vehicle.allIssues) {
        const int type = StopFine(id)->type;
        if (vehicle.knownIssuesTypes.count(type)) continue;
        // Recording the type at once keeps a second hidden violation of that type out of the
        // missed list, so one oversight is reported once. knownIssues stays untouched and goes to
        // the profile as the found list.
        vehicle.knownIssuesTypes[type] = id;
        missed.push_back(id);
    }
    if (profile) {
        // The profile is filled before the summary is opened, so the lists are in place when that
        // window appears.
        profile->missedIssues = missed;
        profile->foundIssues = vehicle.knownIssues;
    }
    if (popupGUI) {
        popupGUI->ShowMissedIssuesPopup();
        // The summary shows the same car picture (its last frame stays in the texture).
        engine::Transform* windows = popupGUI->getContainer();
        // The summary is looked up among the open windows after it has been opened, and it takes
        // over the texture reference. OnDestroy removes the stage but not this texture.
        if (windows && carImage)
            for (engine::Transform* child : windows->children())
                if (auto* summary = child->gameObject()->GetComponent<IssuesMissed>())
                    if (summary->carImage) summary->carImage->texture = carImage->texture;
    }
    StopLoop("laser", false);
    Hide();
}

void CarStopPopup::onCheckoutButton() {
    PlayerData* profile = G::O->PlayerData.Get();
    const int items = static_cast<int>(carFullData.vehicleData.knownIssues.size());
    if (profile) {
        // Pays the total left by the last UpdateFines, so any change to knownIssues has to be
        // followed by that call before the verdict.
        profile->changeMoneyPatrol(finesSumValue);
        profile->changeFines(items);
        profile->UpdateQuest(6, items, false, 0);
        // Quest type 6 advances by the number of fines, while type 1 advances once per violation
        // and is told its id.
        for (int id : carFullData.vehicleData.knownIssues) profile->UpdateQuest(1, 1, false, id);
    }
    onFreeButton();
}

// Runs before the checkout, which goes on to open the summary, so the arrest flags are already in
// the profile by then.
void CarStopPopup::onArrestButton() {
    PlayerData* profile = G::O->PlayerData.Get();
    bool justified = false;
    // One proven violation with arrest equal to 1 is enough. Hidden ones do not help, because
    // knownIssues is the list that is read.
    for (int id : carFullData.vehicleData.knownIssues)
        if (StopFine(id)->arrest == 1) justified = true;
    if (profile) {
        if (!justified)
            profile->arrestPenalty = true;
        else
            profile->UpdateQuest(4, 1, false, 0);
        profile->isArrest = true;
    }
    // Has reads the car's real violations, so this part does not depend on the wanted person
    // having been proven by a claim.
    if (Has(Hephaestus::kWantedPerson)) {
        const Driver& person = carFullData.driverData.driverDictData;
        const std::string wanted = person.surname + " " + person.name;
        DataManager& metrics = *G::O->Metrics;
        for (auto& suspect : metrics.FindAll<MetricsTypes::suspects>(
                 [&](const MetricsTypes::suspects& s) { return s.status == 0 && s.name == wanted; })) {
            suspect->status = 1;
            metrics.UpdateRowData(suspect);
        }
    }
    onCheckoutButton();
}

// Finds the patrol scene that belongs to a chase scene, so that closing after a pursuit returns to
// the road. When no row matches, the active scene's own name is returned and that scene is loaded
// again.
std::string CarStopPopup::RoadSceneName() {
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    const std::string current = active ? active->name : std::string();
    if (G::O && G::O->Dictionary)
        for (const auto& row : G::O->Dictionary->GetTableData<DictTypes::scene_matching>())
            if (row->chase_scene == current) return row->patrol_scene;
    return current;
}

void CarStopPopup::onCloseClick() {
    StopLoop("laser", false);
    Hide();
    if (G::O->SceneLoader) G::O->SceneLoader->Load(RoadSceneName());
}

// The direction follows from which card is active. If both or neither are, no turn is played, but
// the claim below is still made.
void CarStopPopup::ToggleForeignLicense() {
    const bool licenceShown = driverLicenseForeign && driverLicenseForeign->gameObject()->activeSelf();
    const bool permitShown = driverPermissionForeign && driverPermissionForeign->gameObject()->activeSelf();
    if (licenceShown && !permitShown)
        StopReplay(driverLicenseAnimator, "ToggleForeignLicense");
    else if (!licenceShown && permitShown)
        StopReplay(driverLicenseAnimator, "ToggleForeignLicenseBack");
    dataCheck(kFreeClaim);
}

std::string CarStopPopup::GetRandomPhrase(int sex, int type) {
    // Collects the ids that fit and draws one of them evenly. A sex or type of 0 accepts any
    // value, so GetRandomPhrase(0, 0) chooses from the whole table.
    std::vector<int> ids;
    for (const auto& row : G::O->Dictionary->GetTableData<DictTypes::driver_phrase>())
        if ((sex == 0 || row->sex == sex) && (type == 0 || row->type == type)) ids.push_back(row->id);
    if (ids.empty()) return {};
    // The index is valid because the list is not empty here and the integer Range leaves out its
    // upper bound: three ids give 0, 1 or 2.
    const int id = ids[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(ids.size())))];
    return G::O->L10n->GetText<L10nTypes::driver_phrase>(id);
}

// Redraws everything that depends on the proven list and the budget: the fine lines, total, title
// and pay button. Code that changes knownIssues or checksNumber has to call it, or the window
// shows old numbers.
void CarStopPopup::UpdateFines() {
    VehicleData& vehicle = carFullData.vehicleData;
    // 1. The list is drawn anew.
    finesSumValue = 0;
    if (fineContainer) {
        // Iterates over a copy of the child list, as destroying children may change the original.
        // They are switched off first so that they no longer show beside the new lines.
        for (engine::Transform* child : std::vector<engine::Transform*>(fineContainer->children())) {
            child->gameObject()->SetActive(false);
            engine::Destroy(child->gameObject());
        }
    }
    // 2. Newest first; a newly proven violation drops in, one proven again bounces.
    auto parsed = fineItemTemplate.Get();
    for (auto it = vehicle.knownIssues.rbegin(); it != vehicle.knownIssues.rend(); ++it) {
        const int id = *it;
        const bool drawn = StopListHas(vehicle.knownIssuesRendered, id);
        // After ids 4 and 18 have been drawn, proving 18 again gives it "FineOld" and leaves 4
        // still. An id not yet in knownIssuesRendered gets "FineNew" once and is recorded below.
        const std::string anim = drawn ? (id == bounceFine ? "FineOld" : "") : "FineNew";
        FineItem* item = nullptr;
        if (parsed && fineContainer) {
            engine::GameObject* o = engine::Instantiate(*parsed, fineContainer.Get());
            o->transform()->localScale = {1, 1, 1};
            item = o->GetComponent<FineItem>();
            if (!drawn) o->transform()->SetAsFirstSibling();
        }
        if (!drawn) vehicle.knownIssuesRendered.push_back(id);
        // SetFine both fills the line and returns the amount to add. Without a template or
        // container, the cost from the fines table is used, so the total does not depend on the
        // list being drawn.
        finesSumValue += item ? item->SetFine(id, anim) : StopFine(id)->cost;
    }
    if (finesHint) finesHint->SetActive(vehicle.knownIssues.empty());
    // 3.
    bounceFine = 0;
    // 4-5. Title and total.
    LocalizationManager& l10n = *G::O->L10n;
    if (windowTitle)
        windowTitle->text = "<color=#FFC40E>" + inspection::ShortDate() + "</color>    " + l10n.GetText("check_number") +
                            ": <color=#FFC40E>" + std::to_string(checksNumber) + "</color>";
    if (finesSum)
        finesSum->text = l10n.GetText("fines_number") + ":  <color=#FFC40E>" + std::to_string(finesSumValue) +
                         "</color> <sprite name=\"MoneyIconSmall\">";
    // 6. The fine button.
    const bool payable = finesSumValue != 0;
    // With a total of 0 there is nothing to fine, so the button turns grey, faint and unclickable.
    // The total is complete here because the loop above has finished.
    if (payButtonImage) {
        payButtonImage->sprite = payable ? payButtonSpriteOrange : payButtonSpriteGrey;
        payButtonImage->color = payable ? payButtonColorOrange : payButtonColorGrey;
    }
    if (payButton) {
        if (auto* button = payButton->GetComponent<engine::Button>()) button->interactable = payable;
        if (auto* group = payButton->GetComponent<engine::CanvasGroup>()) group->alpha = payable ? 1.0f : 0.3f;
    }
}

// Hands the same data to all the cards, including those for the other kind of driver; which of
// them is visible is decided elsewhere. Fields without a card assigned are skipped.
void CarStopPopup::UpdateLayout() {
    const CarFullData& car = carFullData;
    if (driverLicense) driverLicense->setDriverData(car);
    if (driverLicenseForeign) driverLicenseForeign->setDriverData(car);
    if (driverPermissionForeign) driverPermissionForeign->setPermissionData(car);
    if (carDocs) carDocs->setDocData(car);
    if (carInsurance) carInsurance->setInsuranceData(car);
    if (alcoTester) alcoTester->SetAlcoData(car);
    if (pda) pda->setPDAData(car);
    if (carTaxiDocs) carTaxiDocs->setTaxiDocData(car);
    if (carCargoDocs) carCargoDocs->setCargoDocData(car);
    const int kind = car.vehicleData.carDictData ? car.vehicleData.carDictData->car_type : 0;
    // Both flags are set anew from the car type, and 0 stands in when there is no model.
    // onTabSelectClick uses them to choose the animation of the document block.
    isTaxi = kind == Hephaestus::kTaxi;
    isCargo = kind == Hephaestus::kTruck;
    const inspection::SplitPlate split = inspection::Split(car.vehicleData.plateNumber);
    if (plateNumber) plateNumber->text = split.main;
    if (plateRegion) plateRegion->text = split.region;
    UpdateFines();
}

void CarStopPopup::ShowNoMoreChecks() {
    // One no-checks window at a time: each would take the reward of the same video.
    if (!popupGUI || noChecksWindow_) return;
    // adsChecksUsed chooses between the window that still offers checks for a video and the plain
    // one.
    engine::TemplateRef& which = adsChecksUsed ? noMoreChecksPopup : noMoreChecksAdsPopup;
    // The callback keeps a Ref to this popup, through which the opened window can reach the popup
    // it belongs to. The cast skips a template of another window class.
    engine::Ref<CarStopPopup> self(this);
    noChecksWindow_.Reset(popupGUI->Open(which, [self](PopupController& window) {
        if (auto* noChecks = dynamic_cast<NoMoreChecks*>(&window)) noChecks->carStopPopup = self;
    }));
}

// A read-only snapshot of the stop as it stands. It lists the hidden violations as well as the
// proven ones, so it tells more than the player can see.
engine::json CarStopPopup::Describe() const {
    const VehicleData& v = carFullData.vehicleData;
    engine::json cards = engine::json::array();
    const std::pair<const char*, engine::Component*> views[] = {
        {"driverLicense", driverLicense.Get()},   {"driverLicenseForeign", driverLicenseForeign.Get()},
        {"driverPermissionForeign", driverPermissionForeign.Get()}, {"pda", pda.Get()},
        {"carDocs", carDocs.Get()},               {"carTaxiDocs", carTaxiDocs.Get()},
        {"carCargoDocs", carCargoDocs.Get()},     {"carInsurance", carInsurance.Get()},
        {"alcoTester", alcoTester.Get()}};
    for (const auto& [name, view] : views) {
        if (!view || !view->gameObject()->activeInHierarchy()) continue;
        // The document block stacks its three papers; only the front one is seen.
        engine::Transform* parent = view->transform()->parent();
        // Cards inside the swapper count as shown only when they are the last child, since later
        // siblings are drawn on top of earlier ones.
        const bool stacked = objectSwapper && parent == objectSwapper->transform();
        if (stacked && parent->children().back() != view->transform()) continue;
        cards.push_back(name);
    }
    if (noLicense && noLicense->activeInHierarchy()) cards.push_back("noLicense");
    static const char* kTabNames[] = {"insurance", "documents", "alcotester", "database"};
    return {{"path", gameObject()->Path()},
            {"carId", v.carDictID},
            {"kind", v.carDictData ? v.carDictData->car_type : 0},
            {"prefab", v.carDictData ? v.carDictData->prefab : ""},
            {"plate", v.plateNumber},
            {"foreign", carFullData.driverData.isForeign},
            {"taxi", isTaxi},
            {"cargo", isCargo},
            {"checksLeft", checksNumber},
            {"proven", v.knownIssues},
            {"visible", visibleIssues_},
            {"hidden", v.allIssues},
            {"fineTotal", finesSumValue},
            {"fromPursuit", fromPursuit},
            {"currentTab", currentTab},
            {"tabName", currentTab >= 0 && currentTab < 4 ? kTabNames[currentTab] : ""},
            {"cards", cards},
            {"driverSays", dialogBubble ? dialogBubble->PlainText() : ""}};
}

// The strings are the names by which fields and operations are reached from outside the class, so
// renaming a member must leave its string alone unless the users of the name change too.
// carFullData, visibleIssues_, pictureStage_ and noChecksWindow_ are not registered.
RW_COMPONENT(CarStopPopup) {
    r.Base<PopupController>()
        .Field("fromPursuit", &CarStopPopup::fromPursuit)
        .Field("tabInsurance", &CarStopPopup::tabInsurance)
        .Field("tabDocuments", &CarStopPopup::tabDocuments)
        .Field("tabAlco", &CarStopPopup::tabAlco)
        .Field("tabPDA", &CarStopPopup::tabPDA)
        .Field("tabNoInsurance", &CarStopPopup::tabNoInsurance)
        .Field("tabNoDocuments", &CarStopPopup::tabNoDocuments)
        .Field("tabSelectButtons", &CarStopPopup::tabSelectButtons)
        .Field("fineItemTemplate", &CarStopPopup::fineItemTemplate)
        .Field("fineContainer", &CarStopPopup::fineContainer)
        .Field("poopImage", &CarStopPopup::poopImage)
        .Field("poopAnimation", &CarStopPopup::poopAnimation)
        .Field("laserHor", &CarStopPopup::laserHor)
        .Field("laserVert", &CarStopPopup::laserVert)
        .Field("laserCar", &CarStopPopup::laserCar)
        .Field("laserBlock", &CarStopPopup::laserBlock)
        .Field("searchButton", &CarStopPopup::searchButton)
        .Field("plateNumber", &CarStopPopup::plateNumber)
        .Field("plateRegion", &CarStopPopup::plateRegion)
        .Field("windowTitle", &CarStopPopup::windowTitle)
        .Field("finesSum", &CarStopPopup::finesSum)
        .Field("dialogBubble", &CarStopPopup::dialogBubble)
        .Field("driverLicense", &CarStopPopup::driverLicense)
        .Field("driverLicenseForeign", &CarStopPopup::driverLicenseForeign)
        .Field("driverPermissionForeign", &CarStopPopup::driverPermissionForeign)
        .Field("pda", &CarStopPopup::pda)
        .Field("carDocs", &CarStopPopup::carDocs)
        .Field("carTaxiDocs", &CarStopPopup::carTaxiDocs)
        .Field("carCargoDocs", &CarStopPopup::carCargoDocs)
        .Field("carInsurance", &CarStopPopup::carInsurance)
        .Field("alcoTester", &CarStopPopup::alcoTester)
        .Field("driverLicenseAnimator", &CarStopPopup::driverLicenseAnimator)
        .Field("docsAnimator", &CarStopPopup::docsAnimator)
        .Field("payButton", &CarStopPopup::payButton)
        .Field("payButtonImage", &CarStopPopup::payButtonImage)
        .Field("payButtonSpriteOrange", &CarStopPopup::payButtonSpriteOrange)
        .Field("payButtonSpriteGrey", &CarStopPopup::payButtonSpriteGrey)
        .Field("payButtonColorOrange", &CarStopPopup::payButtonColorOrange)
        .Field("payButtonColorGrey", &CarStopPopup::payButtonColorGrey)
        .Field("carImage", &CarStopPopup::carImage)
        .Field("Panel", &CarStopPopup::Panel)
        .Field("noMoreChecksPopup", &CarStopPopup::noMoreChecksPopup)
        .Field("noMoreChecksAdsPopup", &CarStopPopup::noMoreChecksAdsPopup)
        .Field("linkersContainer", &CarStopPopup::linkersContainer)
        .Field("license", &CarStopPopup::license)
        .Field("noLicense", &CarStopPopup::noLicense)
        .Field("helmetDef", &CarStopPopup::helmetDef)
        .Field("helmetFaded", &CarStopPopup::helmetFaded)
        .Field("helmetImage", &CarStopPopup::helmetImage)
        .Field("objectSwapper", &CarStopPopup::objectSwapper)
        .Field("checksAnimator", &CarStopPopup::checksAnimator)
        .Field("finesHint", &CarStopPopup::finesHint)
        .Field("zoneTooltip", &CarStopPopup::zoneTooltip)
        .Field("checksNumber", &CarStopPopup::checksNumber)
        .Field("finesSumValue", &CarStopPopup::finesSumValue)
        .Field("bounceFine", &CarStopPopup::bounceFine)
        .Field("isFirstTab", &CarStopPopup::isFirstTab)
        .Field("isTaxi", &CarStopPopup::isTaxi)
        .Field("isCargo", &CarStopPopup::isCargo)
        .Field("adsChecksUsed", &CarStopPopup::adsChecksUsed)
        .Field("currentTab", &CarStopPopup::currentTab)
        .Operation("GenerateCar", &CarStopPopup::GenerateCar)
        .Operation("dataCheck", &CarStopPopup::dataCheck)
        .Operation("changeChecks", &CarStopPopup::changeChecks)
        .Operation("onTabSelectClick", &CarStopPopup::onTabSelectClick)
        .Operation("onSearchButton", &CarStopPopup::onSearchButton)
        .Operation("DisableLaser", &CarStopPopup::DisableLaser)
        .Operation("onFreeButton", &CarStopPopup::onFreeButton)
        .Operation("onCheckoutButton", &CarStopPopup::onCheckoutButton)
        .Operation("onArrestButton", &CarStopPopup::onArrestButton)
        .Operation("onCloseClick", &CarStopPopup::onCloseClick)
        .Operation("ToggleForeignLicense", &CarStopPopup::ToggleForeignLicense)
        .Operation("GetRandomPhrase", &CarStopPopup::GetRandomPhrase)
        .Operation("UpdateFines", &CarStopPopup::UpdateFines)
        .Operation("UpdateLayout", &CarStopPopup::UpdateLayout)
        .Operation("ShowNoMoreChecks", &CarStopPopup::ShowNoMoreChecks)
        .Operation("Describe", &CarStopPopup::Describe);
}
