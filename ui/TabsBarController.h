// The sliding tab bar of the profile screen: the selected label is coloured and the marker
// glides under it in `timeTarget` seconds.
#pragma once

#include "platform/math.h"
#include "platform/object.h"

class TabsBarController : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> tabsContainer;  // child i is the label of tab i
    engine::Ref<engine::GameObject> tabSelector;    // the sliding marker
    engine::Color selectedTabTextColor = engine::Color::White();
    engine::Color unselectedTabTextColor = engine::Color::White();
    engine::Ref<engine::GameObject> profileController;  // told of every switch (tabSelected)
    float startPositionX = 0;
    float targetPositionX = 0;
    float timeTarget = 0.3f;
    float timeCurrent = 0;

    void selectTab(int tabIndex);

    void Start() override;
    void Update() override;

    // The marker's y while it glides.
    static constexpr float kSelectorY = -66;
};
