#include "foundation/Global.h"

#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/EventsServer.h"
#include "foundation/SceneLoader.h"
#include "inspection/Hephaestus.h"
#include "platform/reflection.h"

Global* G::O = nullptr;

// The hub stores itself at creation; a later hub would replace an earlier one.
void Global::Awake() {
    G::O = this;
    LocalizationManager::SetHubLookup([] { return G::O ? G::O->L10n.Get() : nullptr; });
}

engine::Component* Global::ServiceByName(const std::string& field) const {
    if (field == "Settings") return Settings.Get();
    if (field == "Variables") return Variables.Get();
    if (field == "Dictionary") return Dictionary.Get();
    if (field == "Metrics") return Metrics.Get();
    if (field == "L10n") return L10n.Get();
    if (field == "EventsServer") return EventsServer.Get();
    if (field == "SceneLoader") return SceneLoader.Get();
    if (field == "Hephaestus") return Hephaestus.Get();
    return nullptr;
}

RW_COMPONENT(Global) {
    r.Field("Settings", &Global::Settings)
        .Field("Variables", &Global::Variables)
        .Field("Dictionary", &Global::Dictionary)
        .Field("Metrics", &Global::Metrics)
        .Field("L10n", &Global::L10n)
        .Field("EventsServer", &Global::EventsServer)
        .Field("SceneLoader", &Global::SceneLoader)
        .Field("Hephaestus", &Global::Hephaestus);
}
