// The one thread that runs every HTTP transfer (a libcurl multi handle), so that several
// requests can be in flight at once without blocking the main thread.
#pragma once

#include <curl/curl.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/http/http.h"

namespace engine {

// One prepared transfer: the easy handle and the buffers it writes into.
struct HttpTransfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    char errorText[CURL_ERROR_SIZE] = {};
    std::string body;
    bool bodyTooLarge = false;
    // Called on the worker thread when the transfer has ended.
    std::function<void(HttpResponse&&)> finished;
    ~HttpTransfer();
};

class HttpWorker {
public:
    static HttpWorker& Instance();  // first call on the main thread
    // Largest response body kept; a larger one fails the transfer.
    static constexpr size_t kMaxBody = 8 * 1024 * 1024;

    void Start(std::unique_ptr<HttpTransfer> transfer);
    size_t InFlight() const { return inFlight_.load(); }

    ~HttpWorker();

private:
    HttpWorker();
    void Run();
    void Finish(CURL* easy, CURLcode code);

    CURLM* multi_ = nullptr;
    std::mutex mutex_;
    std::vector<std::unique_ptr<HttpTransfer>> incoming_;
    bool stop_ = false;
    std::map<CURL*, std::unique_ptr<HttpTransfer>> running_;  // worker thread only
    std::atomic<size_t> inFlight_{0};
    std::thread thread_;
};

}  // namespace engine
