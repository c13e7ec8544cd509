// One line of a stop's money result: a title, a value with a thumb up or down, coloured by sign.
#pragma once

#include <string>

#include "foundation/MegaBehavior.h"

namespace engine {
class Text;
}

class IssueBlock : public MegaBehavior {
public:
    engine::Color positiveColor{0.227f, 0.651f, 0.627f, 1};  // #3AA6A0
    engine::Color neutralColor{0.722f, 0.769f, 0.839f, 1};   // #B8C4D6
    engine::Color negativeColor{0.937f, 0.435f, 0.416f, 1};  // #EF6F6A
    engine::Ref<engine::Text> value, title;
    engine::Ref<engine::GameObject> thumbUp, thumbDown;

    void UpdateBlock(int newValue);
    // 0.1 seconds later the title becomes `text`.
    void ChangeText(std::string text);
};
