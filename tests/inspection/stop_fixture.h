// Set-up for the stop window tests: the shipped start-up scene and the profile scene (which has
// a popup host), a stop window opened the way a pulled-over car opens it, and helpers that
// give the generated car exactly the issues a test needs.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "career/PlayerData.h"
#include "inspection/CarStopPopup.h"
#include "inspection/FineCheckZone.h"
#include "inspection/Hephaestus.h"
#include "inspection/IssuesMissed.h"
#include "platform/random.h"
#include "platform/ui/text.h"
#include "tests/career/career_fixture.h"
#include "ui/PopupGUI.h"

namespace stoptest {

// A car of each kind in the shipped tables.
constexpr int kSedan = 8, kMotorbike = 5, kTaxi = 17, kTruck = 23;

class StopTest : public careertest::CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        engine::Random::InitState(7);
        StartGame();
        engine::SceneManager::LoadSceneNow("Profile");
        coretest::RunFrames(2);
        profile = G::O->PlayerData.Get();
        ASSERT_NE(profile, nullptr);
        ASSERT_TRUE(G::O->popupGUI);
        profile->stops = 5;
    }

    // Opens the stop window through the popup host and lets it start.
    CarStopPopup& Open(int car = kSedan, std::vector<int> visible = {31}, std::vector<int> hidden = {},
                       bool fromPursuit = false) {
        G::O->popupGUI->ShowCarStopPopup(visible, hidden, car, 100, fromPursuit);
        CarStopPopup* window = Window();
        EXPECT_NE(window, nullptr);
        coretest::RunFrames(1);  // Start: the licence claim and the documents tab
        return *window;
    }

    // The open stop window, or null.
    static CarStopPopup* Window() {
        CarStopPopup* found = nullptr;
        for (CarStopPopup* w : engine::World::Current().FindObjectsOfType<CarStopPopup>())
            if (w->IsAlive()) found = w;
        return found;
    }

    static IssuesMissed* Summary() {
        IssuesMissed* found = nullptr;
        for (IssuesMissed* w : engine::World::Current().FindObjectsOfType<IssuesMissed>())
            if (w->IsAlive()) found = w;
        return found;
    }

    // Gives the car exactly these hidden issues (the generator's own are dropped), and fills
    // the papers again from them.
    static void GiveIssues(CarStopPopup& w, std::vector<int> issues) {
        w.carFullData.vehicleData.allIssues = std::move(issues);
        w.UpdateLayout();
    }

    static bool Proven(const CarStopPopup& w, int id) {
        const auto& known = w.carFullData.vehicleData.knownIssues;
        return std::find(known.begin(), known.end(), id) != known.end();
    }

    // The check zone at `path` below the window's panel.
    static FineCheckZone* Zone(CarStopPopup& w, const std::string& path) {
        engine::GameObject* o = engine::World::Current().FindIncludingInactive(w.gameObject()->Path() + "/Panel/" + path);
        return o ? o->GetComponent<FineCheckZone>() : nullptr;
    }

    static std::string Text(CarStopPopup& w, const std::string& path) {
        engine::GameObject* o = engine::World::Current().FindIncludingInactive(w.gameObject()->Path() + "/Panel/" + path);
        auto* text = o ? o->GetComponent<engine::Text>() : nullptr;
        return text ? text->text : std::string("<no text at ") + path + ">";
    }

    PlayerData* profile = nullptr;
};

}  // namespace stoptest
