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
class SimpleAudioManager;
class PlayerData;
class Hephaestus;
class HTTPClient;
class AdsAgent;
class MainGUI;
class PopupGUI;

// The references to the services, in the hub's order. Each is wired in the scene "Globals";
// `mainGUI` and `popupGUI` are written by the interface hosts of each scene when they start.
// A service is registered in Global.cpp (scene files, console) once its class exists.
class Global : public engine::Behaviour {
public:
    engine::Ref<::Settings> Settings;
    engine::Ref<::Variables> Variables;
    engine::Ref<DataManager> Dictionary;
    engine::Ref<DataManager> Metrics;
    engine::Ref<LocalizationManager> L10n;
    engine::Ref<::EventsServer> EventsServer;
    engine::Ref<::SceneLoader> SceneLoader;
    engine::Ref<::SimpleAudioManager> SimpleAudioManager;
    engine::Ref<::PlayerData> PlayerData;
    engine::Ref<::Hephaestus> Hephaestus;
    engine::Ref<::HTTPClient> HTTPClient;
    engine::Ref<::AdsAgent> AdsAgent;
    engine::Ref<MainGUI> mainGUI;
    engine::Ref<PopupGUI> popupGUI;

    void Awake() override;
    // The service held in the registered field of that name (for the automation console); null
    // when there is none or the field is empty.
    engine::Component* ServiceByName(const std::string& field) const;
};

// The static holder of the hub: code everywhere writes G::O->Settings, G::O->SceneLoader...
struct G {
    static Global* O;
};
