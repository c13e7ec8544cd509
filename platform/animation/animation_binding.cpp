// Resolving, reading and writing animated properties.
#include "platform/animation/animation_binding.h"

#include "platform/animation/opacity.h"
#include "platform/log.h"
#include "platform/reflection.h"
#include "platform/ui/canvas_group.h"

namespace engine {
namespace {

// The component an "opacity" curve drives: one that implements Opacity, else an opacity group.
Component* OpacityComponent(GameObject* object) {
    // A live component that implements Opacity wins over a CanvasGroup, even when the group comes
    // first on the object. Null when there is neither, which Resolve reports.
    for (auto& c : object->components())
        if (c->IsAlive() && dynamic_cast<Opacity*>(c.get())) return c.get();
    return object->GetComponent<CanvasGroup>();
}

// A null component gives no value, since dynamic_cast of null is null; Read can therefore pass on
// whatever its reference returns.
std::optional<float> ReadOpacity(Component* c) {
    if (auto* op = dynamic_cast<Opacity*>(c)) return op->GetOpacity();
    if (auto* group = dynamic_cast<CanvasGroup*>(c)) return group->alpha;
    return std::nullopt;
}

void WriteOpacity(Component* c, float value) {
    if (auto* op = dynamic_cast<Opacity*>(c))
        op->SetOpacity(value);
    else if (auto* group = dynamic_cast<CanvasGroup*>(c))
        group->alpha = value;
}

}  // namespace

// One flag covers missing targets and rejected fields alike, so a binding logs at most one warning
// in its lifetime, however often it is resolved or written.
void AnimationBinding::Fail(const std::string& message) {
    if (warned_) return;
    warned_ = true;
    Log::Warning(message);
}

bool AnimationBinding::Resolve(GameObject* root, const std::string& clip) {
    // broken_ is never cleared: a binding whose field refused a value stays unusable, while a
    // missing target is looked up again at the next call.
    if (broken_ || !root) return false;
    using P = CurveTarget::Property;
    bool needsComponent = target_.property == P::Opacity || target_.property == P::Field;
    // The cached references are enough while the object is there and, for opacity and field
    // targets, the component as well. Transform and active targets have no component, so theirs is
    // not asked for.
    if (object_ && (!needsComponent || component_)) return true;

    // An empty path means the root itself.
    Transform* t = target_.path.empty() ? root->transform() : root->transform()->Find(target_.path);
    std::string where = "animation clip '" + clip + "' on '" + root->Path() + "': ";
    if (!t) {
        Fail(where + "no object at '" + target_.path + "'");
        return false;
    }
    GameObject* object = t->gameObject();
    Component* component = nullptr;
    if (target_.property == P::Opacity) {
        component = OpacityComponent(object);
        if (!component) {
            Fail(where + "'" + object->Path() + "' has no opacity component");
            return false;
        }
    } else if (target_.property == P::Field) {
        component = object->GetComponentByName(target_.component);
        if (!component) {
            Fail(where + "'" + object->Path() + "' has no " + target_.component);
            return false;
        }
    }
    // Stored only after the whole lookup succeeded, and before Read below, which goes through
    // these references.
    object_.Reset(object);
    component_.Reset(component);
    // Taken once and kept: finding a replacement object later does not overwrite the default with
    // a value that a clip may have changed. If Read gives nothing, a later lookup tries again.
    if (!hasDefault) {
        if (auto v = Read()) {
            hasDefault = true;
            defaultValue = *v;
        }
    }
    // Read may just have set broken_, so success has to be decided after it.
    return !broken_;
}

std::optional<AnimValue> AnimationBinding::Read() {
    GameObject* o = object_.Get();
    if (!o || broken_) return std::nullopt;
    Transform* t = o->transform();
    switch (target_.property) {
        case CurveTarget::Property::LocalPosition:
            return AnimValue::Of(t->localPosition);
        case CurveTarget::Property::LocalRotation:
            // Rotations are held as Euler angles, the three numbers a curve's keys contain; Write
            // turns them back into a quaternion.
            return AnimValue::Of(t->localEulerAngles());
        case CurveTarget::Property::LocalScale:
            return AnimValue::Of(t->localScale);
        case CurveTarget::Property::Active:
            return AnimValue::Of(o->activeSelf());
        case CurveTarget::Property::Opacity:
            if (auto v = ReadOpacity(component_.Get())) return AnimValue::Of(*v);
            return std::nullopt;
        case CurveTarget::Property::Field: {
            Component* c = component_.Get();
            if (!c) return std::nullopt;
            try {
                // The field's present value must fit the curve's kind. A text that is no number
                // under a Float curve makes ValueFromJson throw, and the binding is then marked
                // broken.
                return ValueFromJson(kind_, GetField(c, target_.field));
            } catch (const std::exception& e) {
                Fail("animated field " + target_.component + "." + target_.field + " on '" + o->Path() +
                     "': " + e.what());
                broken_ = true;
                return std::nullopt;
            }
        }
    }
    return std::nullopt;
}

void AnimationBinding::Write(const AnimValue& value) {
    GameObject* o = object_.Get();
    if (!o || broken_) return;
    Transform* t = o->transform();
    switch (target_.property) {
        case CurveTarget::Property::LocalPosition:
            t->localPosition = value.AsVec3();
            break;
        case CurveTarget::Property::LocalRotation:
            t->localRotation = Quat::Euler(value.AsVec3());
            break;
        case CurveTarget::Property::LocalScale:
            t->localScale = value.AsVec3();
            break;
        case CurveTarget::Property::Active:
            // Compared first, so a curve that holds the same flag does not call SetActive at each
            // write.
            if (o->activeSelf() != value.AsBool()) o->SetActive(value.AsBool());
            break;
        case CurveTarget::Property::Opacity:
            if (Component* c = component_.Get()) WriteOpacity(c, value.AsFloat());
            break;
        case CurveTarget::Property::Field:
            if (Component* c = component_.Get()) {
                try {
                    SetField(c, target_.field, ValueToJson(kind_, value));
                } catch (const std::exception& e) {
                    Fail("animated field " + target_.component + "." + target_.field + " on '" + o->Path() +
                         "': " + e.what());
                    broken_ = true;
                }
            }
            break;
    }
}

void AnimationBinding::WriteBlend(const AnimValue& from, const AnimValue& to, float weight) {
    // Halfway between 350 and 10 degrees the plain numbers give 180, the opposite direction, so
    // the orientations are blended instead. This path skips the broken_ check in Write, which is
    // fine because only field targets set that flag.
    if (target_.property == CurveTarget::Property::LocalRotation) {
        if (GameObject* o = object_.Get())
            o->transform()->localRotation =
                Slerp(Quat::Euler(from.AsVec3()), Quat::Euler(to.AsVec3()), Clamp01(weight));
        return;
    }
    // Clamped so that a weight outside 0 to 1 cannot overshoot either value; a flag changes over
    // at 0.5.
    Write(Blend(kind_, from, to, Clamp01(weight)));
}

}  // namespace engine
