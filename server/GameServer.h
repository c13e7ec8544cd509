// The HTTP side of the server on cpp-httplib: POST and GET of PREFIX/gateway.php, bounded
// request sizes, a request rate per address, one log line per request, and a stop that lets
// the requests in progress finish.
#pragma once

#include <httplib.h>

#include <functional>
#include <memory>
#include <string>

#include "server/Gateway.h"
#include "server/RateLimiter.h"

namespace rwserver {

struct GameServerSettings {
    std::string prefix = "/olvek";
    size_t maxBodyBytes = 16 * 1024;
    double ratePerSecond = 20;  // per address; 0: no limit
    double rateBurst = 60;
    size_t threads = 8;
    // How long a connection waits for its next request (and a new one for its first). A stop
    // waits for the connections that are waiting, so this is also the longest a stop can take.
    // At least 1: with 0 the library drops a connection whose request is 10 ms late.
    int keepAliveSeconds = 2;
    // Where the request lines go; standard error when empty.
    std::function<void(const std::string&)> log;
};

class GameServer {
public:
    GameServer(Storage& storage, GameServerSettings settings);
    ~GameServer();

    // Binds ADDRESS:PORT (port 0: any free port); returns the port, or -1 when it cannot.
    int Bind(const std::string& address, int port);
    // Serves until Stop(); the requests in progress are answered before it returns.
    bool Run();
    void Stop();

private:
    void Answer(const httplib::Request& request, httplib::Response& response, const FormFields* fields);
    void Log(const std::string& line);

    GameServerSettings settings_;
    Gateway gateway_;
    RateLimiter limiter_;
    httplib::Server http_;
    std::mutex logMutex_;
};

}  // namespace rwserver
