// Animation clips: keyed curves on properties of an object and its descendants, and events at
// times. Clips are data (content/animations/NAME.json, see docs/animation.md).
#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/math.h"

namespace engine {

// A clip or controller that cannot be read or played; the message names it.
class AnimationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// How a key moves to the next one: straight, eased in and out, or holding until the next key.
enum class Interpolation { Linear, Smooth, Step };

enum class ValueKind { Float, Bool, Vec2, Vec3, Color };

// A curve value of any kind: the components in order (x, y, z / r, g, b, a); a flag is 0 or 1.
struct AnimValue {
    float v[4] = {0, 0, 0, 0};

    static AnimValue Of(float f) { return {{f, 0, 0, 0}}; }
    static AnimValue Of(bool b) { return {{b ? 1.0f : 0.0f, 0, 0, 0}}; }
    static AnimValue Of(Vec2 p) { return {{p.x, p.y, 0, 0}}; }
    static AnimValue Of(Vec3 p) { return {{p.x, p.y, p.z, 0}}; }
    static AnimValue Of(Color c) { return {{c.r, c.g, c.b, c.a}}; }
    float AsFloat() const { return v[0]; }
    bool AsBool() const { return v[0] >= 0.5f; }
    Vec2 AsVec2() const { return {v[0], v[1]}; }
    Vec3 AsVec3() const { return {v[0], v[1], v[2]}; }
    Color AsColor() const { return {v[0], v[1], v[2], v[3]}; }
    bool operator==(const AnimValue&) const = default;
};

AnimValue Blend(ValueKind kind, const AnimValue& a, const AnimValue& b, float t);
ValueKind KindOfJson(const json& value);  // throws AnimationError for a value no curve can hold
AnimValue ValueFromJson(ValueKind kind, const json& value);
json ValueToJson(ValueKind kind, const AnimValue& value);

// What a curve animates on its target object.
struct CurveTarget {
    enum class Property { LocalPosition, LocalRotation, LocalScale, Active, Opacity, Field };
    std::string path;  // relative to the animated object; "" is the object itself
    Property property = Property::LocalPosition;
    std::string component, field;  // for Field: a registered component type and its field

    std::string Key() const;    // unique per target and property
    std::string Label() const;  // as written in the clip ("Body/Icon:localScale")
};

struct Keyframe {
    float time = 0;
    AnimValue value;
    Interpolation interpolation = Interpolation::Linear;  // towards the next key
};

struct AnimationCurve {
    CurveTarget target;
    ValueKind kind = ValueKind::Float;
    std::vector<Keyframe> keys;  // at least one, times not decreasing

    // The value at clip time t; held at the first and last key outside their range.
    AnimValue Evaluate(float t) const;
};

struct AnimationEvent {
    float time = 0;
    std::string function;  // an operation of a component on the animated object
    json argument;         // null: the operation is called without arguments
    std::string clip;      // the clip the event belongs to
};

class AnimationClip {
public:
    std::string name;
    float length = 0;  // seconds
    bool loop = false;
    std::vector<AnimationCurve> curves;
    std::vector<AnimationEvent> events;  // by time

    // Reads a clip; throws AnimationError naming the clip and the offending entry.
    static AnimationClip FromJson(const json& data, const std::string& name);
};

}  // namespace engine
