// The base of everything an interface element draws (image, raw image, text): a colour and
// whether pointer hits stop on it.
#pragma once

#include "platform/object.h"
#include "platform/ui/rect.h"

namespace engine {

class RectTransform;
class Canvas;

class Graphic : public Behaviour {
public:
    Color color = Color::White();
    bool raycastTarget = true;

    // Interface elements always have a rectangle: one is added when missing.
    void Awake() override;
    RectTransform* rectTransform() const;
    Canvas* canvas() const;

protected:
    Graphic() = default;
};

}  // namespace engine
