// Fuzzes the client's reading of the game server's answers: the outer JSON object with its
// "result" and "data" members, the inner answer the profile reads, and the log's copy of the
// answer with the token hidden.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/json.h"
#include "services/HTTPClient.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string body = fuzzsupport::Text(data, size);
    ResponseData response;
    if (HTTPClient::ReadAnswer(body, response) && response.data) {
        engine::json inner = engine::json::parse(*response.data, nullptr, false);
        if (inner.is_object()) (void)inner.dump();
    }
    (void)HTTPClient::LoggedBody(body);
    return 0;
}
