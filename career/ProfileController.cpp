// The profile screen: drawing the card, bar, ammunition, quests, wanted list, next level and
// statistics, and the controls of the hub.
#include "career/ProfileController.h"

#include <algorithm>

#include "career/PlayerData.h"
#include "career/QuestAdvance.h"
#include "career/QuestIcons.h"
#include "career/RankPictures.h"
#include "career/RewardClock.h"
#include "career/TaskBlock.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Settings.h"
#include "platform/animation/animator.h"
#include "platform/device.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "services/AdsAgent.h"
#include "ui/ButtonAdvanced.h"
#include "ui/GameLinks.h"
#include "ui/PopupGUI.h"

namespace {
// Fills the profile screen and answers its buttons. Start registers the painted straps and
// portraits, then calls UpdateSceneData, which redraws the card, ammunition, next level, wanted
// list and quests from the player's profile and the Metrics and Dictionary tables. Button handlers
// change the profile first and then redraw just the part concerned. Timed work runs beside this: a
// popup check after one second, a repeating bonus check, and an ad listener that lives from Start
// to OnDestroy. With isSettings set, Start only fills three statistics labels and sets up none of
// the rest.
void ProfileSetText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (label) label->text = text;
}
void ProfileShow(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// The last sprite of `sheet` with that name; empty when there is none.
std::string ProfileSpriteNamed(const std::vector<std::string>& sheet, const std::string& name) {
    std::string found;
    for (const std::string& sprite : sheet)
        if (sprite == name) found = sprite;
    return found;
}
}  // namespace

// Without global state or player data the method leaves the screen as it was laid out. The methods
// it leads to dereference G::O and PlayerData without checking again, so this test has to stay
// first.
void ProfileController::Start() {
    if (!G::O || !G::O->PlayerData) return;
    PlayerData& profile = *G::O->PlayerData;
    // The settings form returns before any timer, coroutine or listener is created, so
    // adsListener_ stays 0 there and OnDestroy has nothing to remove.
    if (isSettings) {
        profile.UpdateStats(0, 0, 0);
        ProfileSetText(stopsCurrent, std::to_string(profile.statsStops));
        ProfileSetText(finesCurrent, std::to_string(profile.statsFines));
        ProfileSetText(moneyCurrent, std::to_string(profile.statsMoney));
        return;
    }
    // The laid-out sprite has to be remembered before UpdateSceneData runs, because ShowStartLook
    // may replace it with the crossroad sprite and later needs startSprite_ to go back.
    if (StartButtonImage) startSprite_ = StartButtonImage->sprite;
    // Both sheets are registered before UpdateSceneData, which assigns strap and portrait names
    // from these same lists to the card's images.
    rankpictures::ProvideStraps(strapsSheet);
    rankpictures::ProvidePortraits(copsSheet);
    profile.changeExp(0);
    UpdateSceneData();
    DataManager& metrics = *G::O->Metrics;
    metrics.SetVariable("selected_sign", 0);
    profile.resetPatrol();
    metrics.SetVariable("profile_open", metrics.GetVariable("profile_open").AsInt() + 1);
    ProfileSetText(versionString, "ver. " + engine::Device::ApplicationVersion() + " / " +
                                      G::O->L10n->localizationLanguage +
                                      "; user ID: " + std::to_string(profile.id));
    Invoke([this] { startDelay(); }, 1);
    StartCoroutine(BonusIndicatorLoop());
    if (G::O->AdsAgent)
        adsListener_ =
            G::O->AdsAgent->OnAdsEvent.AddListener([this](AdsStatus status) { OnAsdShown(status); });
}

// An adsListener_ of 0 means nothing was registered. G::O and its AdsAgent are tested again
// because either may already be gone when the screen is torn down; the handle is cleared in every
// case.
void ProfileController::OnDestroy() {
    if (adsListener_ && G::O && G::O->AdsAgent) G::O->AdsAgent->OnAdsEvent.RemoveListener(adsListener_);
    adsListener_ = 0;
}

