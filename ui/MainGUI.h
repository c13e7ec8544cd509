// The holder of the in-game top bar in the patrol and crossroad scenes. It registers itself as
// G.O.mainGUI when it starts and shows the bar of the shift's kind.
#pragma once

#include "platform/object.h"

class BarController;

class MainGUI : public engine::Behaviour {
public:
    engine::Ref<BarController> barController;         // the patrol bar; after start, the active one
    engine::Ref<BarController> barControllerTraffic;  // the crossroad bar

    void Start() override;
    // Redraws the active bar without the karma bounce.
    void updateBar();
    // The in-game menu button: the end-patrol window.
    void onMainScreenButtonClick();
    // Opens the stop window for dictionary car 1 at 100 km/h without violations.
    void onClickTestButton();
};
