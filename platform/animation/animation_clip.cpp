// Reading clips from their data and evaluating curves.
#include "platform/animation/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/reflection.h"

namespace engine {
namespace {

// How many leading slots of AnimValue::v a kind uses. ValueFromJson requires a Vec2 or Vec3 array
// to have exactly this size.
int Components(ValueKind kind) {
    switch (kind) {
        case ValueKind::Float:
        case ValueKind::Bool:
            return 1;
        case ValueKind::Vec2:
            return 2;
        case ValueKind::Vec3:
            return 3;
        case ValueKind::Color:
            return 4;
    }
    return 1;
}

// The texts complete the sentence "expected ..., got ..." in the error of ValueFromJson.
const char* KindName(ValueKind kind) {
    switch (kind) {
        case ValueKind::Float:
            return "a number";
        case ValueKind::Bool:
            return "true or false";
        case ValueKind::Vec2:
            return "[x, y]";
        case ValueKind::Vec3:
            return "[x, y, z]";
        case ValueKind::Color:
            return "a colour \"#RRGGBB(AA)\" or [r, g, b, a]";
    }
    return "";
}

// The type is tested first because get<double> throws on a text. NaN has to be refused:
// comparisons with it are false, so a NaN time would pass both the test against 0 and the test for
// time order.
bool FiniteNumber(const json& j) {
    return j.is_number() && std::isfinite(j.get<double>());
}

// Unknown members are errors instead of being ignored, so a misspelt "lenght" is reported with its
// place and does not silently leave the default in force.
void CheckMembers(const json& object, std::initializer_list<const char*> allowed, const std::string& where) {
    if (!object.is_object()) throw AnimationError(where + ": expected an object");
    for (auto& item : object.items()) {
        const std::string& key = item.key();
        if (std::find_if(allowed.begin(), allowed.end(), [&](const char* a) { return key == a; }) ==
            allowed.end())
            throw AnimationError(where + ": unknown member '" + key + "'");
    }
}

// The member is required and 0 is allowed. For the optional clip length, FromJson tests for its
// presence before calling this.
float ReadTime(const json& object, const char* member, const std::string& where) {
    if (!object.contains(member)) throw AnimationError(where + ": missing '" + member + "'");
    const json& t = object.at(member);
    if (!FiniteNumber(t) || t.get<double>() < 0)
        throw AnimationError(where + ": '" + member + "' must be a number of seconds not below 0");
    return t.get<float>();
}

// Comparing JSON with a text is false for other types, so a number or null ends in the same error
// as an unknown word.
Interpolation ReadInterpolation(const json& j, const std::string& where) {
    if (j == "linear") return Interpolation::Linear;
    if (j == "smooth") return Interpolation::Smooth;
    if (j == "step") return Interpolation::Step;
    throw AnimationError(where + ": interpolation must be \"linear\", \"smooth\" or \"step\"");
}

// An empty path stands for the clip's root. Otherwise the parts between slashes must not be empty:
// "Body/Arm" passes, while "/Body", "Body/" and "Body//Arm" are refused. For "Body/" the second
// round starts at the end of the text and finds an empty part.
bool ValidPath(const std::string& path) {
    if (path.empty()) return true;
    size_t start = 0;
    for (;;) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty()) return false;
        if (slash == std::string::npos) return true;
        start = slash + 1;
    }
}

CurveTarget ReadTarget(const json& curve, const std::string& where) {
    CurveTarget target;
    if (curve.contains("path")) {
        if (!curve.at("path").is_string()) throw AnimationError(where + ": 'path' must be a text");
        target.path = curve.at("path").get<std::string>();
        if (!ValidPath(target.path)) throw AnimationError(where + ": bad path '" + target.path + "'");
    }
    if (!curve.contains("property") || !curve.at("property").is_string())
        throw AnimationError(where + ": missing 'property'");
    std::string p = curve.at("property").get<std::string>();
    using P = CurveTarget::Property;
    // The fixed names are tried first. Anything else must be Component.field with exactly one dot
    // and text on both sides: "CanvasGroup.alpha" passes, ".alpha", "CanvasGroup." and "A.b.c" do
    // not. Whether the component exists is not known here; AnimationBinding::Resolve finds out on
    // the live object.
    if (p == "localPosition")
        target.property = P::LocalPosition;
    else if (p == "localRotation")
        target.property = P::LocalRotation;
    else if (p == "localScale")
        target.property = P::LocalScale;
    else if (p == "active")
        target.property = P::Active;
    else if (p == "opacity")
        target.property = P::Opacity;
    else if (size_t dot = p.find('.'); dot != std::string::npos && dot > 0 && dot + 1 < p.size() &&
                                       p.find('.', dot + 1) == std::string::npos) {
        target.property = P::Field;
        target.component = p.substr(0, dot);
        target.field = p.substr(dot + 1);
    } else {
        throw AnimationError(
            where + ": unknown property '" + p +
            "' (localPosition, localRotation, localScale, active, opacity or Component.field)");
    }
    return target;
}

