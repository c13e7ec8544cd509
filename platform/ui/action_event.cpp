// Bound calls of interface events.
#include "platform/ui/action_event.h"

#include "platform/log.h"

namespace engine {

// Carries out event calls bound in files and converts lists of them to and from JSON. An event
// hands over one call at a time; its target is resolved first, then the object is switched
// directly or the method and arguments go to CallOperation. Standard exceptions end in the log
// here, so the caller's loop goes on to the next call. Reading and writing share one layout of
// target, component, method and args.
void InvokePersistentCall(const PersistentCall& call) {
    std::string what = call.component + "." + call.method;
    GameObject* target = call.target.Get();
    if (!target) {
        Log::Error("event call " + what + ": the target object is gone");
        return;
    }
    try {
        if (call.component == "GameObject") {
            // The arguments are checked by hand because this branch bypasses CallOperation.
            if (call.method != "SetActive" || call.args.size() != 1 || !call.args[0].is_boolean())
                throw ReflectionError("GameObject supports only SetActive(true|false)");
            target->SetActive(call.args[0].get<bool>());
            return;
        }
        Component* c = target->GetComponentByName(call.component);
        if (!c) throw ReflectionError("object '" + target->Path() + "' has no " + call.component);
        CallOperation(c, call.method, call.args);
    } catch (const std::exception& e) {
        Log::Error("event call " + what + " on '" + target->Path() + "' failed: " + e.what());
    }
}

json PersistentCallsToJson(const std::vector<PersistentCall>& calls) {
    json out = json::array();
    for (auto& c : calls)
        out.push_back({{"target", Codec<Ref<GameObject>>::To(c.target)},
                       {"component", c.component},
                       {"method", c.method},
                       {"args", c.args}});
    return out;
}

void PersistentCallsFromJson(std::vector<PersistentCall>& calls, const json& j) {
    if (j.is_null()) {
        calls.clear();
        return;
    }
    if (!j.is_array()) throw ReflectionError("an event must be a list of calls");
    // The shape of the whole list is checked before `calls` is touched, so a malformed entry
    // throws with the old calls intact. Positions count from 0: the third entry is reported as
    // "event call 2".
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        std::string where = "event call " + std::to_string(i);
        if (!e.is_object()) throw ReflectionError(where + ": expected an object");
        for (const char* key : {"component", "method"})
            if (!e.contains(key) || !e.at(key).is_string() || e.at(key).get<std::string>().empty())
                throw ReflectionError(where + ": needs a non-empty \"" + key + "\"");
        if (!e.contains("target")) throw ReflectionError(where + ": needs a \"target\"");
        if (e.contains("args") && !e.at("args").is_array())
            throw ReflectionError(where + ": \"args\" must be a list");
    }
    // Sized once before the targets are read: a reference resolved later writes into its slot.
    calls.clear();
    calls.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) {
        const json& e = j[i];
        PersistentCall& c = calls[i];
        c.component = e.at("component").get<std::string>();
        c.method = e.at("method").get<std::string>();
        // The slots are fresh after clear and resize, so an entry without "args" ends up with an
        // empty list.
        if (e.contains("args"))
            for (auto& a : e.at("args")) c.args.push_back(a);
        Codec<Ref<GameObject>>::From(c.target, e.at("target"));
    }
}

}  // namespace engine