// Runs one second after Start. It compares the profile's level with the stored reported_level to
// decide on a level-up popup, then picks a tutorial helper by menu_tutorial_step. Step 0 shows
// helper 4, and step 2 shows helper 6 once the player has at least 100 money.
void ProfileController::startDelay() {
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    PopupGUI* host = G::O->popupGUI.Get();
    const int reported = metrics.GetVariable("reported_level").AsInt();
    if (reported < profile.level) {
        // The level is stored before the popup is considered, so a later visit at the same level
        // stays quiet. Going from 0 to 1 is stored silently, 1 to 2 shows the popup, and a jump
        // from 2 to 4 shows it once.
        metrics.SetVariable("reported_level", profile.level);
        // A new career starts at its first level without announcing it.
        if (host && reported > 0) host->ShowLevelupPopup();
    }
    const int step = metrics.GetVariable("menu_tutorial_step").AsInt();
    if (!host) return;
    if (step == 0)
        host->ShowHelper(4);
    else if (step == 2 && profile.money >= 100)
        host->ShowHelper(6);
}

// Plays the button's animation and one of two start sounds, picked with RangeInclusive(1, 2), and
// leaves a second for them before ChangeScene opens the road selection.
void ProfileController::StartGame() {
    if (StartButton) StartButton->Play("StartGameBtnAni");
    if (engine::Random::RangeInclusive(1, 2) == 1)
        ui::PlaySound("game_start_1");
    else
        ui::PlaySound("game_start_2");
    Invoke([this] { ChangeScene(); }, 1);
}

// Loads no scene itself: it asks the popup host for the road selection. The shifts_started counter
// is raised before UpdateServerData, so the stored count is already the new one when that call is
// made.
void ProfileController::ChangeScene() {
    if (PopupGUI* host = G::O->popupGUI.Get()) host->ShowRoadSelection();
    DataManager& metrics = *G::O->Metrics;
    metrics.SetVariable("shifts_started", metrics.GetVariable("shifts_started").AsInt() + 1);
    G::O->PlayerData->UpdateServerData();
}

// Shows exactly one of the three tabs; an index outside 0 to 2 changes nothing. The statistics are
// written only when tab 2 opens, so they are current at that moment without being redrawn
// elsewhere on this screen.
void ProfileController::tabSelected(int tabIndex) {
    if (tabIndex < 0 || tabIndex > 2) return;
    ProfileShow(tabProfile, tabIndex == 0);
    ProfileShow(tabGadgets, tabIndex == 1);
    ProfileShow(tabSettings, tabIndex == 2);
    if (tabIndex == 2) UpdateStatsData();
    if (!sceneScrollView) return;
    // The profile tab turns scrolling back on, which undoes what a visit to another tab may have
    // switched off.
    if (tabIndex == 0) {
        sceneScrollView->vertical = true;
        return;
    }
    // The height stays 0 when there is no popup host or it has no canvas, and scrolling is then
    // left as it was. A canvas 2700 units high reaches kNoScrollHeight and stops the scrolling;
    // one of 2400 does not.
    float canvasHeight = 0;
    if (PopupGUI* host = G::O->popupGUI.Get())
        if (auto* canvas = host->GetComponent<engine::Canvas>()) canvasHeight = canvas->ScreenSizeInUnits().y;
    if (canvasHeight >= kNoScrollHeight) sceneScrollView->vertical = false;
}

// Sells one unit at the price UpdateAmmo last worked out, which is also the price on the label. A
// price of zero or less, or too little money, ends the call before anything changes. The closing
// UpdateAmmo works out the price for the new count and swaps the buy and ad buttons if the money
// no longer suffices.
void ProfileController::BuyAmmo() {
    PlayerData& profile = *G::O->PlayerData;
    if (ammoPrice <= 0 || profile.money < ammoPrice) return;
    profile.changeMoney(-ammoPrice);
    profile.changeAmmo(1);
    UpdateAmmo();
}

// Only starts the video. The ammunition is granted in OnAsdShown, which the listener added in
// Start calls with the ad's status; without an ads agent the button does nothing.
void ProfileController::AdsAmmo() {
    if (G::O->AdsAgent) G::O->AdsAgent->ShowRewardedVideo();
}

void ProfileController::OnAsdShown(AdsStatus status) {
    // Other statuses also arrive through this listener, so the ten units depend on the one that
    // reports a finished reward video.
    if (status != AdsStatus::RewardVideoFinished) return;
    G::O->PlayerData->changeAmmo(10);
    UpdateAmmo();
}

