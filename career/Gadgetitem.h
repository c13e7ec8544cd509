// One entry of the gadgets tab: a radar or camera that is bought and then upgraded level by
// level with coins or with a rewarded video. The breathalyser and the tablet entries only show
// their buy button.
#pragma once

#include <string>
#include <vector>

#include "foundation/MegaBehavior.h"

enum class AdsStatus;

namespace engine {
class Text;
class Image;
}  // namespace engine

class Gadgetitem : public MegaBehavior {
public:
    enum class GadgetTypes {
        RadarFollowing = 0,
        RadarOpposite = 1,
        CameraFollowng = 2,
        CameraOpposite = 3,
        Alcotester = 4,
        PDA = 5
    };

    GadgetTypes gadgetType = GadgetTypes::RadarFollowing;
    int level = 0, nextLevel = 0, maxLevel = 0, price = 0;
    engine::Ref<engine::GameObject> buyButton, upgradeButton, upgradeAdsButton;
    engine::Ref<engine::Image> gadgetIcon;
    engine::Ref<engine::Text> gadgetName, gadgetDesc, buyPrice, upgradePrice;
    engine::Ref<engine::Text> levelText;  // "level / top level" beside the name

    void Start() override;
    void OnDestroy() override;
    void UpdateData();
    void BuyGadget(bool isAds);
    void onButtonAds();
    void OnAdsShown(AdsStatus status);

    // The metrics variable that keeps the gadget's level; empty for the two without levels.
    static std::string LevelVariable(GadgetTypes type);

private:
    // The upgrade table's rows as (car_per_min, price), level n at n - 1.
    struct UpgradeRow {
        int car_per_min = 0, price = 0;
    };
    std::vector<UpgradeRow> UpgradeRows() const;
    void SetUpgradeEnabled(const engine::Ref<engine::GameObject>& button, bool enabled);
    int adsListener_ = 0;
};
