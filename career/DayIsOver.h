// The end-of-shift summary, in a patrol and a crossroad variant: pays the shift into the
// savings, shows the totals with one to three stars and returns to the profile screen.
#pragma once

#include <string>
#include <vector>

#include "platform/math.h"
#include "ui/PopupController.h"

enum class AdsStatus;

namespace engine {
class Text;
class Image;
}  // namespace engine

class DayIsOver : public PopupController {
public:
    engine::Ref<engine::Text> totalFines, totalStops, totalSeaches, totalArrests, totalMoneyEarned,
        daysResultText;
    engine::Ref<engine::Image> titleBack;
    std::string failTitleBack;
    std::vector<engine::Ref<engine::Image>> starObjects;
    std::string inactiveStar;
    engine::Color positiveColor{0.227f, 0.651f, 0.627f, 1};  // #3AA6A0
    engine::Color neutralColor{0.722f, 0.769f, 0.839f, 1};   // #B8C4D6
    engine::Color negativeColor{0.937f, 0.435f, 0.416f, 1};  // #EF6F6A
    bool isTrafficMode = false;
    int expNumber = 0;

    void Start() override;
    void OnDestroy() override;
    void onButtonContinue();
    void onButtonAds();
    void OnAdsShown(AdsStatus status);
    void closeWindow();

    // Stars of a patrol shift's earnings: 3 above 200, 2 above 50, 1 from 0, none below.
    static int StarsFor(int moneyEarned);

private:
    void StartPatrol();
    void StartCrossroad();
    void ShowStars(int earned);
    void ShowFailed();
    int adsListener_ = 0;
    bool closing_ = false;
};