void ProfileController::onButtonSettings() {
    if (PopupGUI* host = G::O->popupGUI.Get()) host->SettingsWrapper();
}

// Asks for confirmation through the button itself: the first click adds a question mark to its
// text and counts, and a later click loads the scene. This method erases no data and does not set
// deleteClicks back to 0.
void ProfileController::onButtonDelete() {
    if (deleteClicks == 0) {
        ++deleteClicks;
        if (deleteButtonText) deleteButtonText->text += "?";
        return;
    }
    if (G::O->SceneLoader) G::O->SceneLoader->Load("Adonis");
}

// Resets the profile's figures and writes the three current labels at once. The best values come
// from separate Metrics variables and are not rewritten here.
void ProfileController::ResetStats() {
    PlayerData& profile = *G::O->PlayerData;
    profile.ResetStats(0, 0, 0);
    ProfileSetText(stopsCurrent, std::to_string(profile.statsStops));
    ProfileSetText(finesCurrent, std::to_string(profile.statsFines));
    ProfileSetText(moneyCurrent, std::to_string(profile.statsMoney));
}

void ProfileController::onButtonWebsite() {
    engine::Device::OpenURL(websiteUrl);
}
void ProfileController::onButtonPrivacy() {
    engine::Device::OpenURL(privacyUrl);
}
void ProfileController::onButtonSupport() {
    engine::Device::OpenURL(supportUrl);
}

void ProfileController::UpdateBarData() {
    PlayerData& profile = *G::O->PlayerData;
    ProfileSetText(barMoneyValue, std::to_string(profile.money));
    ProfileSetText(barLevelValue, std::to_string(profile.level));
    UpdateAmmo();
}

// The view receives copies of the block and separator references, so AdvanceQuests works on the
// same widgets. The glyphs follow afterwards because ShowQuestGlyph looks a quest up by the
// block's taskID, and AdvanceQuests is what hands each block its quest id through Init.
void ProfileController::UpdateTasksBlock() {
    QuestBlocksView view;
    view.blocks = currentTasks;
    view.separators = taskSeparators;
    view.arrowEnabled = arrowEnabled;
    view.arrowDisabled = arrowDisabled;
    AdvanceQuests(view);
    for (auto& block : currentTasks)
        if (block) ShowQuestGlyph(*block);
}

void ProfileController::checkBonusAvailable() {
    const long long now = RewardClock::UnixNow();
    // The marker appears only once the remaining time is below zero; at exactly zero seconds it is
    // still hidden and has to wait for the next check.
    ProfileShow(barFreeCoinsAvailable, RewardClock::SecondsLeft(*G::O->Metrics, now) < 0);
}

// The first check comes one second after the start and the next ones 30 seconds apart, so the
// marker can lag behind the clock by up to that interval. The loop has no exit of its own.
engine::Coroutine ProfileController::BonusIndicatorLoop() {
    co_await engine::Seconds(1);
    for (;;) {
        checkBonusAvailable();
        co_await engine::Seconds(kBonusCheckSeconds);
    }
}

void ProfileController::ShowStartLook(bool crossroad) {
    // Set before the widgets are tested, so crossroadNext() answers correctly even on a layout
    // without the start image or label.
    crossroadNext_ = crossroad;
    if (StartButtonImage) StartButtonImage->sprite = crossroad ? StartButtonTrafficMode : startSprite_;
    if (StartButtonLabel && G::O->L10n)
        StartButtonLabel->text = G::O->L10n->GetText(crossroad ? "crossroad_selection_title" : "start_shift");
}

