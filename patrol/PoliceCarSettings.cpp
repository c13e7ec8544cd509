// Drawing the garage module.
#include "patrol/PoliceCarSettings.h"

#include "career/PlayerData.h"
#include "data/DictTypes.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "data/MetricsTypes.h"
#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {
// An unset reference is skipped, so a scene may leave out parts of the module.
void GarageShow(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
// Works on its own copy of the text and fills only the first "@@1"; the 3 is the marker's length.
// Text without the marker comes back unchanged.
std::string GarageReplace(std::string text, const std::string& value) {
    if (auto at = text.find("@@1"); at != std::string::npos) text.replace(at, 3, value);
    return text;
}
// Element `level` - 1 of an upgrade list; null for level 0 or beyond the list.
template <class Row>
const Row* GarageUpgrade(const DataManager::Rows<Row>& list, int level) {
    // Levels count from 1, so level 2 of three rows gives list[1]. The test for zero and below
    // must come before the index is cast, as -1 would become a huge size_t. The list keeps
    // ownership of the row.
    if (level <= 0 || level > static_cast<int>(list.size())) return nullptr;
    return list[static_cast<size_t>(level - 1)].get();
}
}  // namespace

// Starts from the car's dictionary values and applies the upgrades its levels point to. The
// profile, dictionary and metrics must already be loaded, since they are used here unchecked.
PoliceCarSettings::CarValues PoliceCarSettings::ValuesOf(int carID) {
    const PlayerData& profile = *G::O->PlayerData;
    auto car = G::O->Dictionary->GetRowData<DictTypes::police_cars>(carID);
    // A car without a progress row keeps level 0 throughout; GarageUpgrade then gives null and the
    // starting values stand.
    int speedLevel = 0, overtakeLevel = 0, radarLevel = 0, cameraLevel = 0;
    for (auto& row : G::O->Metrics->GetTableData<MetricsTypes::police_cars>())
        if (row->car_dict_id == carID) {
            speedLevel = row->speed_level;
            overtakeLevel = row->overtake_level;
            radarLevel = row->radar_level;
            cameraLevel = row->camera_level;
        }
    // This must follow the loop, because it replaces the camera and radar levels found there.
    // Speed and overtake levels still come from the progress row.
    if (carID == kSpecialCar && G::O->Variables) {
        cameraLevel = G::O->Variables->premiumCameraLevel;
        radarLevel = G::O->Variables->premiumRadarLevel;
    }
    CarValues values;
    values.speed = car->max_speed;
    if (auto* up = GarageUpgrade(profile.carSpeedDictionary, speedLevel)) values.speed += up->speed;
    values.overtake = car->overtake;
    // This upgrade is subtracted, unlike the other three: a base of 10 with an upgrade of 3 shows
    // 7.
    if (auto* up = GarageUpgrade(profile.carOvertakeDictionary, overtakeLevel))
        values.overtake -= up->overtake;
    // Radar and camera start from the 1 set in CarValues, so an upgrade of 4 shows 5.
    if (auto* up = GarageUpgrade(profile.carRadarDictionary, radarLevel)) values.radar += up->car_per_min;
    if (auto* up = GarageUpgrade(profile.carCameraDictionary, cameraLevel)) values.camera += up->car_per_min;
    return values;
}

// Opens the module on the car in use; without a profile nothing is drawn.
void PoliceCarSettings::Start() {
    if (!G::O || !G::O->PlayerData) return;
    currentCarID = G::O->PlayerData->current_car;
    RenderCar();
}

