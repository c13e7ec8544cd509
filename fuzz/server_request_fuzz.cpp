// Fuzzes the game server's reading of requests: the form body decoded into fields, then the
// gateway's checks and answers on a real (scratch) database.
#include <cstdint>
#include <memory>

#include "fuzz/fuzz_support.h"
#include "server/FormFields.h"
#include "server/Gateway.h"
#include "server/SqliteStorage.h"

namespace {
// A fresh database now and then, so that registrations do not pile up over a long run.
constexpr int kInputsPerDatabase = 20000;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<rwserver::SqliteStorage> storage;
    static int inputs = 0;
    if (!storage || ++inputs % kInputsPerDatabase == 0) {
        storage.reset();
        fuzzsupport::Empty(fuzzsupport::ScratchFolder());
        storage = std::make_unique<rwserver::SqliteStorage>(fuzzsupport::ScratchFolder(), 1);
    }
    auto fields = rwserver::DecodeForm(fuzzsupport::Text(data, size));
    if (!fields) return 0;
    (void)rwserver::RepeatedField(*fields);
    rwserver::Gateway gateway(*storage, [] { return int64_t{1700000000}; });
    rwserver::GatewayAnswer answer = gateway.Handle(*fields);
    if (answer.body.empty()) __builtin_trap();  // every request gets an answer
    return 0;
}
