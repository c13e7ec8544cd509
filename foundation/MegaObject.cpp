/*
 * Builds the map of descendant MegaObjects and defines the accessors for an element's display
 * parts. The first call of megaChildren walks the whole subtree and adds a MegaObject to each
 * descendant that lacks one, so reading the map can change the scene. The accessors go through
 * Cached, which keeps one reference per component type and searches again while that reference is
 * empty.
 */
#include "foundation/MegaObject.h"

#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/reflection.h"
#include "platform/render/particle_system.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "ui/ScrollTable.h"
#include "ui/SpritesCollection.h"

using engine::GameObject;
using engine::Transform;

namespace {
// Descendants with the same name all get a MegaObject, but the map keeps only the last one
// visited.
void WalkAttach(GameObject* o, std::map<std::string, engine::Ref<MegaObject>>& map) {
    for (Transform* c : o->transform()->children()) {
        map[c->gameObject()->name] = EnsureMegaObject(c->gameObject());
        WalkAttach(c->gameObject(), map);
    }
}
}  // namespace

// Adds to the existing map without clearing it, so names from earlier walks stay. Call it after
// adding descendants, since megaChildren walks only once by itself.
void MegaObject::UpdateMegaChildren() {
    if (!megaChildren_) megaChildren_.emplace();
    WalkAttach(gameObject(), *megaChildren_);
}

std::map<std::string, engine::Ref<MegaObject>>& MegaObject::megaChildren() {
    if (!megaChildren_) UpdateMegaChildren();
    return *megaChildren_;
}

// Defined here because Cached needs the full component class, which the header only declares.
engine::RectTransform* MegaObject::rectTransform() {
    return Cached<engine::RectTransform>();
}
// Only the component is cached; the rectangle is read anew at each call and is a default one when
// there is no layout component.
engine::Rect MegaObject::rect() {
    auto* r = rectTransform();
    return r ? r->rect() : engine::Rect{};
}
engine::CanvasGroup* MegaObject::canvasGroup() {
    return Cached<engine::CanvasGroup>();
}
engine::Image* MegaObject::image() {
    return Cached<engine::Image>();
}
engine::RawImage* MegaObject::rawImage() {
    return Cached<engine::RawImage>();
}
engine::Text* MegaObject::textMesh() {
    return Cached<engine::Text>();
}
engine::Animation* MegaObject::animation() {
    return Cached<engine::Animation>();
}
engine::Animator* MegaObject::animator() {
    return Cached<engine::Animator>();
}
engine::Button* MegaObject::button() {
    return Cached<engine::Button>();
}
engine::Mask* MegaObject::mask() {
    return Cached<engine::Mask>();
}
engine::ParticleSystem* MegaObject::particleSystem() {
    return Cached<engine::ParticleSystem>();
}
ScrollTable* MegaObject::scrollTable() {
    return Cached<ScrollTable>();
}
SpritesCollection* MegaObject::spritesCollection() {
    return Cached<SpritesCollection>();
}

RW_COMPONENT(MegaObject) {
    r.Base<MegaBehavior>();
}
