// Set-up for the crossing tests: a quiet two-way road with one crossing with lights (the spawners
// held, no pedestrians unless asked for), its heads, stop lines and switch box by direction, a
// top bar for the karma icons to fly to, and pedestrians placed by hand.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "tests/traffic/traffic_fixture.h"
#include "traffic/lights/TrafficLightController.h"
#include "traffic/lights/TrafficLightStopLineController.h"
#include "traffic/lights/TrafficLigthSwitcher.h"
#include "traffic/pedestrians/NavPoint.h"
#include "traffic/pedestrians/PedestrianController.h"
#include "ui/BarController.h"

namespace traffictest {

constexpr int kCrossingSedan = 8;  // "Vektor Sedan", a regular car of type 2
constexpr float kCrossingZ = 30;

class CrossingTest : public TrafficTest {
protected:
    // Two lanes each way (edges at x = ±8), a crossing at z = 30; `extra` adds layout fields.
    void CrossingRoad(json extra = json::object(), bool pedestrians = false) {
        json lanes = json::array();
        for (bool passing : {true, false})
            for (int n : {1, 2}) lanes.push_back({{"passingLane", passing}, {"lineNumber", n}});
        json layout = {{"length", 400},
                       {"lanes", lanes},
                       {"lampEvery", 0},
                       {"pedestrians", pedestrians},
                       {"crossingsWithLights", json::array({{{"z", kCrossingZ}}})}};
        for (auto& [k, v] : extra.items()) layout[k] = v;
        BuildRoad(layout);
        CarSpawner::set_generateCars(false);
        gameManager_ = World::Current().FindObjectOfType<GameManager>();
        // The karma icons fly to a bar; each one that starts is counted.
        GameObject* bar = World::Current().CreateObject("Bar");
        auto* controller = bar->AddComponent<BarController>();
        for (const char* marker : {"Angel", "Demon"}) {
            GameObject* m = World::Current().CreateObject(marker);
            m->transform()->SetParent(bar->transform(), false);
            (std::string(marker) == "Angel" ? controller->angel : controller->demon) = m;
        }
        gameManager_->barController = controller;
        gameManager_->barPopup = bar->transform();
        Run(0.05f);
        for (TrafficLightController* h : World::Current().FindObjectsOfType<TrafficLightController>())
            (h->side == 1 ? passingHead_ : oncomingHead_) = h;
        for (TrafficLightStopLineController* l : World::Current().FindObjectsOfType<TrafficLightStopLineController>())
            (l->trafficLightController.Get() == passingHead_ ? passingLine_ : oncomingLine_) = l;
        box_ = World::Current().FindObjectOfType<TrafficLigthSwitcher>();
        ASSERT_TRUE(passingHead_ && oncomingHead_ && passingLine_ && oncomingLine_ && box_);
    }

    // Karma icons started since the last call: +1 per angel, -1 per demon.
    int KarmaSince() {
        int karma = 0;
        for (auto& o : World::Current().objects()) {
            if (!o->IsAlive() || counted_.count(o->creationSerial())) continue;
            if (o->name == "KarmaAngel" || o->name == "KarmaDemon") {
                counted_.insert(o->creationSerial());
                karma += o->name == "KarmaAngel" ? 1 : -1;
            }
        }
        return karma;
    }

    // A pedestrian standing still on a side; it never walks off (it knows no waypoints). With
    // `body`, it is a whole person from the templates, animator and all.
    PedestrianController* WaitingPedestrian(int side, bool body = false) {
        GameObject* o = body ? Instantiate(*Resources::LoadTemplate("Pedestrians/adult"))
                             : World::Current().CreateObject("Waiting");
        o->transform()->set_position({side == 1 ? 10.0f : -10.0f, 0, kCrossingZ});
        auto* p = body ? o->GetComponent<PedestrianController>() : o->AddComponent<PedestrianController>();
        p->navPoints.clear();
        p->currentSide = side;
        p->isWaiting = true;
        return p;
    }

    GameManager* gameManager_ = nullptr;
    TrafficLightController* passingHead_ = nullptr;
    TrafficLightController* oncomingHead_ = nullptr;
    TrafficLightStopLineController* passingLine_ = nullptr;
    TrafficLightStopLineController* oncomingLine_ = nullptr;
    TrafficLigthSwitcher* box_ = nullptr;
    std::set<uint64_t> counted_;
};

}  // namespace traffictest
