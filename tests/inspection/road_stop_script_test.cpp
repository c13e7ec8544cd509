// One stop played from the road to the road, as a player plays it: on Road1 the radar measures
// a speeder, a tap on the car pulls it over, and the stop window that opens shows that car's
// picture and its driver's papers. A claim on a field the seed made wrong costs a check and adds
// its fine, a claim on a right field costs a check and is answered by the driver, the search runs
// its scan, the fine verdict books the fine list and opens the summary with what was missed, and
// closing the summary books the rest and loads Road1 anew. Every step is a tap or a click.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/json.h"
#include "tests/content/content_db.h"
#include "tests/game_script.h"

namespace {

const std::string kStopWindow = "PopupGUI/Windows/CarStopPopup";
const std::string kStopPanel = kStopWindow + "/Panel/";
const std::string kSummary = "PopupGUI/Windows/IssuesMissed";

// The field a claim of each licence violation taps, on the domestic or the foreign card.
std::string RoadStopLicenceField(int id, bool foreign) {
    static const std::map<int, std::string> fields = {{1, "Sex"}, {2, "Valid"}, {3, "Categories"}, {16, "Number"}};
    return "LicenceHolder/Cards/" + std::string(foreign ? "ForeignLicence/" : "Licence/") + fields.at(id);
}

// Fields of the documents tab (shown when the window opens), for a car whose kind has them.
const std::map<int, std::string>& RoadStopDocumentFields() {
    static const std::map<int, std::string> fields = {
        {4, "Pages/Documents/Blocks/Registration/Body/Plate"},
        {5, "Pages/Documents/Blocks/Registration/Body/Colour"},
        {6, "Pages/Documents/Blocks/Registration/Body/Stamp"},
        {7, "Pages/Documents/Blocks/Registration/Body/Owner"},
    };
    return fields;
}

bool RoadStopHas(const engine::json& list, int id) {
    for (const auto& v : list)
        if (v.get<int>() == id) return true;
    return false;
}

bool RoadStopSpeeding(const engine::json& list) {
    for (const auto& id : list)
        if (id.get<int>() >= 29 && id.get<int>() <= 33) return true;
    return false;
}

// What a player reads in an element (`shown` when tags were removed, else `text`).
std::string RoadStopShown(const engine::json& element) {
    if (element.contains("shown")) return element["shown"];
    return element.value("text", "");
}

// The English texts of every driver phrase of one type.
std::set<std::string> RoadStopPhrases(int type) {
    std::set<std::string> out;
    for (auto id : content_test::Dictionary().Ints("SELECT id FROM driver_phrase WHERE type = " + std::to_string(type)))
        for (const std::string& text :
             content_test::L10n().Texts("SELECT English FROM driver_phrase WHERE id = " + std::to_string(id)))
            out.insert(text);
    return out;
}

// The English name of a violation.
std::string RoadStopFineName(int id) {
    const auto names = content_test::L10n().Texts("SELECT English FROM Fines WHERE id = " + std::to_string(id));
    return names.empty() ? std::string() : names.front();
}

class RoadStopScript : public gamescript::GameScript {
protected:
    static constexpr int kSeed = 6;  // its first measured speeder obeys the tap
    std::vector<engine::json> Play(const std::vector<std::string>& commands) { return GameScript::Play(commands, kSeed); }
};

TEST_F(RoadStopScript, AStopFromTheRoadIsPlayedThroughTheWindowAndTheRoadComesBack) {
    // 1. The road until the radar has measured a speeder (the tutorials are done, so no hint
    // covers the road; three stops are left, so the stop leads back to the road).
    std::vector<std::string> road = {"setvar patrol_tutorial_step 3", "setvar menu_tutorial_step 4", "load Road1",
                                     "set G.O.PlayerData.stops 3"};
    const size_t roadStart = road.size();
    for (int i = 0; i < 160; ++i) {
        road.push_back("step 0.25");
        road.push_back("cars");
    }
    auto answers = Play(road);
    ASSERT_EQ(answers.size(), road.size());
    size_t measured = 0;
    engine::json speeder;
    for (size_t i = roadStart; i < answers.size() && !measured; ++i) {
        if (!answers[i].contains("cars")) continue;
        for (const auto& car : answers[i]["cars"])
            if (!car["radar"].is_null() && RoadStopSpeeding(car["visible"]) && car["stop"] == "driving" &&
                car["state"] == "driving") {
                speeder = car;
                measured = i;
                break;
            }
    }
    ASSERT_NE(measured, 0u) << "the radar measures a speeder within 40 s";
    const std::string carPath = speeder["path"];
    road.resize(measured + 1);

    // 2. The tap on the car; the window opens once the car has pulled over.
    std::vector<std::string> play = road;
    auto at = [&](const std::string& command) {
        play.push_back(command);
        return play.size() - 1;
    };
    const size_t tap = at("tap-object " + carPath);
    at("frames 2");
    std::vector<size_t> waits;
    for (int i = 0; i < 20; ++i) {
        at("step 0.5");
        waits.push_back(at("stop"));
    }
    answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    ASSERT_EQ(answers[tap]["hit"], carPath) << "the tap lands on the car";
    size_t opened = 0;
    for (size_t i : waits)
        if (answers[i]["open"] == true) {
            opened = i;
            break;
        }
    ASSERT_NE(opened, 0u) << "the seed's speeder pulls over and the stop window opens";
    const engine::json stop = answers[opened];
    play.resize(opened + 1);

    // The seed's papers: one claimable field made wrong, and a licence field left right.
    const bool foreign = stop["foreign"];
    const engine::json hidden = stop["hidden"];
    ASSERT_FALSE(RoadStopHas(hidden, 44)) << "the seed's driver has a licence";
    int wrong = 0;
    std::string wrongField;
    for (int id : {1, 2, 3, 16})
        if (!wrong && RoadStopHas(hidden, id)) wrong = id, wrongField = RoadStopLicenceField(id, foreign);
    for (const auto& [id, field] : RoadStopDocumentFields())
        if (!wrong && RoadStopHas(hidden, id) && !RoadStopHas(hidden, 41)) wrong = id, wrongField = field;
    ASSERT_NE(wrong, 0) << "the seed makes a field of the licence or the registration wrong: " << hidden.dump();
    int right = 0;
    for (int id : {1, 2, 3})
        if (!right && !RoadStopHas(hidden, id)) right = id;
    ASSERT_NE(right, 0);

    // 3. The stop, played.
    const size_t picture = at("get " + kStopPanel + "CarPicture.RawImage.texture");
    const size_t plate = at("ui " + kStopPanel + "CarPicture/PlateBox");
    const size_t licence = at("ui " + kStopPanel + "LicenceHolder/Cards");
    const size_t rightClick = at("click " + kStopPanel + RoadStopLicenceField(right, foreign));
    at("frames 2");
    const size_t afterRight = at("stop");
    at("step 0.4");  // the banner comes in
    const size_t rightBanner = at("ui " + kStopPanel + "Banners/Match" + std::to_string(right));
    at("step 3");  // the banner goes
    const size_t wrongClick = at("click " + kStopPanel + wrongField);
    at("frames 2");
    const size_t afterWrong = at("stop");
    at("step 0.4");  // the banner comes in, the fine item drops into the list
    const size_t wrongBanner = at("ui " + kStopPanel + "Banners/Match" + std::to_string(wrong));
    const size_t fineList = at("ui " + kStopPanel + "FineList/Items");
    const size_t search = at("click " + kStopPanel + "Search");
    at("step 4");
    const size_t scanning = at("get " + kStopPanel + "CarPicture/Laser.CanvasGroup.alpha");
    at("step 5.5");
    const size_t afterSearch = at("stop");
    const size_t searchBanner = at("ui PopupGUI/SearchSuccessBanner");
    const size_t sounds = at("sounds 80");
    const size_t fine = at("click " + kStopPanel + "Fine");
    at("step 1.5");
    const size_t closedStop = at("stop");
    const size_t booked = at("get G.O.PlayerData.moneyPatrol");
    const size_t missed = at("ui " + kSummary + "/Panel/Missed/Items");
    const size_t total = at("ui " + kSummary + "/Panel/Total");
    const size_t close = at("click " + kSummary + "/Panel/Continue");
    at("step 3");
    const size_t scene = at("scene");
    const size_t oldCar = at("find " + carPath);
    const size_t log = at("log 400");
    const size_t money = at("get G.O.PlayerData.moneyPatrol");
    const size_t stops = at("get G.O.PlayerData.stops");
    const size_t stopsTotal = at("get G.O.PlayerData.totalStops");
    answers = Play(play);
    ASSERT_EQ(answers.size(), play.size());
    for (size_t i = opened; i < answers.size(); ++i) EXPECT_EQ(answers[i]["ok"], true) << play[i] << ": " << answers[i].dump();

    // The window shows the stopped car: its id, its model's picture, its plate, its violations.
    EXPECT_EQ(stop["carId"], speeder["id"]);
    EXPECT_EQ(stop["prefab"], speeder["prefab"]);
    EXPECT_EQ(stop["visible"], speeder["visible"]);
    EXPECT_EQ(stop["proven"], speeder["visible"]) << "what the radar measured is proven at once";
    EXPECT_EQ(answers[picture]["value"], "Cars/" + speeder["prefab"].get<std::string>());
    std::string plateShown;
    for (const auto& e : answers[plate]["elements"]) plateShown += RoadStopShown(e);
    const std::string fullPlate = stop["plate"];
    EXPECT_NE(plateShown.find(fullPlate.substr(0, 6)), std::string::npos) << plateShown << " / " << fullPlate;
    // The driver's licence card is on show with the driver's name.
    const std::string card = foreign ? "ForeignLicence" : "Licence";
    bool cardShown = false, nameShown = false;
    for (const auto& e : answers[licence]["elements"]) {
        const std::string path = e["path"];
        if (path == kStopPanel + "LicenceHolder/Cards/" + card) cardShown = true;
        if (path == kStopPanel + "LicenceHolder/Cards/" + card + "/Name" && !RoadStopShown(e).empty()) nameShown = true;
    }
    EXPECT_TRUE(cardShown && nameShown) << answers[licence].dump();

    // The right field: the tap reached it, a check is spent, nothing is added, the driver denies
    // it and the banner says the data matches.
    const int checks = stop["checksLeft"];
    EXPECT_EQ(answers[rightClick]["hit"], kStopPanel + RoadStopLicenceField(right, foreign));
    EXPECT_EQ(answers[afterRight]["checksLeft"], checks - 1);
    EXPECT_EQ(answers[afterRight]["proven"], stop["proven"]);
    EXPECT_EQ(answers[afterRight]["fineTotal"], stop["fineTotal"]);
    const std::string denial = answers[afterRight]["driverSays"];
    EXPECT_TRUE(RoadStopPhrases(5).count(denial)) << denial;
    bool matchShown = false;
    for (const auto& e : answers[rightBanner]["elements"])
        if (RoadStopShown(e) == "Matches") matchShown = true;
    EXPECT_TRUE(matchShown) << answers[rightBanner].dump();

    // The wrong field: a check spent, the violation proven, its fine in the list and the total.
    const int cost = static_cast<int>(content_test::Dictionary().Int("SELECT cost FROM fines WHERE id = " + std::to_string(wrong)));
    EXPECT_EQ(answers[wrongClick]["hit"], kStopPanel + wrongField);
    EXPECT_EQ(answers[afterWrong]["checksLeft"], checks - 2);
    EXPECT_TRUE(RoadStopHas(answers[afterWrong]["proven"], wrong));
    EXPECT_EQ(answers[afterWrong]["fineTotal"], stop["fineTotal"].get<int>() + cost);
    bool mismatchShown = false;
    for (const auto& e : answers[wrongBanner]["elements"])
        if (RoadStopShown(e) == "Does not match") mismatchShown = true;
    EXPECT_TRUE(mismatchShown) << answers[wrongBanner].dump();
    const std::string wrongName = RoadStopFineName(wrong);
    bool listed = false;
    for (const auto& e : answers[fineList]["elements"])
        if (RoadStopShown(e) == wrongName) listed = true;
    EXPECT_TRUE(listed) << "the fine list shows " << wrongName;

    // The search: its scan shows over the car for its nine seconds with the laser sounding, then
    // the banner reports a search with grounds.
    EXPECT_EQ(answers[search]["hit"], kStopPanel + "Search");
    EXPECT_GT(answers[scanning]["value"].get<double>(), 0.5);
    bool laser = false;
    for (const auto& voice : answers[sounds]["played"])
        if (voice["clip"] == "laser" && voice["playedFor"].get<double>() > 8.5) laser = true;
    EXPECT_TRUE(laser);
    EXPECT_FALSE(answers[searchBanner]["elements"].empty()) << "the search banner shows";
    const int fines = answers[afterSearch]["fineTotal"];

    // The fine verdict: the window closes, the fine list is booked, the summary lists every
    // violation the player missed and shows the stop's total.
    EXPECT_EQ(answers[fine]["hit"], kStopPanel + "Fine");
    EXPECT_EQ(answers[closedStop]["open"], false);
    EXPECT_EQ(answers[booked]["value"], fines);
    std::set<std::string> missedShown;
    for (const auto& e : answers[missed]["elements"]) missedShown.insert(RoadStopShown(e));
    for (const auto& id : hidden) {
        if (RoadStopHas(answers[afterSearch]["proven"], id.get<int>())) continue;
        const std::string name = RoadStopFineName(id.get<int>());
        EXPECT_TRUE(missedShown.count(name)) << "the summary lists the missed " << name;
    }
    ASSERT_FALSE(answers[total]["elements"].empty());
    const int summaryTotal = std::stoi(RoadStopShown(answers[total]["elements"][0]));
    EXPECT_GT(summaryTotal, fines) << "the level bonus is added";

    // Closing the summary books the rest of the total and loads Road1 anew: the stopped car was
    // part of the road that went.
    EXPECT_EQ(answers[close]["hit"], kSummary + "/Panel/Continue");
    EXPECT_EQ(answers[money]["value"], summaryTotal);
    EXPECT_EQ(answers[scene]["active"], "Road1");
    EXPECT_TRUE(answers[oldCar]["objects"].empty());
    bool reloaded = false;
    for (const auto& line : answers[log]["lines"])
        if (line.get<std::string>().find("Loading completed") != std::string::npos) reloaded = true;
    EXPECT_TRUE(reloaded);
    EXPECT_EQ(answers[stops]["value"], 2);
    EXPECT_EQ(answers[stopsTotal]["value"], 1);

    // The profile database holds what the stop told the quests: the level's first quest counts
    // the fines issued.
    content_test::ContentDb progress((dir_ / "data" / "metrics.bytes").string());
    const auto quest = content_test::Dictionary().Rows("SELECT type FROM quests WHERE new_level = 1 ORDER BY id LIMIT 1");
    ASSERT_EQ(quest.size(), 1u);
    ASSERT_EQ(quest[0][0], "6") << "level 1 starts with the quest for fines issued";
    EXPECT_EQ(progress.Int("SELECT number FROM Variables WHERE name = 'task1_progress'"),
              static_cast<int64_t>(answers[afterSearch]["proven"].size()));
}

}  // namespace