// Redraws the whole screen from stored data. Besides drawing, it can draw a new crossroad
// countdown and, through UpdateTasksBlock, move the quests on, so calling it is not a pure
// refresh.
void ProfileController::UpdateSceneData() {
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    DataManager& dictionary = *G::O->Dictionary;
    LocalizationManager& l10n = *G::O->L10n;

    const int gamesLeft = metrics.GetVariable("games_until_traffic").AsInt();
    // A negative countdown means none is running, and a new one of 2 or 3 is stored. The look
    // below still uses the old value, for instance -1, which gives the ordinary button just as 2
    // or 3 would. Only 0, or the alwaysTrafficMode setting, announces a crossroad shift.
    if (gamesLeft < 0) metrics.SetVariable("games_until_traffic", engine::Random::RangeInclusive(2, 3));
    ShowStartLook(gamesLeft == 0 || (G::O->Settings && G::O->Settings->alwaysTrafficMode));

    // Has to run before UpdateSuspects below, so that the cards show the list as this call leaves
    // it.
    profile.checkSuspects();

    // Without level data the rank, the number of checks, the straps and the portrait keep their
    // previous content.
    if (profile.newLevelData) {
        const int rank = profile.newLevelData->rank;
        ProfileSetText(playerRank, l10n.GetText<L10nTypes::Ranks>(rank));
        ProfileSetText(playerChecksAvailable, std::to_string(profile.newLevelData->driver_check_number));
        if (playerStraps) {
            bool exists = false;
            auto row = dictionary.GetRowData<DictTypes::ranks>(rank, exists);
            if (exists && row) {
                std::string sprite = ProfileSpriteNamed(strapsSheet, row->straps);
                // A name absent from the sheet comes back empty and is not assigned, so the image
                // keeps its previous sprite instead of losing it.
                if (!sprite.empty()) playerStraps->sprite = sprite;
            }
        }
        if (playerFace) {
            std::string sprite = ProfileSpriteNamed(copsSheet, profile.newLevelData->pic);
            if (!sprite.empty()) playerFace->sprite = sprite;
        }
    }
    ProfileSetText(playerSignsNumber, "999");
    UpdateBarData();
    ProfileSetText(playerLevel, std::to_string(profile.level));
    // A player without a name keeps the card's "Officer".
    if (!profile.username.empty()) ProfileSetText(playerName, profile.username);

    UpdateNextLevelBlock();
    UpdateSuspects();
    UpdateAmmo();
    profile.refillAmmo();

    if (carModule) {
        // The garage is reached by reflection, so this file needs no garage type. Its component is
        // recognised by having a RenderCar operation, and currentCarID is set before the call
        // because RenderCar takes no arguments.
        if (engine::Component* garage = ui::WithOperation(carModule.Get(), "RenderCar")) {
            engine::SetField(garage, "currentCarID", profile.current_car);
            engine::CallOperation(garage, "RenderCar", {});
        }
    }
    UpdateTasksBlock();
}

// Refills first, so that both the count and the price lookup use the refilled value. Exactly one
// of the two buttons is shown: buying when the money covers the price, the ad otherwise.
void ProfileController::UpdateAmmo() {
    PlayerData& profile = *G::O->PlayerData;
    profile.refillAmmo();
    ProfileSetText(ammoText, std::to_string(profile.ammo));
    for (auto& row : G::O->Dictionary->GetTableData<DictTypes::ammo_price>()) {
        // Keeps the highest price met on the way to the row whose id equals the ammunition count,
        // starting from the price already held. If rows 1 to 3 cost 5, 8 and 6 and the count is 3,
        // a held price of 1 becomes 8. Without a matching id the whole table is walked.
        ammoPrice = std::max(ammoPrice, row->price);
        if (row->id == profile.ammo) break;
    }
    ProfileSetText(ammoPriceText,
                   "<voffset=-10px><size=72><sprite=0></size></voffset>" + std::to_string(ammoPrice));
    const bool tooPoor = profile.money < ammoPrice;
    ProfileShow(ammoBuyButton, !tooPoor);
    ProfileShow(ammoAdsButton, tooPoor);
}

// Previews the level after the current one. At the end of the table there is none, so the button
// is disabled and faded and the current level is shown instead. With 20 rows, level 19 previews
// 20, while level 20 asks for 21 and falls back to 20.
void ProfileController::UpdateNextLevelBlock() {
    PlayerData& profile = *G::O->PlayerData;
    LocalizationManager& l10n = *G::O->L10n;
    auto levels = G::O->Dictionary->GetTableData<DictTypes::levels>();
    int n = profile.level + 1;
    if (static_cast<int>(levels.size()) < n) {
        if (nextButton) {
            if (auto* button = nextButton->GetComponent<ButtonAdvanced>()) button->isEnabled = false;
            if (auto* group = nextButton->GetComponent<engine::CanvasGroup>()) group->alpha = 0.3f;
        }
        n = profile.level;
    }
    // Guards the index below: an empty table, or a level beyond the last row, leaves the old texts
    // in place. Level n is taken from position n - 1, so the table has to be in level order
    // without gaps.
    if (n < 1 || n > static_cast<int>(levels.size())) return;
    const auto& row = levels[static_cast<size_t>(n - 1)];
    ProfileSetText(nextLevelValue, std::to_string(n));
    ProfileSetText(nextStopsValue, std::to_string(row->driver_check_number));
    ProfileSetText(nextSignsValue, std::to_string(row->road_signs_numb));
    ProfileSetText(nextTrafficLightsValue, l10n.GetText(row->traffic_light == 1 ? "yes" : "no"));
    bool rankExists = false;
    auto rankName = l10n.GetText<L10nTypes::Ranks>(row->rank, rankExists);
    ProfileSetText(nextRankValue,
                   l10n.GetText("rank") + " \n<color=#FBBD43>" + rankName.value_or("") + "</color>");
}