// The kind for properties whose type is known in advance; the default case serves opacity.
// ReadCurve does not ask for a Field target, whose kind comes from its first key.
ValueKind FixedKind(CurveTarget::Property property) {
    using P = CurveTarget::Property;
    switch (property) {
        case P::LocalPosition:
        case P::LocalRotation:
        case P::LocalScale:
            return ValueKind::Vec3;
        case P::Active:
            return ValueKind::Bool;
        default:
            return ValueKind::Float;
    }
}

// Interpolation is inherited inwards: a key's own setting wins over the curve's, and the curve's
// over the clip's, which arrives as `fallback`.
AnimationCurve ReadCurve(const json& c, Interpolation fallback, const std::string& where) {
    CheckMembers(c, {"path", "property", "interpolation", "keys"}, where);
    AnimationCurve curve;
    curve.target = ReadTarget(c, where);
    Interpolation interpolation =
        c.contains("interpolation") ? ReadInterpolation(c.at("interpolation"), where) : fallback;
    // Evaluate reads the first and last key without a check, so an empty list must not get past
    // this point.
    if (!c.contains("keys") || !c.at("keys").is_array() || c.at("keys").empty())
        throw AnimationError(where + ": 'keys' must be a list of at least one key");
    const json& keys = c.at("keys");
    for (size_t i = 0; i < keys.size(); ++i) {
        std::string kw = where + ", key " + std::to_string(i);
        CheckMembers(keys[i], {"time", "value", "interpolation"}, kw);
        if (!keys[i].contains("value")) throw AnimationError(kw + ": missing 'value'");
        const json& value = keys[i].at("value");
        // The first key fixes the kind for the whole curve and later keys must fit it. A field
        // curve that starts with 1 refuses a later [1, 2]; one that starts with true accepts a
        // later 0 as false.
        if (i == 0)
            curve.kind = curve.target.property == CurveTarget::Property::Field
                             ? KindOfJson(value)
                             : FixedKind(curve.target.property);
        Keyframe k;
        k.time = ReadTime(keys[i], "time", kw);
        // Evaluate searches the keys by time and relies on this order. Equal times are allowed and
        // make the value jump.
        if (!curve.keys.empty() && k.time < curve.keys.back().time)
            throw AnimationError(kw + ": keys must be in time order");
        try {
            k.value = ValueFromJson(curve.kind, value);
        } catch (const AnimationError& e) {
            // Thrown again with the key's place in front, which ValueFromJson does not know.
            throw AnimationError(kw + ": " + e.what());
        }
        k.interpolation = keys[i].contains("interpolation")
                              ? ReadInterpolation(keys[i].at("interpolation"), kw)
                              : interpolation;
        // Overrides whatever the data asked for: a flag holds until the next key's time. With
        // another mode Blend would switch it halfway between the keys.
        if (curve.kind == ValueKind::Bool) k.interpolation = Interpolation::Step;
        curve.keys.push_back(k);
    }
    return curve;
}

}  // namespace

// For the other kinds all four slots are mixed, including those the kind does not use; ValueToJson
// picks out the ones that count.
AnimValue Blend(ValueKind kind, const AnimValue& a, const AnimValue& b, float t) {
    if (kind == ValueKind::Bool) return t < 0.5f ? a : b;  // flags switch halfway
    AnimValue out;
    for (int i = 0; i < 4; ++i) out.v[i] = LerpF(a.v[i], b.v[i], t);
    return out;
}

