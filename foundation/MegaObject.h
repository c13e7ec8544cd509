// A MegaBehavior with a map of descendant MegaObjects and cached access to its element's own
// display parts.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "foundation/MegaBehavior.h"
#include "platform/ui/rect.h"

namespace engine {
class RectTransform;
class CanvasGroup;
class Image;
class RawImage;
class Text;
class Animation;
class Animator;
class Button;
class Mask;
class ParticleSystem;
}  // namespace engine
class ScrollTable;
class SpritesCollection;

class MegaObject : public MegaBehavior {
public:
    // Descendants by name, each with a MegaObject attached; built on first use.
    std::map<std::string, engine::Ref<MegaObject>>& megaChildren();
    void UpdateMegaChildren();

    // The element's component of a kind, looked up once found and kept; null while it has none.
    template <class T>
    T* Cached() {
        engine::Ref<engine::Component>& slot = cache_[typeid(T)];
        if (!slot) slot = GetComponent<T>();
        return static_cast<T*>(slot.Get());
    }

    // The element's display parts.
    engine::RectTransform* rectTransform();
    engine::Rect rect();
    engine::CanvasGroup* canvasGroup();
    engine::Image* image();
    engine::RawImage* rawImage();
    engine::Text* textMesh();
    engine::Animation* animation();
    engine::Animator* animator();
    engine::Button* button();
    engine::Mask* mask();
    engine::ParticleSystem* particleSystem();
    ScrollTable* scrollTable();
    SpritesCollection* spritesCollection();

private:
    std::optional<std::map<std::string, engine::Ref<MegaObject>>> megaChildren_;
    std::map<std::type_index, engine::Ref<engine::Component>> cache_;
};
