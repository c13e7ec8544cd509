// The window of a chase that ended with the patrol car crashed: the repair price taken from the
// shift's money, a rewarded video that retries the chase, and closing back to the road.
#pragma once

#include <string>

#include "ui/PopupController.h"

enum class AdsStatus;

namespace engine {
class Text;
}

class ChaseWreakageController : public PopupController {
public:
    engine::Ref<engine::Text> desc;
    int wreckPrice = 0;  // kept for the window's set-up; the price comes from the wrecked car

    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void ShowADs();
    void OnCloseClick();
    void OnAdsShown(AdsStatus status);

    // The repair price: the crush price of the car run into, or 100 without one.
    static int RepairPrice(int wreckedCarID);
    // The description for that price, with the money sprite.
    static std::string Description(int wreckedCarID, int price);

private:
    void StopListening();
    int adsListener_ = 0;
};