// Judges by shape alone and leaves the contents to ValueFromJson. Three numbers are a Vec3 and
// four are a colour, so a colour field must be keyed with a text or with all four parts, alpha
// included.
ValueKind KindOfJson(const json& value) {
    if (value.is_boolean()) return ValueKind::Bool;
    if (value.is_number()) return ValueKind::Float;
    if (value.is_string()) return ValueKind::Color;
    if (value.is_array() && value.size() == 2) return ValueKind::Vec2;
    if (value.is_array() && value.size() == 3) return ValueKind::Vec3;
    if (value.is_array() && value.size() == 4) return ValueKind::Color;
    throw AnimationError("a value must be a number, true or false, [x, y], [x, y, z] or a colour");
}

// A break means refusal: whatever does not return inside the switch reaches the throw at the end,
// so a single message serves all the kinds.
AnimValue ValueFromJson(ValueKind kind, const json& value) {
    AnimValue out;
    switch (kind) {
        case ValueKind::Float:
            if (!FiniteNumber(value)) break;
            return AnimValue::Of(value.get<float>());
        case ValueKind::Bool:
            if (value.is_boolean()) return AnimValue::Of(value.get<bool>());
            // Numbers pass as flags too: 0 is false, anything else true.
            if (FiniteNumber(value)) return AnimValue::Of(value.get<double>() != 0);
            break;
        case ValueKind::Color:
            if (value.is_string() || (value.is_array() && value.size() == 4)) {
                try {
                    return AnimValue::Of(ParseColor(value));
                } catch (const std::exception&) {
                    // The colour parser's own exception is dropped so that callers get an
                    // AnimationError, the type ReadCurve catches to add the key's place.
                    break;
                }
            }
            break;
        case ValueKind::Vec2:
        case ValueKind::Vec3: {
            size_t n = static_cast<size_t>(Components(kind));
            if (!value.is_array() || value.size() != n) break;
            bool ok = true;
            for (size_t i = 0; i < n; ++i) {
                if (!FiniteNumber(value[i]))
                    ok = false;
                else
                    out.v[i] = value[i].get<float>();
            }
            if (ok) return out;
            break;
        }
    }
    throw AnimationError(std::string("expected ") + KindName(kind) + ", got " + value.dump());
}

// The way back from ValueFromJson, used when a binding writes a field. A colour leaves as four
// numbers even if the clip gave it as a text.
json ValueToJson(ValueKind kind, const AnimValue& value) {
    switch (kind) {
        case ValueKind::Float:
            return value.v[0];
        case ValueKind::Bool:
            return value.AsBool();
        case ValueKind::Vec2:
            return json::array({value.v[0], value.v[1]});
        case ValueKind::Vec3:
            return json::array({value.v[0], value.v[1], value.v[2]});
        case ValueKind::Color:
            return json::array({value.v[0], value.v[1], value.v[2], value.v[3]});
    }
    return nullptr;
}

// Identifies a target within its clip, so FromJson can spot two curves for the same property. The
// active flag of "Arm" gives "Arm", a line break and "Arm:active".
std::string CurveTarget::Key() const {
    return path + "\n" + Label();
}

// The readable form for messages: "Arm:active" for a child, plain "active" for the root.
std::string CurveTarget::Label() const {
    std::string prefix = path.empty() ? "" : path + ":";
    switch (property) {
        case Property::LocalPosition:
            return prefix + "localPosition";
        case Property::LocalRotation:
            return prefix + "localRotation";
        case Property::LocalScale:
            return prefix + "localScale";
        case Property::Active:
            return prefix + "active";
        case Property::Opacity:
            return prefix + "opacity";
        case Property::Field:
            return prefix + component + "." + field;
    }
    return prefix;
}