void ProfileController::UpdateSuspects() {
    if (!suspectsContainer) return;
    // The cards take the wanted persons in table order. (Looking a card's row up by the card's
    // position would leave every card stale once the list has been renewed, because renewed
    // rows get new ids.) Children without a suspect card widget are passed over; cards beyond
    // the list keep their previous content.
    auto rows = G::O->Metrics->GetTableData<MetricsTypes::suspects>();
    size_t next = 0;
    int cards = 0;
    for (int i = 0; i < suspectsContainer->childCount(); ++i) {
        engine::GameObject* card = suspectsContainer->GetChild(i)->gameObject();
        engine::Component* item = ui::WithOperation(card, "Init");
        if (!item) continue;
        // Counted before the list is checked for its end, because wantedBlock depends on the
        // number of card widgets and not of wanted persons. With a heading, two cards and one row,
        // the first card is filled, the second keeps its content and the block is shown.
        ++cards;
        if (next >= rows.size()) continue;
        const auto& row = rows[next++];
        // Init gets a single argument, an object keyed by column name, so a changed key here must
        // match what the card's Init reads.
        engine::CallOperation(item, "Init",
                              {engine::json{{"id", row->id},
                                            {"name", row->name},
                                            {"status", row->status},
                                            {"pic", row->pic},
                                            {"crime", row->crime},
                                            {"is_dangerous", row->is_dangerous},
                                            {"reward", row->reward}}});
    }
    // Without card widgets there is nothing to show: the block stays out of the way.
    if (wantedBlock) wantedBlock->SetActive(cards > 0);
}

// Only copies values into labels: the current ones from the profile, the best ones from Metrics.
// Unlike Start in the settings form, it does not call UpdateStats first.
void ProfileController::UpdateStatsData() {
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    ProfileSetText(stopsCurrent, std::to_string(profile.statsStops));
    ProfileSetText(finesCurrent, std::to_string(profile.statsFines));
    ProfileSetText(moneyCurrent, std::to_string(profile.statsMoney));
    ProfileSetText(stopsBest, std::to_string(metrics.GetVariable("best_stops").AsInt()));
    ProfileSetText(finesBest, std::to_string(metrics.GetVariable("best_fines").AsInt()));
    ProfileSetText(moneyBest, std::to_string(metrics.GetVariable("best_money").AsInt()));
}

