// The road roulette: building the strip, the spin that slows down, and loading the chosen road.
#include "crossroad/RoadSelectionController.h"

#include <cctype>

#include "career/PlayerData.h"
#include "data/L10nTypes.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/SceneLoader.h"
#include "foundation/Settings.h"
#include "platform/animation/animator.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/ui/image.h"
#include "platform/ui/sprite_sheet.h"
#include "platform/render/textures.h"
#include "platform/ui/text.h"
#include "traffic/RoadPicture.h"
#include "ui/GameLinks.h"

namespace {
// Fills a strip with road pictures, moves its first picture to the end in ever slower steps and
// loads the scene of the picture that ends up in the second place. Start builds the strip and
// leaves Update idle until a delayed startShuffle clears isRoadSelected. Update then counts
// ticksCount up to ticksTarget and hands over to Choose, which reads the road's id back from the
// picture's object name and delays gotoScene. CrossroadShift picks between the two road tables in
// Start, Choose and gotoScene, so its answer has to stay the same from the first to the last of
// them.
engine::Color RoadsSwatch(const char* hex) {
    engine::Color colour;
    engine::Codec<engine::Color>::From(colour, engine::json(hex));
    return colour;
}

// A road's picture is drawn from its scene's road description; a sprite of that name wins, and
// a road without a description (or a picture) shows a flat swatch.
void RoadsEnsurePicture(const std::string& sprite, int id) {
    if (engine::SpriteSheet::Find(sprite) || engine::Textures::Exists(sprite)) return;
    const std::string prefix = "Roads/";
    // The rfind from position 0 is a "begins with" test. "Roads/abc" hands "abc" to RoadPicture,
    // and a false answer falls through to the swatch.
    if (sprite.rfind(prefix, 0) == 0 && RoadPicture::Declare(sprite.substr(prefix.size()))) return;
    // The roadside colour of each kind of road: town, avenue, country, suburb, ring, motorway.
    static const char* const kRoadSwatches[] = {"#56805A", "#7E8DA0", "#4E7A5B", "#C9B45A",
                                                "#D8C3A5", "#E7803A", "#2F6DB5", "#5E8A4E"};
    // Ids wrap round the eight colours: id 11 takes index 3, id 8 index 0. A negative id counts as
    // 0, because the cast to size_t would turn it into a huge number.
    const char* hex = kRoadSwatches[static_cast<size_t>(id >= 0 ? id : 0) % std::size(kRoadSwatches)];
    engine::SpriteSheet::Add({sprite, {300, 300}, RoadsSwatch(hex)});
}
}  // namespace

const std::vector<int>& RoadSelectionController::PatrolStrip() {
    static const std::vector<int> strip = {1, 4, 2, 5, 1, 3, 1, 5, 6, 4, 5};
    return strip;
}

std::vector<int> RoadSelectionController::CrossroadStrip(std::vector<int> ids, int nextLevel, int ticks,
                                                         bool& forced) {
    const int n = static_cast<int>(ids.size());
    forced = nextLevel < n && n > 0;
    if (!forced) return ids;
    // c is the slot under the pointer, counted from 1; the pointer stands on the second picture,
    // as in Choose. Each tick sends the first picture to the end, so the pointer meets the next
    // slot, and slot 1 follows slot n. With 11 ids and 38 ticks c ends at 7.
    int c = 2;
    for (int i = 0; i < ticks; ++i) c = c + 1 > n ? 1 : c + 1;
    // The id that stood in the slot is overwritten, so the strip keeps its length. The bounds
    // matter for one id and no ticks, where c is still 2.
    if (c - 1 >= 0 && c - 1 < n) ids[static_cast<size_t>(c - 1)] = nextLevel;
    return ids;
}

int RoadSelectionController::IdFromName(const std::string& pictureName) {
    // Digits are joined wherever they stand, so an object name may hold no number but the id.
    // std::stoi throws when they do not fit an int.
    std::string digits;
    for (char ch : pictureName)
        if (std::isdigit(static_cast<unsigned char>(ch))) digits += ch;
    return digits.empty() ? 0 : std::stoi(digits);
}

bool RoadSelectionController::CrossroadShift() const {
    return G::O->Metrics->GetVariable("games_until_traffic").AsInt() == 0 ||
           (G::O->Settings && G::O->Settings->alwaysTrafficMode);
}

