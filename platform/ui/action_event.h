// An event that buttons and other controls raise: listeners added in code, and calls bound in
// scene and template files ("persistent calls") that run a registered operation of a
// component on a named object. In a file an event is a list of calls:
//   "onClick": [{"target": {"ref": "Window/Host"}, "component": "PopupGUI",
//                "method": "ShowStorePopup", "args": []}]
// The component "GameObject" with the method "SetActive" switches the target object itself.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/json.h"
#include "platform/object.h"
#include "platform/reflection.h"

namespace engine {

struct PersistentCall {
    Ref<GameObject> target;
    std::string component;
    std::string method;
    std::vector<json> args;
};

// Runs one bound call; a call whose target, component or operation is missing, or that
// fails, is logged as an error and skipped (the other calls still run).
void InvokePersistentCall(const PersistentCall& call);

template <class... Args>
class ActionEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener.
    int AddListener(Listener listener) {
        listeners_.emplace(nextId_, std::move(listener));
        return nextId_++;
    }
    void RemoveListener(int id) { listeners_.erase(id); }
    // Removes the listeners added in code; calls bound in files stay.
    void RemoveAllListeners() { listeners_.clear(); }
    int ListenerCount() const { return static_cast<int>(listeners_.size()); }

    // Bound calls first, then code listeners in the order they were added. A listener may add
    // or remove listeners; the change applies from the next Invoke.
    void Invoke(Args... args) const {
        auto calls = persistentCalls;
        for (auto& c : calls) InvokePersistentCall(c);
        auto copy = listeners_;
        for (auto& [id, fn] : copy) fn(args...);
    }

    std::vector<PersistentCall> persistentCalls;

private:
    std::map<int, Listener> listeners_;
    int nextId_ = 1;
};

json PersistentCallsToJson(const std::vector<PersistentCall>& calls);
// Throws ReflectionError for a malformed list; references resolve as other references do.
void PersistentCallsFromJson(std::vector<PersistentCall>& calls, const json& j);

template <class... A>
struct Codec<ActionEvent<A...>, void> {
    static json To(const ActionEvent<A...>& e) { return PersistentCallsToJson(e.persistentCalls); }
    static void From(ActionEvent<A...>& e, const json& j) { PersistentCallsFromJson(e.persistentCalls, j); }
};

}  // namespace engine
