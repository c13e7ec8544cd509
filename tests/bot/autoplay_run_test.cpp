// The whole game played end to end: the executable's bot plays seeded shifts from an empty data
// folder, and the progress database it leaves must agree with what the bot saw paid, counted
// and caught; the log must hold no error line.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/json.h"

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

namespace {

std::string RunQuote(const std::string& s) {
    std::string q = "'";
    for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// The sanitizer build plays a shorter run (the same checks of the database and the log; the
// coverage of every part of the game is the optimized build's): five shifts take it longer
// than a test may run, and two took 163 s of the 280 allowed on a busy machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kRunShifts = 1;
#else
constexpr int kRunShifts = 5;
#endif

// One bot run, shared by the checks below.
struct BotRun {
    fs::path dir;
    int status = -1;
    std::vector<json> events;
    json summary;
    std::string log;

    std::vector<json> Of(const std::string& name) const {
        std::vector<json> found;
        for (const auto& e : events)
            if (e.value("event", std::string()) == name) found.push_back(e);
        return found;
    }
};

class AutoplayRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        run_ = new BotRun;
        char pattern[] = "/tmp/rw-autoplay-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        run_->dir = pattern;
        const fs::path data = run_->dir / "data";
        const std::string cmd = "timeout 280 " + RunQuote(ROADWATCH_BINARY) +
                                " --headless --autoplay --shifts " + std::to_string(kRunShifts) +
                                " --seed 3 --lang English --data-dir " +
                                RunQuote(data.string()) + " > " + RunQuote((run_->dir / "out.txt").string()) +
                                " 2> /dev/null";
        const int raw = std::system(cmd.c_str());
        run_->status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        std::ifstream out(run_->dir / "out.txt");
        for (std::string line; std::getline(out, line);) {
            json e = json::parse(line, nullptr, false);
            ASSERT_FALSE(e.is_discarded()) << "not a JSON line: " << line;
            run_->events.push_back(e);
            if (e.value("event", std::string()) == "summary") run_->summary = e;
        }
        std::ifstream log(data / "roadwatch.log");
        std::stringstream text;
        text << log.rdbuf();
        run_->log = text.str();
    }
    static void TearDownTestSuite() {
        std::error_code ec;
        if (run_) fs::remove_all(run_->dir, ec);
        delete run_;
        run_ = nullptr;
    }

    // Rows of a query on the progress database the run left.
    static std::vector<std::vector<std::string>> Query(const std::string& sql,
                                                       const std::string& database = "") {
        std::vector<std::vector<std::string>> rows;
        sqlite3* db = nullptr;
        const std::string file =
            database.empty() ? (run_->dir / "data" / "metrics.bytes").string() : database;
        if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << file;
            sqlite3_close(db);
            return rows;
        }
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
            ADD_FAILURE() << sqlite3_errmsg(db) << " in " << sql;
        } else {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                std::vector<std::string> row;
                for (int i = 0; i < sqlite3_column_count(statement); ++i) {
                    const unsigned char* v = sqlite3_column_text(statement, i);
                    row.push_back(v ? reinterpret_cast<const char*>(v) : "");
                }
                rows.push_back(row);
            }
        }
        sqlite3_finalize(statement);
        sqlite3_close(db);
        return rows;
    }
    static long long Variable(const std::string& name) {
        auto rows = Query("SELECT number FROM Variables WHERE name = '" + name + "'");
        return rows.empty() ? -1 : std::atoll(rows[0][0].c_str());
    }

    static BotRun* run_;
};

BotRun* AutoplayRun::run_ = nullptr;

// ctest runs every test in a process of its own, so the one seeded run is checked by one test:
// the groups of checks below, the coverage (which a missing part of the game skips) last.
class AutoplayChecks : public AutoplayRun {
protected:
    void PlaysTheAskedShiftsAndEveryPartOfTheGame();
    void MoneyIsWhatTheSummariesPaidAndTheShopTook();
    void CountersAndQuestsAgreeWithThePlay();
    void TheWantedListStaysConsistent();
};

TEST_F(AutoplayChecks, FiveSeededShiftsPlayAndTheProgressAgreesWithWhatWasPaidAndCounted) {
    ASSERT_FALSE(run_->summary.is_null()) << "no summary line";
    {
        SCOPED_TRACE("money");
        MoneyIsWhatTheSummariesPaidAndTheShopTook();
    }
    {
        SCOPED_TRACE("counters and quests");
        CountersAndQuestsAgreeWithThePlay();
    }
    {
        SCOPED_TRACE("wanted list");
        TheWantedListStaysConsistent();
    }
    SCOPED_TRACE("the shifts played");
    PlaysTheAskedShiftsAndEveryPartOfTheGame();
}

void AutoplayChecks::PlaysTheAskedShiftsAndEveryPartOfTheGame() {
    ASSERT_FALSE(run_->summary.is_null()) << "no summary line";
    EXPECT_EQ(run_->summary["problems"], json::array()) << run_->summary.dump();
    EXPECT_TRUE(run_->summary.value("ok", false)) << run_->summary.dump();
    EXPECT_EQ(run_->summary["unavailable"], json::array()) << "a part of the game the bot could not play";
    const size_t error = run_->log.find("ERROR:");
    EXPECT_EQ(error, std::string::npos) << run_->log.substr(error == std::string::npos ? 0 : error, 400);
    EXPECT_EQ(run_->status, 0);
    EXPECT_EQ(run_->summary.value("shiftsPlayed", 0), kRunShifts);
    // Every chase ends: caught, wrecked, escaped, or given up through the menu.
    EXPECT_EQ(run_->Of("chase_end").size() + run_->Of("chase_given_up").size(), run_->Of("chase_started").size());
    // Every crossroad played is won.
    for (const auto& e : run_->Of("shift_end"))
        if (e.value("kind", std::string()) == "crossroad") {
            EXPECT_EQ(e["won"], true) << e.dump();
        }
    if (kRunShifts < 5) return;
    // The seeded run covers a patrol shift with stops, a chase, a crossroad shift and a level-up.
    const std::pair<const char*, const char*> covered[] = {{"carsStopped", "stops"},
                                                           {"chases", "chase"},
                                                           {"crossroadShifts", "crossroad"},
                                                           {"levelUps", "level-up"}};
    for (auto [counter, what] : covered) EXPECT_GT(run_->summary.value(counter, 0), 0) << "no " << what;
}

