// The traffic-light switch of the settings tab.
#include "crossroad/TrafficLightSettingsController.h"

#include "data/DataManager.h"
#include "foundation/Global.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "services/SimpleAudioManager.h"

// Shows one stored on/off setting as a traffic light and flips it on a tap. OnEnable reads the
// setting afresh, so a change made elsewhere shows when the switch appears again. A tap only
// starts the switching animation; the value changes in switchTextures, which runs when the clip
// calls it or at once when no clip can play. isOn is what the sprites, the stored value and the
// audio calls are taken from.
void TrafficLightSettingsController::OnEnable() {
    if (!G::O || !G::O->Metrics || settingName.empty()) return;
    isOn = G::O->Metrics->GetVariable(settingName).AsInt() == 1;
    if (switchAnimator) switchAnimator->Play(isOn ? "TrafficLightSwitcherOn" : "TrafficLightSwitcherOff", 1);
    ShowState();
}

void TrafficLightSettingsController::onSwitchClick() {
    // The clip leads away from the present state. isOn is left alone here, because switchTextures
    // inverts it, and a change in both places would cancel out.
    const std::string state = isOn ? "TrafficLightSwitcherTurnOff" : "TrafficLightSwitcherTurnOn";
    // Without the switching clip the switch happens on the tap itself.
    if (!switchAnimator || !switchAnimator->HasState(state) || !switchAnimator->Play(state)) switchTextures();
}

void TrafficLightSettingsController::switchTextures() {
    // Inverted first, since the stored number, the audio calls and the sprites below all use the
    // new value.
    isOn = !isOn;
    G::O->Metrics->SetVariable(settingName, isOn ? 1 : 0);
    if (SimpleAudioManager* audio = G::O->SimpleAudioManager.Get()) {
        // Music needs its flag and a start or stop, sound only its flag. A setting with another
        // name is just stored and shown.
        if (settingName == "music") {
            audio->SetMusicOnOff(isOn);
            if (isOn)
                audio->StartMusic();
            else
                audio->StopMusic();
        } else if (settingName == "sound") {
            audio->SetAudioOnOff(isOn);
        }
    }
    ShowState();
}

// Sets the sprites from isOn and changes nothing else, so it can be called at any time; a part
// without an image is skipped.
void TrafficLightSettingsController::ShowState() {
    if (lightImage) lightImage->sprite = isOn ? lightOnSprite : lightOffSprite;
    if (handleImage) handleImage->sprite = isOn ? handleOnSprite : handleOffSprite;
    if (handleBackImage) handleBackImage->sprite = isOn ? handleBackOnSprite : handleBackOffSprite;
}

// switchTextures is registered beside the tap so that the end of the switching clip can call it by
// name.
RW_COMPONENT(TrafficLightSettingsController) {
    r.Field("settingName", &TrafficLightSettingsController::settingName)
        .Field("switchAnimator", &TrafficLightSettingsController::switchAnimator)
        .Field("lightImage", &TrafficLightSettingsController::lightImage)
        .Field("handleImage", &TrafficLightSettingsController::handleImage)
        .Field("handleBackImage", &TrafficLightSettingsController::handleBackImage)
        .Field("lightOnSprite", &TrafficLightSettingsController::lightOnSprite)
        .Field("lightOffSprite", &TrafficLightSettingsController::lightOffSprite)
        .Field("handleOnSprite", &TrafficLightSettingsController::handleOnSprite)
        .Field("handleOffSprite", &TrafficLightSettingsController::handleOffSprite)
        .Field("handleBackOnSprite", &TrafficLightSettingsController::handleBackOnSprite)
        .Field("handleBackOffSprite", &TrafficLightSettingsController::handleBackOffSprite)
        .Field("isOn", &TrafficLightSettingsController::isOn)
        .Operation("onSwitchClick", &TrafficLightSettingsController::onSwitchClick)
        .Operation("switchTextures", &TrafficLightSettingsController::switchTextures);
}
