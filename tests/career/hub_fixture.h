// Set-up for the tests of the hub between shifts: the shipped start-up on a fresh data folder
// with the profile screen open, and helpers that open windows and run game time.
#pragma once

#include <string>

#include "career/ProfileController.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/SceneLoader.h"
#include "platform/scene_manager.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/career/career_fixture.h"
#include "ui/PopupController.h"
#include "ui/PopupGUI.h"

namespace hubtest {

class HubScreenTest : public careertest::CareerTest {
protected:
    // Starts the game and runs it until the profile screen has started.
    ProfileController& OpenHub() {
        StartGame();
        return WaitForProfile();
    }
    // Opens "Profile" again (as a shift's end does) and waits for its screen.
    ProfileController& ReopenProfile() {
        engine::SceneManager::LoadSceneNow("Profile");
        return WaitForProfile();
    }
    ProfileController& WaitForProfile() {
        for (int i = 0; i < 600 && !Screen(); ++i) coretest::RunFrames(1);
        EXPECT_NE(Screen(), nullptr);
        coretest::RunFrames(2);
        return *Screen();
    }
    static ProfileController* Screen() {
        auto* screen = engine::World::Current().FindObjectOfType<ProfileController>();
        return screen && screen->isActiveAndEnabled() ? screen : nullptr;
    }
    static void RunSeconds(float seconds) { coretest::RunFrames(static_cast<int>(seconds * 60 + 0.5f)); }
    // The open window with the component T (the last opened first), or null.
    template <class T>
    static T* OpenWindow() {
        auto all = engine::World::Current().FindObjectsOfType<T>();
        return all.empty() ? nullptr : all.back();
    }
    template <class T>
    static size_t WindowCount() {
        return engine::World::Current().FindObjectsOfType<T>().size();
    }
    static PopupGUI& Host() { return *G::O->popupGUI; }
    static std::string TextOf(const engine::Ref<engine::Text>& label) {
        return label ? label->text : "<none>";
    }
    static void SetMoney(int money) {
        PlayerData& profile = *G::O->PlayerData;
        profile.changeMoney(money - profile.money);
    }
    static void SetLevel(int level) {
        Store("new_level", level);
        G::O->PlayerData->UpdateVariables();
    }
};

}  // namespace hubtest
