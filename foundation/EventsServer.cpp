/*
 * Writes the trace of raised events and registers the server and its event hosts with the engine's
 * reflection. The header's Invoke calls Trace before any listener runs, and only while debugTrace
 * is set. Trace may drop the event on this device; otherwise it logs what TraceText builds.
 */
#include "foundation/EventsServer.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/reflection.h"

std::string EventsServer::TraceText(const std::string& typeName, const GameEvent& event) {
    std::string text = "EVENT: " + typeName + "\n";
    // A PlayerEvent of level 3 adds "name: NewLevel   level: 3   "; an event without fields leaves
    // the first line alone.
    for (auto& [name, value] : event.Fields()) text += name + ": " + value + "   ";
    return text;
}

void EventsServer::Trace(const std::string& typeName, const GameEvent& event) const {
    // Other event types are logged on every device, so the identifier is read only for these two.
    if (typeName == "WaypointEvent" || typeName == "RouteEvent") {
        std::string id = engine::Device::UniqueIdentifier();
        auto has = [&id](const std::vector<std::string>& list) {
            return std::find(list.begin(), list.end(), id) != list.end();
        };
        if (has(quietTraceDevices)) return;
        if (typeName == "WaypointEvent" && has(quietWaypointDevices)) return;
    }
    engine::Log::Write(TraceText(typeName, event));
}

RW_COMPONENT(EventsServer) {
    r.Field("debugTrace", &EventsServer::debugTrace)
        .Field("quietTraceDevices", &EventsServer::quietTraceDevices)
        .Field("quietWaypointDevices", &EventsServer::quietWaypointDevices)
        .Operation("InvokeTestEvent", 1,
                   [](EventsServer& s, const std::vector<engine::json>& args) -> engine::json {
                       TestEvent e;
                       // A string is taken without its JSON quotes, any other value as its JSON
                       // text (5 gives "5"); with no argument, at() throws.
                       e.phase = args.at(0).is_string() ? args.at(0).get<std::string>() : args.at(0).dump();
                       s.Invoke(e);
                       return nullptr;
                   });
}
RW_COMPONENT(PlayerEventHost) {
    r.Field("invoker", &PlayerEventHost::invoker);
}
RW_COMPONENT(TestEventHost) {
    r.Field("invoker", &TestEventHost::invoker);
}
