// The game server's request path without the network: decoding an update's form, checking a
// token, and whole registrations and updates through the gateway on SQLite (each a committed
// transaction, so the disk's flush time is most of it).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "server/FormFields.h"
#include "server/Gateway.h"
#include "server/SqliteStorage.h"
#include "server/Token.h"

namespace {

// Ends in an empty token field so that a token can simply be appended. The escapes give the
// decoder real work: %26 is an ampersand inside the username and must not split the field.
const std::string kBenchServerUpdate =
    "action=getUserData&id=1&money=1234&level=7&tutorial_last=9&tasks_completed=3&shifts_started=40"
    "&chases_started=5&chases_successful=2&game_version=1.0.0%2Fru&username=Ivan%20%26%20Co"
    "&platform=Linux&lang=English&version=1.0.0&token=";

// A fresh SQLite storage in a temporary folder, removed afterwards.
struct BenchServerFolder {
    BenchServerFolder() {
        char pattern[] = "/tmp/rw-bench-server-XXXXXX";
        if (::mkdtemp(pattern)) path = pattern;
    }
    ~BenchServerFolder() {
        std::error_code ignored;
        // The error_code form reports a failure without throwing, which a destructor must not do.
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

// The token is made and appended before the loop, so only the decoding is timed.
void BM_ServerDecodeUpdateForm(benchmark::State& state) {
    const std::string body = kBenchServerUpdate + rwserver::NewToken();
    for (auto _ : state) benchmark::DoNotOptimize(rwserver::DecodeForm(body));
}
BENCHMARK(BM_ServerDecodeUpdateForm);

void BM_ServerTokenCheck(benchmark::State& state) {
    const std::string token = rwserver::NewToken();
    const std::string stored = rwserver::TokenDigest(token);
    // The digest is computed anew each time, as only the digest is kept for comparison; this times
    // the matching case.
    for (auto _ : state) benchmark::DoNotOptimize(rwserver::SameDigest(rwserver::TokenDigest(token), stored));
}
BENCHMARK(BM_ServerTokenCheck);

void BM_ServerRegisterOnSqlite(benchmark::State& state) {
    // Declared first so that it is destroyed last, after the gateway and the storage that uses the
    // folder.
    BenchServerFolder folder;
    rwserver::SqliteStorage storage(folder.path, 1);
    rwserver::Gateway gateway(storage);
    const rwserver::FormFields registration = {{"action", "registerUser"}, {"init_version", "1.0.0"}};
    for (auto _ : state) benchmark::DoNotOptimize(gateway.Handle(registration));
}
BENCHMARK(BM_ServerRegisterOnSqlite)->Unit(benchmark::kMicrosecond);

void BM_ServerUpdateOnSqlite(benchmark::State& state) {
    BenchServerFolder folder;
    rwserver::SqliteStorage storage(folder.path, 1);
    rwserver::Gateway gateway(storage);
    const std::string token = rwserver::NewToken();
    // Registers the player directly with the digest of the same token the update will carry, so
    // the two belong together.
    const int64_t id = storage.RegisterPlayer("1.0.0", rwserver::TokenDigest(token), 1);
    std::string body = kBenchServerUpdate + token;
    // Puts the real id into the form: for id 42, "id=1&" becomes "id=42&". The ampersand is part
    // of the match so that only a whole value of 1 fits.
    body.replace(body.find("id=1&"), 5, "id=" + std::to_string(id) + "&");
    const rwserver::FormFields update = *rwserver::DecodeForm(body);
    // The form is decoded once above, so this times the gateway and storage alone, updating the
    // same player each time.
    for (auto _ : state) benchmark::DoNotOptimize(gateway.Handle(update));
}
BENCHMARK(BM_ServerUpdateOnSqlite)->Unit(benchmark::kMicrosecond);

}  // namespace
