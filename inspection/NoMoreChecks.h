// The window shown when the stop window's check budget is used up. One variant offers a rewarded
// video for extra checks; a video watched to its end gives the stop window `checksForAds` more.
#pragma once

#include "ui/PopupController.h"

class CarStopPopup;

class NoMoreChecks : public PopupController {
public:
    engine::Ref<CarStopPopup> carStopPopup;

    void Start() override;
    void OnDestroy() override;
    void onButtonAds();
    // The advertisement's result (AdsStatus as a number).
    void OnAdsResult(int status);

private:
    int listener_ = 0;
    bool granted_ = false;  // one reward per window
};
