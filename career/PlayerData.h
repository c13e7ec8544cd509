// The player's profile (G::O->PlayerData): money, level, ammunition, the patrol car in use, the
// counters of the current shift, the one-hour statistics, the wanted list, the quests and the
// copy of the profile on the game server. Every change goes through an operation here and is
// written to the progress database at once.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/DataManager.h"
#include "data/DictTypes.h"
#include "data/MetricsTypes.h"
#include "foundation/MegaBehavior.h"

struct ResponseData;

class PlayerData : public MegaBehavior {
public:
    // Persisted career values, each mirrored in the variable of the same name ("new_level" for level).
    int id = 0;
    int level = 1;
    int exp = 0;
    int ammo = 0;
    int energy = 0;
    int money = 0;
    std::string username;

    // Derived from the level.
    std::shared_ptr<DictTypes::newLevels> newLevelData;

    // The patrol car in use and the upgrade lists (level n is element n - 1).
    int current_car = 1;
    std::shared_ptr<MetricsTypes::police_cars> policeCarData;
    DataManager::Rows<DictTypes::max_speed_upgrade> carSpeedDictionary;
    DataManager::Rows<DictTypes::car_overtake_upgrade> carOvertakeDictionary;
    DataManager::Rows<DictTypes::following_radar_upgrade> carRadarDictionary;
    DataManager::Rows<DictTypes::following_camera_upgrade> carCameraDictionary;
    DataManager::Rows<DictTypes::police_cars> policeCarsDictionary;

    // Shift counters (reset by resetPatrol).
    int stops = 0;
    int karma = 0;
    int successfulStops = 0;
    int carStopShows = 0;
    int fines = 0;
    int moneyPatrol = 0;
    int finesLimit = 0;

    // Shift totals shown by the end-of-shift window.
    int totalFines = 0;
    int totalStops = 0;
    int totalAccidents = 0;
    int totalSeaches = 0;
    int totalArrests = 0;
    int totalMoneyEarned = 0;
    int totalMissed() const { return _totalMissed; }
    void set_totalMissed(int value);  // also redraws the top bar with the bounce
    bool isTrafficMode = false;
    bool trafficModeWin = false;
    int trafficLimit = 0;

    // Scratch state of the inspection windows.
    bool arrestPenalty = false;
    bool stopPenalty = false;
    bool searchPenalty = false;
    bool isArrest = false;
    bool isSearch = false;
    std::vector<int> missedIssues;
    std::vector<int> foundIssues;

    // Sums of the results of the last hour.
    int statsStops = 0;
    int statsMoney = 0;
    int statsFines = 0;

    // Seconds until the free coins are ready again (set by createNotifications).
    int secLeft = 0;

    void Start() override;
    // Coming back from the background sends a registered profile to the server.
    void OnApplicationPause(bool paused) override;

    void changeMoney(int d);
    void changeExp(int d);
    void changeAmmo(int d);
    void changeEnergy(int d);
    void changeKarma(int d);
    void changeMoneyPatrol(int d);
    void changeStops(int d);
    void changeFines(int d);
    void resetPatrol();
    void refillAmmo();

    void UpdateVariables();
    void UpdateStats(int stops, int fines, int money);
    void ResetStats(int stops, int fines, int money);
    void checkSuspects();
    void UpdateServerData();
    void createNotifications(bool bonusOnly);
    void GameStart();

    // Quests of the current level.
    void UpdateQuest(int taskType, int value, bool isReplace, int taskOption);
    void CheckLevelUp();
    // The quests of `level` in table order (quest 1 first).
    static DataManager::Rows<DictTypes::quests> QuestsOfLevel(int level);
    // The name of the progress variable of quest `index` ("task2_progress").
    static std::string TaskProgressName(int index);

    // The answer of the game server to a profile request.
    void OnServerReply(const ResponseData& response);

    // Seconds from `now` (local time) to the next 12:00 local time, in 1..86400.
    static long long SecondsToNoon(std::chrono::system_clock::time_point now);

private:
    int Stored(const std::string& name) const;
    // The views of the profile: the hub's main interface, the scene's top bar (with its bounce)
    // and the open profile screen, each reached by its registered name when it exists.
    static void RefreshMainBar();
    static void BounceTopBar();
    static void RedrawProfileScreen();
    static DataManager& Metrics();
    static DataManager& Dictionary();

    int _totalMissed = 0;
    // When the registration now waiting for its answer was sent (steady clock seconds); a second
    // one is not sent meanwhile, so that one installation gets one id.
    std::optional<double> registrationSentAt_;
};
