// One violation with its fine in a list (the stop window's fine list, the summary's missed list).
#pragma once

#include <string>

#include "foundation/MegaBehavior.h"

namespace engine {
class Text;
class Image;
class Animator;
}  // namespace engine

class FineItem : public MegaBehavior {
public:
    engine::Ref<engine::Text> fineName, fineValue;
    engine::Ref<engine::Image> fineImage, envelopeImage;
    engine::Ref<engine::Animator> anim;
    // The glyph drawn on the badge when no picture "Fines/<pic>" is in the sprite sheet.
    engine::Ref<engine::Text> fineGlyph;

    // Fills the item from the violation's row and plays `animName` ("FineNew", "FineOld") when
    // it is not empty; returns the fine's cost.
    int SetFine(int fineID, const std::string& animName);
    int fineID() const { return fineID_; }

private:
    int fineID_ = 0;
};
