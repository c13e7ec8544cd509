// The one script the game calls: reads a request's fields, checks them, asks the storage, and
// builds the answer the game's client parses, a JSON object whose "data" is a JSON text.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "server/FormFields.h"
#include "server/Storage.h"

namespace rwserver {

struct GatewayAnswer {
    int httpStatus = 200;
    std::string body;
    std::string action;               // a known action's name, or "-": safe to log
    std::optional<int64_t> playerId;  // the player the request named or created
    int result = 0;
    int64_t delivered = 0;  // money paid out with this answer
};

class Gateway {
public:
    // The longest text field accepted, in bytes.
    static constexpr size_t kMaxTextField = 256;

    using Clock = std::function<int64_t()>;  // Unix seconds

    explicit Gateway(Storage& storage, Clock clock = {});

    GatewayAnswer Handle(const FormFields& fields);

    // An answer that refuses a request before it reached the gateway (too large, too many).
    static std::string RefusalBody(const std::string& reason);

private:
    GatewayAnswer Register(const FormFields& fields);
    GatewayAnswer Update(const FormFields& fields);
    int64_t Now() const;

    Storage& storage_;
    Clock clock_;
};

}  // namespace rwserver
