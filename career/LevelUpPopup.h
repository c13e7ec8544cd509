// The notice of a new level with the player's rank and straps; opened once per level by the
// profile screen.
#pragma once

#include <string>
#include <vector>

#include "ui/PopupController.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class LevelUpPopup : public PopupController {
public:
    engine::Ref<engine::Text> levelValue, rankName;
    engine::Ref<engine::Image> strapsImage;
    std::vector<std::string> strapsSheet;

    void Start() override;
};