void RoadSelectionController::AddPicture(int id, const std::string& sprite, const std::string& label) {
    auto parsed = roadPicture.Get();
    if (!parsed || !roadsContainer) return;
    engine::GameObject* picture = engine::Instantiate(*parsed, roadsContainer.Get());
    picture->name = "ROAD" + std::to_string(id);
    // Comes before the image gets the name, so that the name already stands for a picture by then.
    RoadsEnsurePicture(sprite, id);
    if (auto* image = picture->GetComponent<engine::Image>()) image->sprite = sprite;
    // The picture's caption is its text named "Label" (or its only text).
    engine::GameObject* caption = MegaBehavior::GetChild("Label", picture);
    if (auto* text =
            caption ? caption->GetComponent<engine::Text>() : picture->GetComponentInChildren<engine::Text>())
        text->text = label;
}

void RoadSelectionController::Start() {
    DataManager& metrics = *G::O->Metrics;
    DataManager& dictionary = *G::O->Dictionary;
    LocalizationManager& l10n = *G::O->L10n;
    const int nextLevel = metrics.GetVariable("next_crossroad_level").AsInt();
    if (roadsContainer)
        while (roadsContainer->childCount() > 0) {
            engine::GameObject* child = roadsContainer->GetChild(0)->gameObject();
            // Detaching lowers childCount at once, so the loop ends even if the object itself is
            // destroyed later.
            child->transform()->SetParent(nullptr, false);
            engine::Destroy(child);
        }
    roadsList = dictionary.GetTableData<DictTypes::scene_matching>();
    roadsListTraffic = dictionary.GetTableData<DictTypes::crossroad_scenes>();
    roadNames.clear();

    bool shuffle = true;
    if (CrossroadShift()) {
        std::vector<int> ids;
        for (auto& row : roadsListTraffic) ids.push_back(row->id);
        bool forced = false;
        ids = CrossroadStrip(ids, nextLevel, ticksTarget, forced);
        // A forced strip must keep its order: the slot was worked out by counting ticks from this
        // arrangement, and a shuffle would move the next crossroad away from the pointer.
        shuffle = !forced;
        for (auto& row : roadsListTraffic)
            roadNames.push_back(l10n.GetText<L10nTypes::crossroads_name>(row->id));
        for (int id : ids) {
            auto row = dictionary.GetRowData<DictTypes::crossroad_scenes>(id);
            AddPicture(id, "Roads/" + row->prefab, l10n.GetText<L10nTypes::crossroads_name>(id));
        }
    } else {
        for (auto& row : roadsList) roadNames.push_back(l10n.GetText<L10nTypes::scene_matching>(row->id));
        for (int id : PatrolStrip()) {
            auto row = dictionary.GetRowData<DictTypes::scene_matching>(id);
            AddPicture(id, "Roads/" + row->patrol_scene, l10n.GetText<L10nTypes::scene_matching>(id));
        }
    }
    if (shuffle && roadsContainer && roadsContainer->childCount() > 0)
        for (int i = 0; i < kShuffleMoves; ++i)
            roadsContainer->GetChild(engine::Random::Range(0, roadsContainer->childCount()))
                ->SetAsLastSibling();
    if (roadNameText) roadNameText->gameObject()->SetActive(false);
    // isRoadSelected starts as true, so Update does nothing until this delayed call clears it and
    // the strip begins to move.
    Invoke([this] { startShuffle(); }, 1);
}

void RoadSelectionController::startShuffle() {
    isRoadSelected = false;
}

void RoadSelectionController::Update() {
    if (isRoadSelected) return;
    if (ticksCount < ticksTarget) {
        currentTime += engine::Time::deltaTime;
        if (currentTime >= stepTime) {
            // Left-over time is dropped and a frame makes one step at most, so a slow frame delays
            // the strip but skips no picture. With the default values the steps grow from 0.02 to
            // about 0.35 seconds, and all 38 take about 4.4 seconds or somewhat longer.
            currentTime = 0;
            stepTime *= kStepGrowth;
            if (roadsContainer && roadsContainer->childCount() > 0)
                roadsContainer->GetChild(0)->SetAsLastSibling();
            ++ticksCount;
            if (tickArrows) {
                tickArrows->Rebind();
                tickArrows->Play("MapSelectorArrows");
            }
            ui::PlaySound("click");
        }
        return;
    }
    Choose();
}

