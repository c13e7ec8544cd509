// The service hub: every component reaches the singleton services through G::O.
#pragma once

#include <string>

#include "foundation/Settings.h"
#include "foundation/Variables.h"
#include "platform/object.h"

class DataManager;
class LocalizationManager;
class EventsServer;
class SceneLoader;
class Hephaestus;

class Global : public engine::Behaviour {
public:
    engine::Ref<::Settings> Settings;
    engine::Ref<::Variables> Variables;
    engine::Ref<DataManager> Dictionary;
    engine::Ref<DataManager> Metrics;
    engine::Ref<LocalizationManager> L10n;
    engine::Ref<::EventsServer> EventsServer;
    engine::Ref<::SceneLoader> SceneLoader;
    engine::Ref<::Hephaestus> Hephaestus;

    void Awake() override;
    // The service held in the field of that name (for the automation console); null when none.
    engine::Component* ServiceByName(const std::string& field) const;
};

// The static holder of the hub: code everywhere writes G::O->Settings, G::O->SceneLoader...
struct G {
    static Global* O;
};