// Redraws the whole module from currentCarID, so callers set that first.
void PoliceCarSettings::RenderCar() {
    if (!G::O || !G::O->PlayerData) return;
    LocalizationManager& l10n = *G::O->L10n;
    const PlayerData& profile = *G::O->PlayerData;
    auto car = G::O->Dictionary->GetRowData<DictTypes::police_cars>(currentCarID);
    GarageShow(checkImage, currentCarID == profile.current_car);

    // An empty country counts as "rus"; the sprite is set only for a code listed in flagsArray.
    const std::string country = car->country.empty() ? "rus" : car->country;
    if (flagImage)
        for (const std::string& flag : flagsArray)
            if (flag == country) flagImage->sprite = flag;
    if (carName)
        carName->text = "<color=#FBBD43>" + l10n.GetText<L10nTypes::police_cars>(currentCarID) + "</color>";

    const CarValues values = ValuesOf(currentCarID);
    // Holds l10n by reference, which is fine because the lambda is used only within this call.
    auto show = [&l10n](const engine::Ref<engine::Text>& label, int value, const char* unit) {
        if (label) label->text = std::to_string(value) + " " + l10n.GetText(unit);
    };
    show(speedValue, values.speed, "kmh");
    show(overtakeValue, values.overtake, "km");
    show(radarValue, values.radar, "sec");
    show(cameraValue, values.camera, "sec");

    // The picture name is the prefab without "police_", whose length is the 7: "police_sedan"
    // becomes "Cars/sedan".
    std::string picture = car->prefab;
    if (auto at = picture.find("police_"); at != std::string::npos) picture.erase(at, 7);
    if (carImage) carImage->sprite = "Cars/" + picture;
    if (levelReqValue)
        levelReqValue->text = GarageReplace(l10n.GetText("level_req"), std::to_string(car->player_level));

    // Each object is set for both cases, because the same module is redrawn when the player
    // switches cars.
    const bool special = currentCarID == kSpecialCar;
    GarageShow(premiumCarStars, special);
    GarageShow(premiumGlowObject, special);
    GarageShow(upgradeCarBlock, !special);
    GarageShow(premiumBadge, special && currentCarID == profile.current_car);
    if (windowBackground) windowBackground->sprite = special ? premiumWindowSprite : commonWindowSprite;
}

// Toggles between two cars: with a level car of 5, it goes 5, 10, 5. From any other car it goes to
// the level car first. Without level data both choices are the special car.
void PoliceCarSettings::PrevCar() {
    const PlayerData& profile = *G::O->PlayerData;
    const int levelCar = profile.newLevelData ? profile.newLevelData->police_car : kSpecialCar;
    currentCarID = currentCarID == levelCar ? kSpecialCar : levelCar;
    RenderCar();
}

// With only two cars to switch between, both directions are the same step.
void PoliceCarSettings::NextCar() {
    PrevCar();
}

// The names are plain strings, so the compiler won't notice if one no longer matches its member.
RW_COMPONENT(PoliceCarSettings) {
    r.Field("currentCarID", &PoliceCarSettings::currentCarID)
        .Field("carImage", &PoliceCarSettings::carImage)
        .Field("flagImage", &PoliceCarSettings::flagImage)
        .Field("windowBackground", &PoliceCarSettings::windowBackground)
        .Field("checkImage", &PoliceCarSettings::checkImage)
        .Field("carName", &PoliceCarSettings::carName)
        .Field("speedValue", &PoliceCarSettings::speedValue)
        .Field("overtakeValue", &PoliceCarSettings::overtakeValue)
        .Field("radarValue", &PoliceCarSettings::radarValue)
        .Field("cameraValue", &PoliceCarSettings::cameraValue)
        .Field("levelReqValue", &PoliceCarSettings::levelReqValue)
        .Field("flagsArray", &PoliceCarSettings::flagsArray)
        .Field("upgradeCarBlock", &PoliceCarSettings::upgradeCarBlock)
        .Field("premiumCarStars", &PoliceCarSettings::premiumCarStars)
        .Field("premiumGlowObject", &PoliceCarSettings::premiumGlowObject)
        .Field("premiumBadge", &PoliceCarSettings::premiumBadge)
        .Field("premiumWindowSprite", &PoliceCarSettings::premiumWindowSprite)
        .Field("commonWindowSprite", &PoliceCarSettings::commonWindowSprite)
        .Operation("RenderCar", &PoliceCarSettings::RenderCar)
        .Operation("UpdateBlock", &PoliceCarSettings::UpdateBlock)
        .Operation("PrevCar", &PoliceCarSettings::PrevCar)
        .Operation("NextCar", &PoliceCarSettings::NextCar);
}
