// The shop window: 50 free coins once an hour, with a countdown while they are locked.
#pragma once

#include <string>

#include "ui/PopupController.h"

namespace engine {
class Text;
class CanvasGroup;
}  // namespace engine

class ShopController : public PopupController {
public:
    engine::Ref<engine::GameObject> lockedButton;
    engine::Ref<engine::Text> lockedButtonTimeLeft;
    engine::Ref<engine::CanvasGroup> freeCoinsCanvasGroup;
    float currentTimeLeftSecs = 0;
    float defaultTimeLeftSecs = 3600;
    bool waitingForUnlock = false;

    void Start() override;
    void Update() override;
    void ShowADs();
    void OnClose();
    void LockUnlockRewardedBlock(bool enabled);

    // The countdown label for `secondsLeft` ("59:59", "07:05", "00:09").
    static std::string FormatTimeLeft(float secondsLeft);
    static constexpr int kFreeCoins = 50;
};
