/*
 * Turns a textual target into a component or a static field, then reads, writes or calls it
 * through the reflection layer. Get, Set and Call all go through Resolve first, so malformed or
 * unknown targets fail the same way in each. Reflection errors are rethrown as ConsoleError,
 * leaving the console's handlers one kind of error to deal with.
 */
#include "app/console_targets.h"

#include "foundation/Global.h"
#include "platform/console.h"
#include "platform/reflection.h"

using engine::ConsoleError;
using engine::json;

namespace {

// When Resolve returns, exactly one of the two pointers is set. Both are borrowed and are used at
// once, never kept across frames.
struct Resolved {
    engine::Component* component = nullptr;
    const engine::FieldInfo* staticField = nullptr;
    std::string member;  // field or operation name
};

Resolved Resolve(const std::string& target) {
    Resolved r;
    // Splitting from the right lets object names contain dots: Root/A.b.Comp.field gives the
    // member field, then the component Comp, then the path Root/A.b.
    size_t dot = target.rfind('.');
    if (dot == std::string::npos || dot + 1 == target.size())
        throw ConsoleError("target must end in .field or .Operation: '" + target + "'");
    r.member = target.substr(dot + 1);
    std::string owner = target.substr(0, dot);
    if (owner.rfind("static:", 0) == 0) {
        r.staticField = engine::Registry::Instance().FindStatic(owner.substr(7), r.member);
        if (!r.staticField) throw ConsoleError("no static field " + owner.substr(7) + "." + r.member);
        return r;
    }
    // The member is already cut off here, so G.O.Name.field arrives as G.O.Name and leaves Name as
    // the service.
    if (owner.rfind("G.O.", 0) == 0) {
        if (!G::O) throw ConsoleError("the hub does not exist yet");
        std::string service = owner.substr(4);
        r.component = G::O->ServiceByName(service);
        if (!r.component) throw ConsoleError("no service G.O." + service);
        return r;
    }
    size_t cdot = owner.rfind('.');
    if (cdot == std::string::npos) throw ConsoleError("target needs OBJECT-PATH.Component.member: '" + target + "'");
    std::string path = owner.substr(0, cdot), type = owner.substr(cdot + 1);
    // Inactive objects are found as well, so a target can be inspected or changed while it is
    // switched off.
    engine::GameObject* o = engine::World::Current().FindIncludingInactive(path);
    if (!o) throw ConsoleError("no object '" + path + "'");
    r.component = o->GetComponentByName(type);
    if (!r.component) throw ConsoleError("object '" + path + "' has no component " + type);
    return r;
}

}  // namespace

json ConsoleTargets::Get(const std::string& target) {
    Resolved r = Resolve(target);
    try {
        // A static field belongs to no instance, hence the null object.
        if (r.staticField) return r.staticField->get(nullptr);
        return engine::GetField(r.component, r.member);
    } catch (const engine::ReflectionError& e) {
        throw ConsoleError(e.what());
    }
}

void ConsoleTargets::Set(const std::string& target, const json& value) {
    Resolved r = Resolve(target);
    try {
        if (r.staticField)
            r.staticField->set(nullptr, value);
        else
            engine::SetField(r.component, r.member, value);
    } catch (const engine::ReflectionError& e) {
        throw ConsoleError(e.what());
    }
}

json ConsoleTargets::Call(const std::string& target, const std::vector<json>& args) {
    Resolved r = Resolve(target);
    // Resolve accepts static: targets for all three operations, but here there would be no
    // component to call.
    if (r.staticField) throw ConsoleError("a static field cannot be called");
    try {
        return engine::CallOperation(r.component, r.member, args);
    } catch (const engine::ReflectionError& e) {
        throw ConsoleError(e.what());
    }
}
