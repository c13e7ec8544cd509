// The opacity of an element and its subtree, as an opacity group gives it. Clip curves on the
// property "opacity" drive the first component of their target that implements this, or else
// its CanvasGroup.
#pragma once

namespace engine {

class Opacity {
public:
    virtual ~Opacity() = default;
    virtual float GetOpacity() const = 0;  // 0 transparent .. 1 opaque
    virtual void SetOpacity(float value) = 0;
};

}  // namespace engine
