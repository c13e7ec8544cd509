// Typed publish and subscribe: one event host per event type, on the server's object.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "foundation/GameEvents.h"
#include "platform/object.h"

class EventsServerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Holds the listeners of one event type and names the component that raises it.
template <class T>
class EventHost : public engine::Behaviour {
public:
    using Listener = std::function<void(const T&)>;
    std::vector<std::pair<int, Listener>> listeners;
    engine::Ref<engine::GameObject> invoker;

    void Awake() override {
        if (!invoker)
            throw EventsServerException(std::string("Invoker is not defined for event '") + T::TypeName +
                                        "'");
    }
};

class PlayerEventHost : public EventHost<PlayerEvent> {};
class TestEventHost : public EventHost<TestEvent> {};

template <class T>
struct HostOf;
template <>
struct HostOf<PlayerEvent> {
    using type = PlayerEventHost;
};
template <>
struct HostOf<TestEvent> {
    using type = TestEventHost;
};

class EventsServer : public engine::Behaviour {
public:
    bool debugTrace = false;
    // Device identifiers on which the trace of "WaypointEvent" and "RouteEvent" is skipped, and
    // those on which only "WaypointEvent" is skipped (developer settings).
    std::vector<std::string> quietTraceDevices;
    std::vector<std::string> quietWaypointDevices;

    // Appends a listener; the result removes it again.
    template <class T>
    int AddListener(typename EventHost<T>::Listener callback) {
        auto& host = Host<T>();
        host.listeners.emplace_back(++nextListenerId_, std::move(callback));
        return nextListenerId_;
    }
    // Removes a listener; an id that is not registered is ignored.
    template <class T>
    void RemoveListener(int id) {
        auto& l = Host<T>().listeners;
        std::erase_if(l, [id](auto& p) { return p.first == id; });
    }
    template <class T>
    void Invoke(const T& event) {
        auto& host = Host<T>();
        if (debugTrace) Trace(T::TypeName, event);
        // Listeners may add or remove listeners: a listener removed before its turn is not called,
        // one added meanwhile hears the next event.
        auto listeners = host.listeners;
        for (auto& [id, fn] : listeners) {
            bool registered = false;
            for (auto& entry : host.listeners) registered = registered || entry.first == id;
            if (registered) fn(event);
        }
    }

    // "EVENT: " + type + a line break, then "name: value   " per public field.
    static std::string TraceText(const std::string& typeName, const GameEvent& event);

private:
    template <class T>
    EventHost<T>& Host() {
        auto* host = GetComponent<typename HostOf<T>::type>();
        if (!host)
            throw EventsServerException(std::string("Event host of ") + T::TypeName + " is not detected");
        return *host;
    }
    void Trace(const std::string& typeName, const GameEvent& event) const;
    int nextListenerId_ = 0;
};