void RoadSelectionController::Choose() {
    // Set before anything else, so that Update does not come here again in the next frame.
    isRoadSelected = true;
    isShuffling = false;
    if (!roadsContainer || roadsContainer->childCount() < 2) return;
    // Index 1 is the place under the pointer, the same second slot from which CrossroadStrip
    // counts. The id comes from the name that AddPicture gave the object.
    const int id = IdFromName(roadsContainer->GetChild(1)->gameObject()->name);
    PlayerData& profile = *G::O->PlayerData;
    DataManager& dictionary = *G::O->Dictionary;
    if (CrossroadShift()) {
        auto row = dictionary.GetRowData<DictTypes::crossroad_scenes>(id);
        sceneName = row->prefab;
        profile.isTrafficMode = true;
        profile.trafficLimit = row->car_number;
    } else {
        profile.isTrafficMode = false;
        sceneName = dictionary.GetRowData<DictTypes::scene_matching>(id)->patrol_scene;
    }
    if (roadNameText) {
        // roadNames is in table order, so the lookup by id - 1 relies on rows numbered 1, 2, 3 and
        // so on. An id outside the list leaves the text as it was.
        if (id >= 1 && id <= static_cast<int>(roadNames.size()))
            roadNameText->text = roadNames[static_cast<size_t>(id - 1)];
        roadNameText->gameObject()->SetActive(true);
    }
    print("Road selected", id, sceneName);
    Invoke([this] { gotoScene(); }, 1);
}

void RoadSelectionController::gotoScene() {
    // A road whose scene is not in the game yet would leave the loader waiting for ever: the
    // window closes, the shift counters stay as they were and the player stays on the profile.
    if (!engine::SceneFiles::Exists(sceneName)) {
        engine::Log::Error("Road selection: there is no scene '" + sceneName +
                           "'; staying on the profile screen");
        Hide();
        return;
    }
    PlayerData& profile = *G::O->PlayerData;
    DataManager& metrics = *G::O->Metrics;
    // Read before the countdown is lowered below: on a patrol shift with 1 left, the counter
    // becomes 0 and CrossroadShift would then answer true, moving the crossroad progression on by
    // mistake.
    const bool crossroad = CrossroadShift();
    profile.set_totalMissed(0);
    profile.totalAccidents = profile.totalArrests = profile.totalStops = 0;
    profile.totalMoneyEarned = profile.totalFines = 0;
    profile.trafficModeWin = false;
    // Searches count per shift as well, like the other totals of the end-of-shift window.
    profile.totalSeaches = 0;
    metrics.SetVariable("games_until_traffic", metrics.GetVariable("games_until_traffic").AsInt() - 1);
    if (crossroad)
        metrics.SetVariable("next_crossroad_level", metrics.GetVariable("next_crossroad_level").AsInt() + 1);
    if (G::O->SceneLoader) G::O->SceneLoader->Load(sceneName);
}

RW_COMPONENT(RoadSelectionController) {
    r.Base<PopupController>()
        .Field("roadPicture", &RoadSelectionController::roadPicture)
        .Field("roadsContainer", &RoadSelectionController::roadsContainer)
        .Field("roadNameText", &RoadSelectionController::roadNameText)
        .Field("tickArrows", &RoadSelectionController::tickArrows)
        .Field("ticksCount", &RoadSelectionController::ticksCount)
        .Field("stepTime", &RoadSelectionController::stepTime)
        .Field("currentTime", &RoadSelectionController::currentTime)
        .Field("ticksTarget", &RoadSelectionController::ticksTarget)
        .Field("isShuffling", &RoadSelectionController::isShuffling)
        .Field("isRoadSelected", &RoadSelectionController::isRoadSelected)
        .Field("roadNames", &RoadSelectionController::roadNames)
        .Field("sceneName", &RoadSelectionController::sceneName)
        .Operation("startShuffle", &RoadSelectionController::startShuffle)
        .Operation("gotoScene", &RoadSelectionController::gotoScene);
}