AnimValue AnimationCurve::Evaluate(float t) const {
    // Outside the keys the end values hold, which also settles a curve with a single key. Past
    // these two tests t lies strictly between the first and last time, so the search below finds
    // neither the beginning nor the end of the list.
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // The segment [i, i + 1] holding t; of keys at the same time the later one wins.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
    // b is the first key later than t and a the one before it, so a.time <= t < b.time and the
    // division below cannot be by zero. With keys at 0, 1, 1 and 2 seconds, t = 1 gives the third
    // and fourth key.
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    // The mode belongs to the key that starts the segment, so the last key's mode has no effect.
    if (a.interpolation == Interpolation::Step) return a.value;
    // The share of the segment already passed: with 10 at 1 second and 20 at 3 seconds, t = 1.5
    // gives u = 0.25 and a linear value of 12.5. Smooth reshapes u and leaves the blend as it is.
    float u = (t - a.time) / (b.time - a.time);
    if (a.interpolation == Interpolation::Smooth) u = SmoothStep01(u);
    return Blend(kind, a.value, b.value, u);
}

// Returns a fully checked clip or throws an AnimationError that names the place of the fault.
// Curves and events are read before the length, because the length is checked against, or derived
// from, the latest time among them.
AnimationClip AnimationClip::FromJson(const json& data, const std::string& name) {
    std::string where = "animation clip '" + name + "'";
    // "description" is accepted for people reading the data; nothing here uses it.
    CheckMembers(data, {"description", "length", "loop", "interpolation", "curves", "events"}, where);
    AnimationClip clip;
    clip.name = name;
    if (data.contains("loop")) {
        if (!data.at("loop").is_boolean()) throw AnimationError(where + ": 'loop' must be true or false");
        clip.loop = data.at("loop").get<bool>();
    }
    Interpolation fallback = data.contains("interpolation")
                                 ? ReadInterpolation(data.at("interpolation"), where)
                                 : Interpolation::Linear;

    // The latest key or event time: the clip's length when the data gives none, and the least
    // length it may give otherwise.
    float latest = 0;
    std::set<std::string> targets;
    if (data.contains("curves")) {
        if (!data.at("curves").is_array()) throw AnimationError(where + ": 'curves' must be a list");
        const json& curves = data.at("curves");
        for (size_t i = 0; i < curves.size(); ++i) {
            std::string cw = where + ", curve " + std::to_string(i);
            AnimationCurve curve = ReadCurve(curves[i], fallback, cw);
            // insert reports false for a key already in the set. Two curves on one property would
            // both write it, so the second is refused.
            if (!targets.insert(curve.target.Key()).second)
                throw AnimationError(cw + ": a second curve for " + curve.target.Label());
            // ReadCurve has checked the time order, so the last key is the latest.
            latest = std::max(latest, curve.keys.back().time);
            clip.curves.push_back(std::move(curve));
        }
    }
    if (data.contains("events")) {
        if (!data.at("events").is_array()) throw AnimationError(where + ": 'events' must be a list");
        const json& events = data.at("events");
        for (size_t i = 0; i < events.size(); ++i) {
            std::string ew = where + ", event " + std::to_string(i);
            CheckMembers(events[i], {"time", "function", "argument"}, ew);
            AnimationEvent e;
            e.time = ReadTime(events[i], "time", ew);
            if (!events[i].contains("function") || !events[i].at("function").is_string() ||
                events[i].at("function").get<std::string>().empty())
                throw AnimationError(ew + ": missing 'function'");
            e.function = events[i].at("function").get<std::string>();
            // Optional, and kept as whatever JSON it is.
            if (events[i].contains("argument")) e.argument = events[i].at("argument");
            e.clip = name;
            latest = std::max(latest, e.time);
            clip.events.push_back(std::move(e));
        }
        // Events may be listed in any order in the data. The stable sort keeps those with the same
        // time in the order they were listed.
        std::stable_sort(clip.events.begin(), clip.events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    clip.length = latest;
    if (data.contains("length")) {
        clip.length = ReadTime(data, "length", where);
        // With keys up to 1.5 seconds and an event at 2, a missing length becomes 2, a given 1.8
        // is refused, and a given 3 leaves the curves holding their last values for the final
        // second.
        if (clip.length < latest)
            throw AnimationError(where + ": a key or event lies past the clip's length " +
                                 data.at("length").dump());
    }
    // Checked once the length is settled, since a clip whose keys all lie at 0 gets a derived
    // length of 0. Without looping that is allowed and amounts to a fixed pose.
    if (clip.loop && clip.length <= 0)
        throw AnimationError(where + ": a looping clip needs a length above 0");
    return clip;
}

}  // namespace engine
