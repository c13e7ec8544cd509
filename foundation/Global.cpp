#include "foundation/Global.h"

#include "foundation/EventsServer.h"
#include "foundation/SceneLoader.h"
#include "platform/reflection.h"

Global* G::O = nullptr;

// The hub stores itself at creation; a later hub would replace an earlier one.
void Global::Awake() { G::O = this; }

engine::Component* Global::ServiceByName(const std::string& field) const {
    if (field == "Settings") return Settings.Get();
    if (field == "Variables") return Variables.Get();
    if (field == "EventsServer") return EventsServer.Get();
    if (field == "SceneLoader") return SceneLoader.Get();
    return nullptr;
}

RW_COMPONENT(Global) {
    r.Field("Settings", &Global::Settings)
        .Field("Variables", &Global::Variables)
        .Field("EventsServer", &Global::EventsServer)
        .Field("SceneLoader", &Global::SceneLoader);
}
