// The profile's values, shift counters, car rows, statistics, wanted list, server copy and
// notifications. Quests are in PlayerQuests.cpp.
#include "career/PlayerData.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <stdexcept>

#include "career/RewardClock.h"
#include "career/WholeVariable.h"
#include "data/LocalizationManager.h"
#include "foundation/Global.h"
#include "foundation/Variables.h"
#include "inspection/Hephaestus.h"
#include "platform/device.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/notifications/local_notifications.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "services/HTTPClient.h"
#include "ui/GameLinks.h"

namespace {

// Keeps the player's career values in members and as named variables in the Metrics database.
// GameStart reloads them through UpdateVariables, then resets the shift, prunes the hourly
// results, fills the wanted list and contacts the server. Money, experience, ammunition and energy
// changes start from the stored value and write the sum back, while karma and the other shift
// counters live in memory. Server traffic is a registration while id is 0 and a profile update
// afterwards; OnServerReply feeds answers back through UpdateVariables or changeMoney.
// UpdateVariables must run before resetPatrol, which takes its stop count from the level row
// loaded there.
long long UnixNow() {
    return std::chrono::duration_cast<std::chrono::seconds>(engine::Device::Now().time_since_epoch()).count();
}

// The Unix time of a recorded result; only UpdateStats writes them, so anything else is a
// damaged database, reported with the row.
long long StampOf(const MetricsTypes::stats& row) {
    try {
        // stoll stops at the first character that is no digit, so the used length is compared with
        // the whole text: "12ab" uses 2 of 4 characters and falls through to the throw. An empty
        // or overflowing text makes stoll throw, and the empty handler leads to the same report.
        size_t used = 0;
        long long stamp = std::stoll(row.timestamp, &used);
        if (used == row.timestamp.size()) return stamp;
    } catch (const std::exception&) {
    }
    throw std::runtime_error("stats row " + std::to_string(row.id) +
                             " has a timestamp that is not a number: '" + row.timestamp + "'");
}

// Seconds a registration waits beyond the client's time limit before another may be sent
// (a request that could not start never answers).
constexpr double kRegistrationGrace = 5;

// The steady clock does not move when the device's time is changed, so the registration wait can
// be neither cut short nor stretched by the player setting the clock.
double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A member read as an integer: a whole JSON number, or a text holding one, that an int can hold.
// None otherwise.
std::optional<int> IntegerMember(const engine::json& object, const char* name) {
    auto it = object.find(name);
    if (it == object.end()) return std::nullopt;
    long long value = 0;
    if (it->is_number_integer()) {
        // An unsigned value beyond long long is capped instead of converted, because conversion
        // would wrap: 18446744073709551615 would become -1 and pass the int range check below.
        // Capped, it is rejected there.
        value =
            it->is_number_unsigned() && it->get<unsigned long long>() > std::numeric_limits<long long>::max()
                ? std::numeric_limits<long long>::max()
                : it->get<long long>();
    } else if (it->is_string()) {
        const std::string& text = it->get_ref<const std::string&>();
        try {
            size_t used = 0;
            value = std::stoll(text, &used);
            // The whole text must be the number: "42" gives 42, "42x" gives none.
            if (used != text.size()) return std::nullopt;
        } catch (const std::exception&) {
            return std::nullopt;
        }
    } else {
        // A number with a fraction part, such as 3.0, ends here too, since JSON holds it as
        // floating point.
        return std::nullopt;
    }
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

// The answer's "token": a non-empty text of printable characters, at most 256 of them; none
// otherwise.
std::optional<std::string> TokenMember(const engine::json& answer) {
    auto it = answer.find("token");
    if (it == answer.end() || !it->is_string()) return std::nullopt;
    const std::string& token = it->get_ref<const std::string&>();
    if (token.empty() || token.size() > 256) return std::nullopt;
    // Space is rejected along with control characters. A byte above 127 fails either way: where
    // char is signed it is negative and so below the space, where unsigned it is above '~'.
    for (char c : token)
        if (c <= ' ' || c > '~') return std::nullopt;
    return token;
}

// stored + d, at least 0, at most what an int holds.
int AddAtLeastZero(int stored, int d) {
    // The sum is made in long long so that it cannot overflow before it is clamped: 2147483647 + 5
    // stays 2147483647, and 50 - 80 gives 0.
    return static_cast<int>(std::clamp(static_cast<long long>(stored) + d, 0LL,
                                       static_cast<long long>(std::numeric_limits<int>::max())));
}

// The first live component of that registered type on an active object; null when none.
engine::Component* SceneComponent(const std::string& typeName) {
    for (auto& object : engine::World::Current().objects())
        if (object->IsAlive() && object->activeInHierarchy())
            if (engine::Component* c = object->GetComponentByName(typeName)) return c;
    return nullptr;
}

}  // namespace

DataManager& PlayerData::Metrics() {
    return *G::O->Metrics;
}
DataManager& PlayerData::Dictionary() {
    return *G::O->Dictionary;
}

// Reads the database and not the member, so a change made on this value also brings a member that
// had drifted back in step.
int PlayerData::Stored(const std::string& name) const {
    return Metrics().GetVariable(name).AsInt();
}

void PlayerData::RefreshMainBar() {
    if (engine::Component* gui = ui::HubService("mainGUI")) ui::CallOn(gui->gameObject(), "updateBar");
}

void PlayerData::BounceTopBar() {
    if (engine::Component* bar = SceneComponent("BarController"))
        engine::CallOperation(bar, "updateBar", {true});
}

void PlayerData::RedrawProfileScreen() {
    if (engine::Component* screen = SceneComponent("ProfileController"))
        engine::CallOperation(screen, "UpdateBarData", {});
}

// The start-up work sits in GameStart, which is also registered as an operation and so can be run
// by name.
void PlayerData::Start() {
    GameStart();
}

// The value is set before the bar is called, so a redraw that reads it finds the new total.
void PlayerData::set_totalMissed(int value) {
    _totalMissed = value;
    BounceTopBar();
}

// --- Money, experience, ammunition and shift counters ---------------------------------------

void PlayerData::changeMoney(int d) {
    // Starts from the stored amount and never goes below zero: 50 stored with a change of -80
    // leaves 0. The member and the variable are both set before the two views are told to redraw.
    money = AddAtLeastZero(Stored("money"), d);
    Metrics().SetVariable("money", money);
    RefreshMainBar();
    RedrawProfileScreen();
}

// Same bounds as money, but no view is refreshed and no level check is made; levels rise through
// the quests in CheckLevelUp.
void PlayerData::changeExp(int d) {
    exp = AddAtLeastZero(Stored("exp"), d);
    Metrics().SetVariable("exp", exp);
}

void PlayerData::changeAmmo(int d) {
    // Only the start value is taken from the database; the sum is stored as it comes, without the
    // bounds that money has.
    ammo = Stored("ammo") + d;
    Metrics().SetVariable("ammo", ammo);
}

void PlayerData::changeEnergy(int d) {
    energy = Stored("energy") + d;
    Metrics().SetVariable("energy", energy);
}

void PlayerData::changeKarma(int d) {
    // Karma is held in memory for the shift and is not written to the database. It stays within
    // -10 and 10: 8 with a change of 5 becomes 10, and a following -3 gives 7, as the excess is
    // not remembered.
    karma = std::clamp(karma + d, -10, 10);
    BounceTopBar();
}

// Counts the money of the shift only; the player's own balance changes through changeMoney.
void PlayerData::changeMoneyPatrol(int d) {
    moneyPatrol += d;
    RefreshMainBar();
}

void PlayerData::changeStops(int d) {
    // Relative to the car_stops figure that resetPatrol put here, and not persisted.
    stops += d;
    RefreshMainBar();
}

void PlayerData::changeFines(int d) {
    fines += d;
    RefreshMainBar();
}

void PlayerData::resetPatrol() {
    // The end-of-shift totals and finesLimit are left alone; finesLimit is set by UpdateVariables.
    karma = successfulStops = carStopShows = fines = moneyPatrol = 0;
    // The level row is null until UpdateVariables has run, and the count is then 0.
    stops = newLevelData ? newLevelData->car_stops : 0;
    RefreshMainBar();
}

void PlayerData::refillAmmo() {
    // Tops up to 2 and never lowers: 0 or 1 becomes 2, while 2 or more is kept and nothing is
    // written. The test uses the member, not the stored value.
    if (ammo > 1) return;
    ammo = 2;
    Metrics().SetVariable("ammo", ammo);
}

// --- Reload ----------------------------------------------------------------------------------

void PlayerData::UpdateVariables() {
    DataManager& metrics = Metrics();
    id = static_cast<int>(WholeVariable::Read(Metrics(), "id"));
    level = Stored("new_level");
    exp = Stored("exp");
    ammo = Stored("ammo");
    energy = Stored("energy");
    money = Stored("money");
    username = metrics.GetVariable("username").text;
    // Fixed on each reload and not read from the database; the row search and policeCarData below
    // depend on it.
    current_car = 10;

    // A stored new_level of 0 means that no level has been written under that name. A positive
    // value in the older "level" variable is translated through its row in the levels table,
    // otherwise the player starts at 1. Once a nonzero result is stored, later reloads skip this
    // block.
    if (level == 0) {
        int oldLevel = Stored("level");
        level = oldLevel > 0 ? Dictionary().GetRowData<DictTypes::levels>(oldLevel)->newLevels : 1;
        metrics.SetVariable("new_level", level);
        UpdateServerData();
    }
    if (username.empty()) {
        // The default name is stored in the language of that moment, so a later change of language
        // does not alter it.
        username = G::O->L10n->GetText("player");
        metrics.SetVariable("username", username);
    }
    if (metrics.GetVariable("free_energy_time").text.empty()) metrics.SetVariable("free_energy_time", "0");

    // Must follow the block that settles the level, since level 0 would ask for the wrong row.
    newLevelData = Dictionary().GetRowData<DictTypes::newLevels>(level);

    const int premiumCamera = G::O->Variables->premiumCameraLevel;
    const int premiumRadar = G::O->Variables->premiumRadarLevel;
    const int followingCamera = Stored("following_camera");
    const int followingRadar = Stored("following_radar");
    bool carFound = false;
    for (auto& row : metrics.GetTableData<MetricsTypes::police_cars>()) {
        if (row->car_dict_id == current_car) carFound = true;
        bool changed = false;
        // A row without its own camera level takes the one from the following_camera variable, and
        // the radar does the same with following_radar. Rows that already have a level keep it
        // here.
        if (row->camera_level == 0 && followingCamera > 0) {
            row->camera_level = followingCamera;
            changed = true;
        }
        if (row->radar_level == 0 && followingRadar > 0) {
            row->radar_level = followingRadar;
            changed = true;
        }
        // Comes after the two steps above so that the comparison sees the levels they filled in.
        if (row->car_dict_id == 10 &&
            (row->camera_level < premiumCamera || row->radar_level < premiumRadar)) {
            row->camera_level = premiumCamera;
            row->radar_level = premiumRadar;
            changed = true;
        }
        // Only altered rows are written, as this loop runs on every reload: at start-up, after
        // registration and after each level-up.
        if (changed) metrics.UpdateRowData(row);
    }
    if (!carFound) {
        auto row = std::make_shared<MetricsTypes::police_cars>();
        row->car_dict_id = current_car;
        // Upgrade levels count from 1, with level n being element n - 1 of the upgrade lists, so 1
        // selects the first entry.
        row->speed_level = 1;
        row->overtake_level = 1;
        row->camera_level = premiumCamera;
        row->radar_level = premiumRadar;
        metrics.AddRowData(row);
    }
    // The table is read again so that a row added just above is found as well. The pointer is
    // cleared first so that no row from an earlier load can remain.
    policeCarData = nullptr;
    for (auto& row : metrics.GetTableData<MetricsTypes::police_cars>())
        if (row->car_dict_id == current_car) policeCarData = row;

    finesLimit = 999;
    RefreshMainBar();
}

// --- One-hour statistics ---------------------------------------------------------------------

void PlayerData::UpdateStats(int shiftStops, int shiftFines, int shiftMoney) {
    DataManager& metrics = Metrics();
    const long long now = UnixNow();
    // A call with three zeros records nothing and only prunes and recounts; GameStart and
    // ResetStats use it that way.
    if (shiftStops + shiftFines + shiftMoney > 0) {
        auto row = std::make_shared<MetricsTypes::stats>();
        row->stops = shiftStops;
        row->fines = shiftFines;
        row->money = shiftMoney;
        row->timestamp = std::to_string(now);
        metrics.AddRowData(row);
    }
    // The ids are collected first and deleted in one call, so the table is not changed while it is
    // being walked.
    std::vector<int> expired;
    // A result exactly one hour old still counts: with now at 10000, a stamp of 6400 stays and
    // 6399 goes. StampOf throws on a damaged row, and the sums below then keep their earlier
    // values.
    for (auto& row : metrics.GetTableData<MetricsTypes::stats>())
        if (StampOf(*row) < now - 3600) expired.push_back(row->id);
    if (!expired.empty()) metrics.DeleteTableData<MetricsTypes::stats>(expired);

    // The sums are rebuilt from the remaining rows instead of being adjusted, so expired results
    // drop out without being subtracted.
    statsStops = statsMoney = statsFines = 0;
    for (auto& row : metrics.GetTableData<MetricsTypes::stats>()) {
        statsStops += row->stops;
        statsMoney += row->money;
        statsFines += row->fines;
    }
    const std::pair<const char*, int> bests[] = {
        {"best_stops", statsStops}, {"best_money", statsMoney}, {"best_fines", statsFines}};
    // A best is the highest one-hour sum seen so far. It is written only when beaten, so an equal
    // sum causes no write.
    for (auto& [name, sum] : bests)
        if (Stored(name) < sum) metrics.SetVariable(name, sum);
}

// The arguments are ignored; the signature matches UpdateStats.
void PlayerData::ResetStats(int, int, int) {
    DataManager& metrics = Metrics();
    metrics.DeleteTableData(metrics.GetTableData<MetricsTypes::stats>());
    statsStops = statsMoney = statsFines = 0;
    for (const char* name : {"best_stops", "best_money", "best_fines"}) metrics.SetVariable(name, 0);
    // With the table empty this adds no row, and sums of 0 cannot raise the bests just cleared.
    UpdateStats(0, 0, 0);
}

// --- Wanted list -----------------------------------------------------------------------------

void PlayerData::checkSuspects() {
    DataManager& metrics = Metrics();
    auto rows = metrics.GetTableData<MetricsTypes::suspects>();
    int count = 0;
    std::vector<int> all;
    std::vector<int> caughtOrHeavy;  // a caught row with a heavy crime counts twice
    bool heavyCrime = false;
    // Gathers what the decision below needs: the number of rows, every id for a full replacement,
    // and the marks that can trigger one.
    for (auto& row : rows) {
        ++count;
        all.push_back(row->id);
        if (row->status == 1) caughtOrHeavy.push_back(row->id);
        if (row->crime >= 8) {
            caughtOrHeavy.push_back(row->id);
            heavyCrime = true;
        }
    }
    // Any heavy crime replaces the whole list at once. Without one it takes three caught rows, so
    // two caught out of three leave the list as it is.
    if (caughtOrHeavy.size() > 2 || heavyCrime) {
        metrics.DeleteTableData<MetricsTypes::suspects>(all);
        // Zero makes the loop below build a complete new list of three.
        count = 0;
    } else if (count > 2) {
        // A full list that needs no replacement is left before the generator is asked for. A list
        // of one or two rows goes on and is topped up, keeping its existing rows.
        return;
    }
    ::Hephaestus* generator = G::O->Hephaestus.Get();
    if (count < 3 && !generator)
        throw std::runtime_error("The wanted list needs the car generator on the hub");
    for (; count < 3; ++count) {
        Driver driver = generator->GenRandomDriver(0);
        auto row = std::make_shared<MetricsTypes::suspects>();
        row->name = driver.surname + " " + driver.name;
        // The upper end is 7, so a row made here does not reach the limit of 8 that counts as
        // heavy above.
        row->crime = engine::Random::RangeInclusive(1, 7);
        row->pic = driver.pic;
        // Values 0 to 49 of 0 to 99 mark the suspect as dangerous, which is half of them.
        row->is_dangerous = engine::Random::RangeInclusive(0, 99) < 50 ? 1 : 0;
        // Rewards are multiples of 10 from 100 to 1000.
        row->reward = 10 * engine::Random::RangeInclusive(10, 100);
        row->status = 0;
        metrics.AddRowData(row);
    }
}

// --- Game server -----------------------------------------------------------------------------

void PlayerData::OnApplicationPause(bool paused) {
    // The id test matters because UpdateServerData would send a registration for id 0.
    if (!paused && id > 0) UpdateServerData();
}

void PlayerData::UpdateServerData() {
    ::HTTPClient* client = G::O->HTTPClient.Get();
    // Without a client the update is dropped, not queued; the next call sends the values as they
    // are then.
    if (!client) return;
    RequestData request;
    // Fixed at sending and captured by the callback, because the id may have changed by the time
    // the answer arrives.
    const bool registration = id == 0;
    if (registration) {
        const double now = SteadySeconds();
        // While a registration is waiting, further calls send nothing. With a client time limit of
        // 20 seconds the next one may go 25 seconds after the first, which also covers a request
        // that never answers.
        if (registrationSentAt_ && now - *registrationSentAt_ < client->timeoutSeconds + kRegistrationGrace)
            return;
        registrationSentAt_ = now;
        request.Add("action", "registerUser").Add("init_version", engine::Device::ApplicationVersion());
    } else {
        // Id, money, level and username come from the members, while the tutorial step and the
        // counters are read from the database, having no member here.
        request.Add("action", "getUserData")
            .Add("id", id)
            .Add("money", money)
            .Add("level", level)
            .Add("tutorial_last", Stored("patrol_tutorial_step"))
            .Add("tasks_completed", Stored("tasks_completed"))
            .Add("shifts_started", Stored("shifts_started"))
            .Add("chases_started", Stored("chases_started"))
            .Add("chases_successful", Stored("chases_successful"))
            .Add("game_version", G::O->Settings->appVersion)
            .Add("username", username)
            .Add("platform", engine::Device::Platform())
            .Add("lang", engine::Device::Language())
            .Add("version", engine::Device::ApplicationVersion())
            .AddSecret("token", Metrics().GetVariable("token").text);
    }
    // The answer may arrive after this component is gone, so the callback holds a reference that
    // it tests before use.
    engine::Ref<PlayerData> self(this);
    client->SendRequest("gateway", request, [self, registration](const ResponseData& response) {
        PlayerData* profile = self.Get();
        if (!profile) return;
        // Cleared whatever the status, so after a failed registration the next call may try again
        // without waiting. It is done before the reply is handled, as that may itself lead to
        // another UpdateServerData.
        if (registration) profile->registrationSentAt_.reset();
        profile->OnServerReply(response);
    });
}

// Takes the answer by the "action" it names, not by the request that was sent. Failed requests,
// empty bodies and unknown actions change nothing.
void PlayerData::OnServerReply(const ResponseData& response) {
    if (response.status != RequestStatus::OK || !response.data || response.data->empty()) return;
    // Exceptions are switched off, so malformed JSON gives a discarded value that is not an object
    // and is logged by the next test.
    engine::json answer = engine::json::parse(*response.data, nullptr, false);
    if (!answer.is_object()) {
        print("server answer is not an object", *response.data);
        return;
    }
    auto action = answer.find("action");
    if (action == answer.end() || !action->is_string()) return;
    if (*action == "registerUser") {
        // A missing id is passed over silently; one that is present but unusable is logged. Both
        // leave the profile unregistered, so a later update registers again.
        if (!answer.contains("id")) return;
        auto newId = IntegerMember(answer, "id");
        if (!newId) {
            print("server gave an id that is not a whole number", answer["id"].dump());
            return;
        }
        // The token first: a profile with an id always has the token that goes with it.
        Metrics().SetVariable("token", TokenMember(answer).value_or(""));
        id = *newId;
        // Stored before the reload, because UpdateVariables reads the id back from the database
        // and would otherwise undo the assignment.
        WholeVariable::Store(Metrics(), "id", id);
        UpdateVariables();
    } else if (*action == "getUserData") {
        // A profile registered before tokens existed is given one by its next update.
        if (auto token = TokenMember(answer)) Metrics().SetVariable("token", *token);
        auto delivery = answer.find("delivery");
        if (delivery == answer.end() || !delivery->is_object()) return;
        // No money in the delivery is an ordinary answer and is not logged.
        if (!delivery->contains("money")) return;
        auto granted = IntegerMember(*delivery, "money");
        if (!granted) {
            print("server delivered money that is not a whole number", (*delivery)["money"].dump());
            return;
        }
        // Zero is skipped to spare a write and two redraws. The amount is added to the stored
        // money, and a negative one stops at 0.
        if (*granted != 0) changeMoney(*granted);
    }
}

// --- Notifications ---------------------------------------------------------------------------

long long PlayerData::SecondsToNoon(std::chrono::system_clock::time_point now) {
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    std::tm midnight = local;
    // Day 32 of a month is allowed here, as mktime carries it into the next month. The -1 below
    // makes it work out for itself whether daylight saving applies at that midnight.
    midnight.tm_mday += 1;
    midnight.tm_hour = midnight.tm_min = midnight.tm_sec = 0;
    midnight.tm_isdst = -1;
    // Seconds to the coming midnight plus twelve hours, which is noon tomorrow. At 15:00 that is
    // 32400 + 43200 = 75600, or 21 hours. At 09:00 it is 97200, more than a day, so today's noon
    // is still ahead and one day is taken off: 10800, or 3 hours. At exactly 12:00 it is 86400,
    // which is kept and means tomorrow.
    long long target = static_cast<long long>(std::mktime(&midnight) - t) + 43200;
    if (target > 86400) target -= 86400;
    if (target < 0) target += 86400;
    return target;
}

// Schedules the free coins notice and, unless bonusOnly is set, the noon reminders. Nothing is
// cancelled here; GameStart clears the earlier ones before its delayed call.
void PlayerData::createNotifications(bool bonusOnly) {
    LocalizationManager& l10n = *G::O->L10n;
    const char* smallIcon = "icon_1";
    const char* largeIcon = "icon_0";
    const long long now = UnixNow();
    secLeft = static_cast<int>(RewardClock::SecondsLeft(Metrics(), now));
    // Coins that are already ready, with no time left, need no notice.
    if (secLeft > 0)
        engine::LocalNotifications::Schedule(l10n.GetText("push_title"), l10n.GetText("push_text"), secLeft,
                                             smallIcon, largeIcon, "");
    const long long target = SecondsToNoon(engine::Device::Now());
    if (target >= 1 && !bonusOnly) {
        const std::string title = l10n.GetText("push_title");
        const std::string text = l10n.GetText("push_reminder_text");
        // One reminder for each of the next three noons: at target, target + 86400 and target +
        // 172800 seconds.
        for (long long day = 0; day < 3; ++day)
            engine::LocalNotifications::Schedule(title, text, static_cast<double>(target + day * 86400),
                                                 smallIcon, largeIcon, "");
    }
}

// --- Start-up --------------------------------------------------------------------------------

void PlayerData::GameStart() {
    // The start-up's writes (defaults, the car row, the wanted list) reach the disk together.
    DataManager::WriteBatch batch(Metrics());
    DataManager& dictionary = Dictionary();
    carSpeedDictionary = dictionary.GetTableData<DictTypes::max_speed_upgrade>();
    carOvertakeDictionary = dictionary.GetTableData<DictTypes::car_overtake_upgrade>();
    carRadarDictionary = dictionary.GetTableData<DictTypes::following_radar_upgrade>();
    carCameraDictionary = dictionary.GetTableData<DictTypes::following_camera_upgrade>();
    policeCarsDictionary = dictionary.GetTableData<DictTypes::police_cars>();
    // Before resetPatrol, which needs the level row, and before UpdateServerData, which needs the
    // id and the values to send.
    UpdateVariables();
    resetPatrol();
    UpdateStats(0, 0, 0);
    checkSuspects();
    // If UpdateVariables has just sent a registration for a new profile, this call stops at the
    // waiting check and no second one goes out.
    UpdateServerData();
    engine::LocalNotifications::Initialize();
    // Clears what an earlier run scheduled, since the times are worked out anew. It must come
    // before createNotifications, or it would remove the new ones.
    engine::LocalNotifications::CancelAll();
    PerformWithDelay(1, [this] { createNotifications(false); });
}

// Makes the members and operations reachable by name, so a renamed string breaks callers that the
// compiler cannot check. totalMissed is a property because setting it must pass through the setter
// that redraws the top bar.
RW_COMPONENT(PlayerData) {
    r.Base<MegaBehavior>()
        .Field("id", &PlayerData::id)
        .Field("level", &PlayerData::level)
        .Field("exp", &PlayerData::exp)
        .Field("ammo", &PlayerData::ammo)
        .Field("energy", &PlayerData::energy)
        .Field("money", &PlayerData::money)
        .Field("username", &PlayerData::username)
        .Field("current_car", &PlayerData::current_car)
        .Field("stops", &PlayerData::stops)
        .Field("karma", &PlayerData::karma)
        .Field("successfulStops", &PlayerData::successfulStops)
        .Field("carStopShows", &PlayerData::carStopShows)
        .Field("fines", &PlayerData::fines)
        .Field("moneyPatrol", &PlayerData::moneyPatrol)
        .Field("finesLimit", &PlayerData::finesLimit)
        .Field("totalFines", &PlayerData::totalFines)
        .Field("totalStops", &PlayerData::totalStops)
        .Property<int>(
            "totalMissed", [](const PlayerData& p) { return p.totalMissed(); },
            [](PlayerData& p, int v) { p.set_totalMissed(v); })
        .Field("totalAccidents", &PlayerData::totalAccidents)
        .Field("totalSeaches", &PlayerData::totalSeaches)
        .Field("totalArrests", &PlayerData::totalArrests)
        .Field("totalMoneyEarned", &PlayerData::totalMoneyEarned)
        .Field("isTrafficMode", &PlayerData::isTrafficMode)
        .Field("trafficModeWin", &PlayerData::trafficModeWin)
        .Field("trafficLimit", &PlayerData::trafficLimit)
        .Field("arrestPenalty", &PlayerData::arrestPenalty)
        .Field("stopPenalty", &PlayerData::stopPenalty)
        .Field("searchPenalty", &PlayerData::searchPenalty)
        .Field("isArrest", &PlayerData::isArrest)
        .Field("isSearch", &PlayerData::isSearch)
        .Field("missedIssues", &PlayerData::missedIssues)
        .Field("foundIssues", &PlayerData::foundIssues)
        .Field("statsStops", &PlayerData::statsStops)
        .Field("statsMoney", &PlayerData::statsMoney)
        .Field("statsFines", &PlayerData::statsFines)
        .Field("secLeft", &PlayerData::secLeft)
        .Operation("changeMoney", &PlayerData::changeMoney)
        .Operation("changeExp", &PlayerData::changeExp)
        .Operation("changeAmmo", &PlayerData::changeAmmo)
        .Operation("changeEnergy", &PlayerData::changeEnergy)
        .Operation("changeKarma", &PlayerData::changeKarma)
        .Operation("changeMoneyPatrol", &PlayerData::changeMoneyPatrol)
        .Operation("changeStops", &PlayerData::changeStops)
        .Operation("changeFines", &PlayerData::changeFines)
        .Operation("resetPatrol", &PlayerData::resetPatrol)
        .Operation("refillAmmo", &PlayerData::refillAmmo)
        .Operation("UpdateVariables", &PlayerData::UpdateVariables)
        .Operation("UpdateStats", &PlayerData::UpdateStats)
        .Operation("ResetStats", &PlayerData::ResetStats)
        .Operation("checkSuspects", &PlayerData::checkSuspects)
        .Operation("UpdateServerData", &PlayerData::UpdateServerData)
        .Operation("createNotifications", &PlayerData::createNotifications)
        .Operation("GameStart", &PlayerData::GameStart)
        .Operation("UpdateQuest", &PlayerData::UpdateQuest)
        .Operation("CheckLevelUp", &PlayerData::CheckLevelUp);
}
