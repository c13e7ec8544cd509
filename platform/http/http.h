// HTTP for the game on libcurl: a form POST or a GET with a query, transferred on a worker
// thread, with the outcome delivered once on the main thread at the start of a later frame.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// A request that cannot be started (a bad address, a scheme other than http or https).
class HttpError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class HttpMethod { Get, Post };

using HttpFields = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
    HttpMethod method = HttpMethod::Post;
    std::string url;             // http:// or https://, without a query
    HttpFields fields;           // the form body of a POST, the query of a GET; sent in this order
    double timeoutSeconds = 30;  // limit of the whole transfer; 0 or less means none
    std::string caFile;          // trust only the certificates in this PEM file (a self-hosted server);
                                 // empty: the system's certificate store
};

struct HttpResponse {
    long statusCode = 0;               // 0 when no HTTP answer arrived
    std::optional<std::string> error;  // the transport's error text when the transfer failed
    bool timedOut = false;             // the failure was the time limit
    std::string body;
};

class Http {
public:
    using Completion = std::function<void(const HttpResponse&)>;

    // Main thread. Starts the transfer on the worker thread; `done` runs once on the main thread,
    // at the start of the first frame after the transfer ended. Redirects are not followed and no
    // 100-continue is asked for. Throws HttpError when the request cannot start.
    static void Send(const HttpRequest& request, Completion done);

    // name=value pairs joined with "&", every name and value percent-encoded (UTF-8), so a value
    // holding "&" or "=" stays one value of one field.
    static std::string EncodeFields(const HttpFields& fields);

    // Transfers started and not yet handed to the main thread.
    static size_t InFlight();
};

}  // namespace engine