void AutoplayChecks::MoneyIsWhatTheSummariesPaidAndTheShopTook() {
    ASSERT_FALSE(run_->events.empty());
    long long money = run_->events.front().value("money", 0);
    long long chaseChange = 0;
    for (const auto& e : run_->events) {
        const std::string name = e.value("event", std::string());
        if (name == "free_coins") money += e.value("amount", 0);
        if (name == "ammo_bought") money -= e.value("price", 0);
        // A chase's shots at other cars cost money: at its end, when given up, and a shot that
        // landed after the end.
        if (name == "chase_end" || name == "chase_given_up" || name == "chase_cost")
            chaseChange += e.value("moneyChange", 0);
        if (name == "shift_end") {
            money = std::max(0LL, money + chaseChange + e.value("paid", 0));
            chaseChange = 0;
            EXPECT_EQ(e.value("money", -1), money) << e.dump();
        }
    }
    EXPECT_EQ(Variable("money"), money);
    EXPECT_EQ(run_->summary.value("money", -1), money);
}

void AutoplayChecks::CountersAndQuestsAgreeWithThePlay() {
    // A press of the start button counts a shift, also when the roulette could not load its road.
    EXPECT_EQ(Variable("shifts_started"),
              static_cast<long long>(run_->Of("shift_started").size() + run_->Of("start_refused").size()));
    EXPECT_EQ(Variable("chases_started"), static_cast<long long>(run_->Of("chase_started").size()));
    EXPECT_EQ(Variable("chases_successful"), run_->summary.value("chasesCaught", 0));
    // The one-hour statistics hold each patrol shift's stops, fines and money.
    long long stops = 0, fines = 0, paid = 0;
    for (const auto& e : run_->Of("shift_end"))
        if (e.value("kind", std::string()) == "patrol" &&
            e.value("stops", 0) + e.value("fines", 0) + e.value("paid", 0) > 0) {
            stops += e.value("stops", 0);
            fines += e.value("fines", 0);
            paid += e.value("paid", 0);
        }
    auto sums =
        Query("SELECT COALESCE(SUM(stops),0), COALESCE(SUM(fines),0), COALESCE(SUM(money),0) FROM stats");
    ASSERT_EQ(sums.size(), 1u);
    EXPECT_EQ(std::atoll(sums[0][0].c_str()), stops);
    EXPECT_EQ(std::atoll(sums[0][1].c_str()), fines);
    EXPECT_EQ(std::atoll(sums[0][2].c_str()), paid);
    // Level and quests: every quest before the current one is complete, and each advance and
    // each level counted once.
    const long long level = Variable("new_level"), current = Variable("current_task_index");
    EXPECT_EQ(level,
              run_->events.front().value("level", 1) + static_cast<long long>(run_->Of("level_up").size()));
    EXPECT_EQ(Variable("reported_level"), level);
    ASSERT_GE(current, 1);
    ASSERT_LE(current, 3);
    EXPECT_EQ(Variable("tasks_completed"), 3 * (level - 1) + (current - 1));
    const std::string dictionary = std::string(ROADWATCH_BUILD_DIR) + "/content/data/dictionary.bytes";
    auto quests = Query(
        "SELECT number FROM quests WHERE new_level = " + std::to_string(level) + " ORDER BY id", dictionary);
    ASSERT_GE(quests.size(), 3u);
    for (long long i = 1; i < current; ++i)
        EXPECT_GE(Variable("task" + std::to_string(i) + "_progress"), std::atoll(quests[i - 1][0].c_str()))
            << "quest " << i << " is behind the current one but not complete";
}

void AutoplayChecks::TheWantedListStaysConsistent() {
    auto rows = Query("SELECT name, status, crime, reward FROM suspects");
    EXPECT_EQ(rows.size(), 3u);
    std::set<std::string> names;
    int caught = 0;
    for (const auto& r : rows) {
        EXPECT_FALSE(r[0].empty());
        names.insert(r[0]);
        const int status = std::atoi(r[1].c_str()), crime = std::atoi(r[2].c_str()),
                  reward = std::atoi(r[3].c_str());
        EXPECT_TRUE(status == 0 || status == 1) << r[0];
        EXPECT_TRUE(crime >= 1 && crime <= 7) << r[0];
        EXPECT_TRUE(reward >= 100 && reward <= 1000 && reward % 10 == 0) << r[0];
        caught += status;
    }
    EXPECT_EQ(names.size(), rows.size()) << "a suspect twice on the list";
    // Only an arrested wanted driver is marked caught.
    int wantedArrests = 0;
    for (const auto& v : run_->Of("verdict"))
        for (const auto& id : v["proven"])
            if (id == 43 && v.value("verdict", std::string()) == "arrest") ++wantedArrests;
    EXPECT_LE(caught, wantedArrests);
    EXPECT_LE(caught, 2);
}

}  // namespace
