/*
 * Publishes the service hub and gives access to its services by name. Awake sets G::O, which is
 * null until then, and afterwards prepares the money icon and the localization lookup. The fields
 * are named in two lists that must agree: kServices, which ServiceByName searches, and the
 * component registration at the end.
 */
#include "foundation/Global.h"

#include <utility>

#include "career/PlayerData.h"
#include "data/DataManager.h"
#include "data/LocalizationManager.h"
#include "foundation/EventsServer.h"
#include "foundation/SceneLoader.h"
#include "inspection/Hephaestus.h"
#include "platform/reflection.h"
#include "services/AdsAgent.h"
#include "services/HTTPClient.h"
#include "services/SimpleAudioManager.h"
#include "ui/MainGUI.h"
#include "ui/MoneyIcon.h"
#include "ui/PopupGUI.h"

Global* G::O = nullptr;

namespace {

// The fields have different Ref types; taking the member as a template argument gives each one a
// function of the same signature, so that they fit in one table. Converting the result to
// Component* needs the full class of every service, hence the includes above.
template <auto Member>
engine::Component* ServiceIn(const Global& hub) {
    return (hub.*Member).Get();
}

// The services the console reaches as G.O.<field>, in the hub's order.
const std::pair<const char*, engine::Component* (*)(const Global&)> kServices[] = {
    {"Settings", &ServiceIn<&Global::Settings>},
    {"Variables", &ServiceIn<&Global::Variables>},
    {"Dictionary", &ServiceIn<&Global::Dictionary>},
    {"Metrics", &ServiceIn<&Global::Metrics>},
    {"L10n", &ServiceIn<&Global::L10n>},
    {"EventsServer", &ServiceIn<&Global::EventsServer>},
    {"SceneLoader", &ServiceIn<&Global::SceneLoader>},
    {"SimpleAudioManager", &ServiceIn<&Global::SimpleAudioManager>},
    {"PlayerData", &ServiceIn<&Global::PlayerData>},
    {"Hephaestus", &ServiceIn<&Global::Hephaestus>},
    {"HTTPClient", &ServiceIn<&Global::HTTPClient>},
    {"AdsAgent", &ServiceIn<&Global::AdsAgent>},
    {"mainGUI", &ServiceIn<&Global::mainGUI>},
    {"popupGUI", &ServiceIn<&Global::popupGUI>},
};

}  // namespace

// The hub stores itself at creation; a later hub would replace an earlier one.
void Global::Awake() {
    G::O = this;
    // The hub wakes first of all: the coin becomes the sprite sheet's first sprite, the one
    // money texts name by number (`<sprite=0>`).
    ui::EnsureMoneyIconSmall();
    // The lookup captures nothing and reads G::O and L10n at each call, so it follows a later hub
    // or a rewired field and gives null while there is no hub.
    LocalizationManager::SetHubLookup([] { return G::O ? G::O->L10n.Get() : nullptr; });
}

// Compares the whole name, case included: "mainGUI" is found, "MainGUI" is not. An unknown name
// and an empty field both give null, so the caller can't tell them apart.
engine::Component* Global::ServiceByName(const std::string& field) const {
    for (auto& [name, get] : kServices)
        if (field == name) return get(*this);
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
        .Field("SimpleAudioManager", &Global::SimpleAudioManager)
        .Field("PlayerData", &Global::PlayerData)
        .Field("Hephaestus", &Global::Hephaestus)
        .Field("HTTPClient", &Global::HTTPClient)
        .Field("AdsAgent", &Global::AdsAgent)
        .Field("mainGUI", &Global::mainGUI)
        .Field("popupGUI", &Global::popupGUI);
}
