// The game-server client: sends a request to one of the server's scripts in the background and
// calls the caller's listener once, on the main thread, with the outcome.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/MegaBehavior.h"

enum class RequestStatus { OK = 0, NoConnection = 1, ServerNotResponding = 2, BadRequest = 3 };
const char* RequestStatusName(RequestStatus status);

// The fields of a request, sent in the order they were added.
class RequestData {
public:
    // Adds a field; a name added before keeps its place and takes the new value.
    RequestData& Add(const std::string& name, const std::string& value);
    RequestData& Add(const std::string& name, long long value) { return Add(name, std::to_string(value)); }
    // Adds a field whose value is a secret (the player's token): sent like any other, shown as
    // kHidden in the log.
    RequestData& AddSecret(const std::string& name, const std::string& value);
    // name=value joined with "&", nothing escaped (for the log); secret values are hidden.
    std::string queryString() const;
    const std::vector<std::pair<std::string, std::string>>& fields() const { return fields_; }

    static constexpr const char* kHidden = "<hidden>";

private:
    std::vector<std::pair<std::string, std::string>> fields_;
    std::vector<std::string> secrets_;  // names of the fields whose values are not logged
};

struct ResponseData {
    RequestStatus status = RequestStatus::OK;
    int result = 0;                   // the answer's "result", 0 when absent
    std::optional<std::string> data;  // the answer's "data", none when absent
};

using RequestListener = std::function<void(const ResponseData&)>;

class HTTPClient : public MegaBehavior {
public:
    static constexpr const char* kDefaultHost = "http://127.0.0.1:8080/olvek/";

    std::string host = kDefaultHost;
    int timeoutSeconds = 30;
    bool enableLog = true;
    bool useSystemHttp = false;
    // A PEM file of the certificates to trust for an https server of our own (a self-signed
    // one); empty: the system's certificate store.
    std::string caFile;

    // Applies the server override and sets up the alternative transport's connection.
    void Awake() override;

    // Sends `requestData` to host + method + ".php" and later calls `listener` once on the main
    // thread. A request that cannot start is logged and its listener is never called.
    void SendRequest(const std::string& method, const RequestData& requestData, RequestListener listener);

    // The server address given on the command line (`--server URL`); it replaces `host` when a
    // client wakes. A missing trailing "/" is added. Empty: the scene's value stays.
    static void SetServerOverride(const std::string& url);
    static const std::string& ServerOverride();

    // Unpacks an answer body into `result` and `data`; false when the body is not JSON.
    static bool ReadAnswer(const std::string& body, ResponseData& response);

    // The answer body as the log shows it: a "token" in the inner answer reads kHidden; any
    // other body is unchanged.
    static std::string LoggedBody(const std::string& body);

private:
    void SendForm(const std::string& method, const RequestData& requestData, RequestListener listener);
    void SendQuery(const std::string& method, const RequestData& requestData, RequestListener listener);
    int systemHttpTimeout_ = 30;  // the alternative transport's time limit, fixed when the client wakes
};
