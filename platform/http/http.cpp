/*
 * Turns a request into a configured libcurl handle on the calling thread and passes it to the
 * worker that runs it. Problems found while preparing are thrown from Send before anything is
 * started; later failures arrive inside the HttpResponse. The answer travels back through the
 * main-thread queue, stamped with the epoch read at send time, so it is dropped if the world has
 * been replaced meanwhile.
 */
#include "platform/http/http.h"

#include <curl/curl.h>

#include <memory>

#include "platform/device.h"
#include "platform/http/http_worker.h"
#include "platform/http/main_thread_queue.h"

namespace engine {
namespace {

std::string Escape(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    if (!escaped) throw HttpError("cannot encode a request field");
    std::string out(escaped);
    curl_free(escaped);
    return out;
}

// Checks the address and tells whether it already carries a query.
bool CheckAddress(const std::string& url) {
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> u(curl_url(), curl_url_cleanup);
    if (!u) throw HttpError("cannot parse addresses");
    // With no flags set, libcurl guesses no scheme, so "example.com/x" is refused here.
    if (curl_url_set(u.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK)
        throw HttpError("not a valid address: '" + url + "'");
    char* scheme = nullptr;
    curl_url_get(u.get(), CURLUPART_SCHEME, &scheme, 0);
    std::string s = scheme ? scheme : "";
    curl_free(scheme);
    if (s != "http" && s != "https")
        throw HttpError("only http and https addresses are allowed: '" + url + "'");
    char* query = nullptr;
    bool hasQuery = curl_url_get(u.get(), CURLUPART_QUERY, &query, 0) == CURLUE_OK && query && *query;
    curl_free(query);
    return hasQuery;
}

// Returning fewer bytes than were offered makes libcurl abort the transfer. The size is tested
// before appending, so the body never exceeds kMaxBody, and bodyTooLarge lets Finish report the
// real cause.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    if (t->body.size() + n > HttpWorker::kMaxBody) {
        t->bodyTooLarge = true;
        return 0;  // fails the transfer
    }
    t->body.append(data, n);
    return n;
}

// curl_easy_setopt is variadic and reads the value by the option's type, so callers must pass
// exactly that type: 1L, not 1.
template <class V>
void Set(CURL* easy, CURLoption option, V value) {
    if (CURLcode code = curl_easy_setopt(easy, option, value); code != CURLE_OK)
        throw HttpError(std::string("libcurl refused a request option: ") + curl_easy_strerror(code));
}

std::unique_ptr<HttpTransfer> Prepare(const HttpRequest& request) {
    bool hasQuery = CheckAddress(request.url);
    auto t = std::make_unique<HttpTransfer>();
    // From here the HttpTransfer owns the handle, so a throw further down frees it.
    t->easy = curl_easy_init();
    if (!t->easy) throw HttpError("libcurl could not create a transfer");
    CURL* e = t->easy;

    std::string url = request.url;
    std::string encoded = Http::EncodeFields(request.fields);
    if (request.method == HttpMethod::Get) {
        if (!encoded.empty()) url += (hasQuery ? "&" : "?") + encoded;
        Set(e, CURLOPT_HTTPGET, 1L);
    } else {
        Set(e, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once; the
        // copy lets `encoded` go out of scope.
        Set(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(encoded.size()));
        Set(e, CURLOPT_COPYPOSTFIELDS, encoded.c_str());
        t->headers = curl_slist_append(t->headers, "Content-Type: application/x-www-form-urlencoded");
        // A header name with nothing after the colon removes libcurl's own header. The list is not
        // copied, so the transfer keeps it until the handle is gone.
        t->headers = curl_slist_append(t->headers, "Expect:");
        if (!t->headers) throw HttpError("cannot build the request headers");
        Set(e, CURLOPT_HTTPHEADER, t->headers);
    }
    Set(e, CURLOPT_URL, url.c_str());
    Set(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Set(e, CURLOPT_FOLLOWLOCATION, 0L);
    Set(e, CURLOPT_MAXREDIRS, 0L);
    // Keeps libcurl from using signals for timeouts, which is unsafe with several threads.
    Set(e, CURLOPT_NOSIGNAL, 1L);
    if (request.timeoutSeconds > 0) {
        long ms = static_cast<long>(request.timeoutSeconds * 1000);
        Set(e, CURLOPT_TIMEOUT_MS, ms);
        Set(e, CURLOPT_CONNECTTIMEOUT_MS, ms);
    }
    if (!request.caFile.empty()) Set(e, CURLOPT_CAINFO, request.caFile.c_str());
    Set(e, CURLOPT_ACCEPT_ENCODING, "");
    std::string agent = "Roadwatch/" + Device::ApplicationVersion();
    Set(e, CURLOPT_USERAGENT, agent.c_str());
    // libcurl keeps these pointers. They stay valid while ownership moves between threads because
    // the HttpTransfer itself stays at one heap address.
    Set(e, CURLOPT_ERRORBUFFER, t->errorText);
    Set(e, CURLOPT_WRITEFUNCTION, &KeepBody);
    Set(e, CURLOPT_WRITEDATA, static_cast<void*>(t.get()));
    return t;
}

}  // namespace

// Fields {"q", "a&b"} and {"n", "1"} give "q=a%26b&n=1". Repeated names are kept, and an empty
// list gives an empty string.
std::string Http::EncodeFields(const HttpFields& fields) {
    std::string out;
    for (auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += Escape(name) + '=' + Escape(value);
    }
    return out;
}

void Http::Send(const HttpRequest& request, Completion done) {
    if (!done) throw HttpError("a request needs a completion");
    auto transfer = Prepare(request);
    HttpWorker& worker = HttpWorker::Instance();
    uint64_t epoch = MainThreadQueue::Epoch();
    // Runs on the worker thread, so it only posts; `done` itself is called when the main thread
    // drains the queue.
    transfer->finished = [epoch, done = std::move(done)](HttpResponse&& response) {
        MainThreadQueue::Post(epoch, [done, response = std::move(response)] { done(response); });
    };
    worker.Start(std::move(transfer));
}

size_t Http::InFlight() {
    return HttpWorker::Instance().InFlight();
}

}  // namespace engine
