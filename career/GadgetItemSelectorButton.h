// A two-state tab button of the stop window's tab bar.
#pragma once

#include <string>

#include "platform/object.h"

class GadgetItemSelectorButton : public engine::Behaviour {
public:
    std::string tabSelectedSprite, tabUnselectedSprite;
    engine::Ref<engine::GameObject> selector;
    engine::Ref<engine::GameObject> buttonImage;

    void Selection(bool isSelected);
};