// Makes fields and operations reachable by name, the way this file itself reaches the garage and
// the suspect cards. The strings are what callers look up, so renaming a member does not break
// them but changing its string does. UpdateNextLevelBlock, UpdateSuspects and startDelay are not
// registered and can only be called from C++.
RW_COMPONENT(ProfileController) {
    r.Base<MegaBehavior>()
        .Field("playerName", &ProfileController::playerName)
        .Field("playerRank", &ProfileController::playerRank)
        .Field("playerChecksAvailable", &ProfileController::playerChecksAvailable)
        .Field("playerSignsNumber", &ProfileController::playerSignsNumber)
        .Field("playerLevel", &ProfileController::playerLevel)
        .Field("versionString", &ProfileController::versionString)
        .Field("playerFace", &ProfileController::playerFace)
        .Field("playerStraps", &ProfileController::playerStraps)
        .Field("strapsSheet", &ProfileController::strapsSheet)
        .Field("copsSheet", &ProfileController::copsSheet)
        .Field("barMoneyValue", &ProfileController::barMoneyValue)
        .Field("barLevelValue", &ProfileController::barLevelValue)
        .Field("barFreeCoinsAvailable", &ProfileController::barFreeCoinsAvailable)
        .Field("ammoText", &ProfileController::ammoText)
        .Field("ammoPriceText", &ProfileController::ammoPriceText)
        .Field("ammoBuyButton", &ProfileController::ammoBuyButton)
        .Field("ammoAdsButton", &ProfileController::ammoAdsButton)
        .Field("ammoPrice", &ProfileController::ammoPrice)
        .Field("nextLevelValue", &ProfileController::nextLevelValue)
        .Field("nextRankValue", &ProfileController::nextRankValue)
        .Field("nextStopsValue", &ProfileController::nextStopsValue)
        .Field("nextSignsValue", &ProfileController::nextSignsValue)
        .Field("nextTrafficLightsValue", &ProfileController::nextTrafficLightsValue)
        .Field("nextButton", &ProfileController::nextButton)
        .Field("currentTasks", &ProfileController::currentTasks)
        .Field("taskSeparators", &ProfileController::taskSeparators)
        .Field("arrowEnabled", &ProfileController::arrowEnabled)
        .Field("arrowDisabled", &ProfileController::arrowDisabled)
        .Field("tabProfile", &ProfileController::tabProfile)
        .Field("tabGadgets", &ProfileController::tabGadgets)
        .Field("tabSettings", &ProfileController::tabSettings)
        .Field("sceneScrollView", &ProfileController::sceneScrollView)
        .Field("stopsCurrent", &ProfileController::stopsCurrent)
        .Field("stopsBest", &ProfileController::stopsBest)
        .Field("moneyCurrent", &ProfileController::moneyCurrent)
        .Field("moneyBest", &ProfileController::moneyBest)
        .Field("finesCurrent", &ProfileController::finesCurrent)
        .Field("finesBest", &ProfileController::finesBest)
        .Field("suspectsContainer", &ProfileController::suspectsContainer)
        .Field("wantedBlock", &ProfileController::wantedBlock)
        .Field("StartButton", &ProfileController::StartButton)
        .Field("StartButtonImage", &ProfileController::StartButtonImage)
        .Field("StartButtonTrafficMode", &ProfileController::StartButtonTrafficMode)
        .Field("StartButtonLabel", &ProfileController::StartButtonLabel)
        .Field("carModule", &ProfileController::carModule)
        .Field("targetButtonStep6", &ProfileController::targetButtonStep6)
        .Field("deleteButtonText", &ProfileController::deleteButtonText)
        .Field("deleteClicks", &ProfileController::deleteClicks)
        .Field("isSettings", &ProfileController::isSettings)
        .Field("websiteUrl", &ProfileController::websiteUrl)
        .Field("privacyUrl", &ProfileController::privacyUrl)
        .Field("supportUrl", &ProfileController::supportUrl)
        .Operation("StartGame", &ProfileController::StartGame)
        .Operation("ChangeScene", &ProfileController::ChangeScene)
        .Operation("tabSelected", &ProfileController::tabSelected)
        .Operation("BuyAmmo", &ProfileController::BuyAmmo)
        .Operation("AdsAmmo", &ProfileController::AdsAmmo)
        .Operation("OnAsdShown", &ProfileController::OnAsdShown)
        .Operation("onButtonSettings", &ProfileController::onButtonSettings)
        .Operation("onButtonDelete", &ProfileController::onButtonDelete)
        .Operation("ResetStats", &ProfileController::ResetStats)
        .Operation("onButtonWebsite", &ProfileController::onButtonWebsite)
        .Operation("onButtonPrivacy", &ProfileController::onButtonPrivacy)
        .Operation("onButtonSupport", &ProfileController::onButtonSupport)
        .Operation("UpdateBarData", &ProfileController::UpdateBarData)
        .Operation("UpdateTasksBlock", &ProfileController::UpdateTasksBlock)
        .Operation("checkBonusAvailable", &ProfileController::checkBonusAvailable)
        .Operation("UpdateSceneData", &ProfileController::UpdateSceneData)
        .Operation("UpdateAmmo", &ProfileController::UpdateAmmo)
        .Operation("UpdateStatsData", &ProfileController::UpdateStatsData)
        .Operation("crossroadNext", &ProfileController::crossroadNext);
}
