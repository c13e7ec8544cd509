// The notice of a changed rank: the rank-up form shows the new rank, the rank-down form its
// fixed content.
#pragma once

#include <string>
#include <vector>

#include "ui/PopupController.h"

namespace engine {
class Text;
class Image;
}  // namespace engine

class RankUpDownController : public PopupController {
public:
    engine::Ref<engine::Text> rankName;
    engine::Ref<engine::Image> strapsImage;
    std::vector<std::string> strapsSheet;
    bool rankUp = true;

    void Start() override;
};
