// The profile screen, the hub between shifts: the player's card, the money and ammunition bar,
// the quests of the level, the wanted list, the next-level preview, the garage module, the
// three tabs, the statistics of the last hour and the button that starts the next shift. The
// same class fills the statistics form of the settings window (isSettings).
#pragma once

#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"
#include "platform/coroutine.h"

class TaskBlock;
enum class AdsStatus;

namespace engine {
class Text;
class Image;
class Animator;
class ScrollRect;
}  // namespace engine

class ProfileController : public MegaBehavior {
public:
    // Card.
    engine::Ref<engine::Text> playerName, playerRank, playerChecksAvailable, playerSignsNumber, playerLevel,
        versionString;
    engine::Ref<engine::Image> playerFace, playerStraps;
    std::vector<std::string> strapsSheet, copsSheet;  // sprite names looked up by name
    // Bar.
    engine::Ref<engine::Text> barMoneyValue, barLevelValue;
    engine::Ref<engine::GameObject> barFreeCoinsAvailable;
    // Ammunition.
    engine::Ref<engine::Text> ammoText, ammoPriceText;
    engine::Ref<engine::GameObject> ammoBuyButton, ammoAdsButton;
    int ammoPrice = 1;
    // Next level.
    engine::Ref<engine::Text> nextLevelValue, nextRankValue, nextStopsValue, nextSignsValue,
        nextTrafficLightsValue;
    engine::Ref<engine::GameObject> nextButton;
    // Quests: element 0 is not filled by this screen.
    std::vector<engine::Ref<TaskBlock>> currentTasks;
    std::vector<engine::Ref<engine::Image>> taskSeparators;
    std::string arrowEnabled, arrowDisabled;
    // Tabs.
    engine::Ref<engine::GameObject> tabProfile, tabGadgets, tabSettings;
    engine::Ref<engine::ScrollRect> sceneScrollView;
    // Statistics.
    engine::Ref<engine::Text> stopsCurrent, stopsBest, moneyCurrent, moneyBest, finesCurrent, finesBest;
    engine::Ref<engine::Transform> suspectsContainer;
    engine::Ref<engine::GameObject> wantedBlock;  // the wanted list's block, around the container
    // Start.
    engine::Ref<engine::Animator> StartButton;
    engine::Ref<engine::Image> StartButtonImage;
    std::string StartButtonTrafficMode;          // sprite of the start button before a crossroad shift
    engine::Ref<engine::Text> StartButtonLabel;  // says which kind of shift the button starts
    // Garage and the rest.
    engine::Ref<engine::GameObject> carModule, targetButtonStep6;
    engine::Ref<engine::Text> deleteButtonText;
    int deleteClicks = 0;
    bool isSettings = false;
    // The addresses the info buttons open.
    std::string websiteUrl = "https://roadwatch.example.org/";
    std::string privacyUrl = "https://roadwatch.example.org/privacy";
    std::string supportUrl = "mailto:support@roadwatch.example.org";

    void Start() override;
    void OnDestroy() override;

    void StartGame();
    void ChangeScene();
    void tabSelected(int tabIndex);
    void BuyAmmo();
    void AdsAmmo();
    void OnAsdShown(AdsStatus status);
    void onButtonSettings();
    void onButtonDelete();
    void ResetStats();
    void onButtonWebsite();
    void onButtonPrivacy();
    void onButtonSupport();
    void UpdateBarData();
    void UpdateTasksBlock();
    void checkBonusAvailable();
    void UpdateSceneData();
    void UpdateAmmo();
    void UpdateNextLevelBlock();
    void UpdateSuspects();
    void UpdateStatsData();
    void startDelay();

    // True when the next shift is a crossroad shift (as the start button shows it).
    bool crossroadNext() const { return crossroadNext_; }

    // Canvas height from which the gadgets and settings tabs fit without scrolling.
    static constexpr float kNoScrollHeight = 2640;
    static constexpr float kBonusCheckSeconds = 30;

private:
    void ShowStartLook(bool crossroad);
    engine::Coroutine BonusIndicatorLoop();
    std::string startSprite_;
    bool crossroadNext_ = false;
    int adsListener_ = 0;
};
