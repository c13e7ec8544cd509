// The free coins of the shop and their countdown.
#include "career/ShopController.h"

#include <cmath>

#include "career/PlayerData.h"
#include "career/RewardClock.h"
#include "foundation/Global.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "ui/GameLinks.h"
#include "ui/ShiftFlags.h"

namespace {
// Runs the lock on the free coins: Start rebuilds it from the stored moment, Update counts it down
// by frame time, and ShowADs pays out and locks again. Locking and expiry go through
// LockUnlockRewardedBlock, which keeps waitingForUnlock, the dimming and the button in step.
// currentTimeLeftSecs has to be set before locking, because that call writes the label from it.
std::string ShopTwoDigits(int value) {
    return (value <= 9 ? "0" : "") + std::to_string(value);
}
}  // namespace

std::string ShopController::FormatTimeLeft(float x) {
    // A full hour is pinned here, so it never reads 60:00.
    if (x >= 3599) return "59:59";
    // Rounds up, so 0.2 seconds still shows as 00:01; 424.3 becomes 425, which splits into 7 and
    // 5, "07:05".
    const int c = static_cast<int>(std::ceil(x));
    if (x > 60) {
        const int minutes = c / 60;
        const int seconds = c - 60 * minutes;
        return (c < 600 ? "0" : "") + std::to_string(minutes) + ":" + ShopTwoDigits(seconds);
    }
    // The padding is decided on x: 9.5 rounds up to 10 and gets no extra zero.
    return "00:" + std::string(x <= 9 ? "0" : "") + std::to_string(c);
}

void ShopController::Start() {
    const long long now = RewardClock::UnixNow();
    const long long unlockAt =
        RewardClock::LastTaken(*G::O->Metrics) + static_cast<long long>(defaultTimeLeftSecs);
    // With exactly zero seconds left the block still starts locked, and the first Update opens it.
    if (now - unlockAt > 0) {
        waitingForUnlock = false;
    } else {
        currentTimeLeftSecs = static_cast<float>(unlockAt - now);
        LockUnlockRewardedBlock(false);
    }
    if (ui::PatrolShiftRunning()) ui::SetShiftFlag("blockScreenTouches", true);
}

void ShopController::Update() {
    if (!waitingForUnlock) return;
    currentTimeLeftSecs -= engine::Time::deltaTime;
    if (currentTimeLeftSecs <= 0) {
        LockUnlockRewardedBlock(true);
        // waitingForUnlock is now false, so later frames return at the top.
        return;
    }
    if (lockedButtonTimeLeft) lockedButtonTimeLeft->text = FormatTimeLeft(currentTimeLeftSecs);
}

void ShopController::LockUnlockRewardedBlock(bool enabled) {
    if (freeCoinsCanvasGroup) freeCoinsCanvasGroup->alpha = enabled ? 1.0f : 0.5f;
    if (lockedButton) lockedButton->SetActive(!enabled);
    waitingForUnlock = !enabled;
    // Written at once, so the label is right before the next Update.
    if (!enabled && lockedButtonTimeLeft) lockedButtonTimeLeft->text = FormatTimeLeft(currentTimeLeftSecs);
}

void ShopController::ShowADs() {
    // A tap that reaches the block while it is locked takes nothing.
    if (waitingForUnlock) return;
    PlayerData& profile = *G::O->PlayerData;
    profile.changeMoney(kFreeCoins);
    // Storing the moment lets the lock survive a restart, as Start reads it back.
    RewardClock::StoreTaken(*G::O->Metrics, RewardClock::UnixNow());
    currentTimeLeftSecs = defaultTimeLeftSecs;
    LockUnlockRewardedBlock(false);
    profile.createNotifications(true);
    ui::PlaySound("angel");
    if (engine::Component* screen = ui::AnyWithOperation("checkBonusAvailable"))
        engine::CallOperation(screen, "checkBonusAvailable", {});
}

void ShopController::OnClose() {
    // Lifts the block that Start set during a running shift.
    if (ui::PatrolShiftRunning()) ui::SetShiftFlag("blockScreenTouches", false);
    Hide();
}

RW_COMPONENT(ShopController) {
    r.Base<PopupController>()
        .Field("lockedButton", &ShopController::lockedButton)
        .Field("lockedButtonTimeLeft", &ShopController::lockedButtonTimeLeft)
        .Field("freeCoinsCanvasGroup", &ShopController::freeCoinsCanvasGroup)
        .Field("currentTimeLeftSecs", &ShopController::currentTimeLeftSecs)
        .Field("defaultTimeLeftSecs", &ShopController::defaultTimeLeftSecs)
        .Field("waitingForUnlock", &ShopController::waitingForUnlock)
        .Operation("ShowADs", &ShopController::ShowADs)
        .Operation("OnClose", &ShopController::OnClose)
        .Operation("LockUnlockRewardedBlock", &ShopController::LockUnlockRewardedBlock);
}
