/*
 * Runs all transfers on one thread around a libcurl multi handle. Start passes a transfer in
 * through the mutex-guarded incoming_; Run moves it to running_ and drives it, and Finish builds
 * the response and calls its callback. While the thread runs, other threads touch the multi handle
 * only to wake it.
 */
#include "platform/http/http_worker.h"

namespace engine {

HttpTransfer::~HttpTransfer() {
    // The handle still refers to the header list, so it goes first.
    if (easy) curl_easy_cleanup(easy);
    if (headers) curl_slist_free_all(headers);
}

HttpWorker& HttpWorker::Instance() {
    static HttpWorker worker;
    return worker;
}

HttpWorker::HttpWorker() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    if (!multi_) throw HttpError("libcurl could not create its transfer set");
    thread_ = std::thread([this] { Run(); });
}

// The thread must be joined before the multi handle is freed. Transfers not finished by then are
// dropped without their callback.
HttpWorker::~HttpWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    curl_multi_wakeup(multi_);
    if (thread_.joinable()) thread_.join();
    curl_multi_cleanup(multi_);
}

void HttpWorker::Start(std::unique_ptr<HttpTransfer> transfer) {
    // Counted before it is queued, so the decrement in Finish cannot come first and wrap the
    // counter below zero.
    ++inFlight_;
    {
        std::lock_guard lock(mutex_);
        incoming_.push_back(std::move(transfer));
    }
    curl_multi_wakeup(multi_);
}

void HttpWorker::Run() {
    for (;;) {
        std::vector<std::unique_ptr<HttpTransfer>> added;
        {
            std::lock_guard lock(mutex_);
            if (stop_) break;
            added.swap(incoming_);
        }
        for (auto& t : added) {
            CURL* easy = t->easy;
            if (CURLMcode mc = curl_multi_add_handle(multi_, easy); mc != CURLM_OK) {
                // Finish looks the transfer up in running_, so even one that could not be added
                // goes there to have its failure reported.
                running_[easy] = std::move(t);
                Finish(easy, CURLE_FAILED_INIT);
                continue;
            }
            running_[easy] = std::move(t);
        }
        int stillRunning = 0;
        curl_multi_perform(multi_, &stillRunning);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(multi_, &left))
            if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
        // Sleeps until there is socket activity, a libcurl timer, a wakeup or 1000 ms; a wakeup
        // sent before this call still ends it at once.
        curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    for (auto& [easy, t] : running_) curl_multi_remove_handle(multi_, easy);
    running_.clear();
}

void HttpWorker::Finish(CURL* easy, CURLcode code) {
    auto it = running_.find(easy);
    if (it == running_.end()) return;
    std::unique_ptr<HttpTransfer> t = std::move(it->second);
    running_.erase(it);
    curl_multi_remove_handle(multi_, easy);

    HttpResponse response;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &response.statusCode);
    if (code != CURLE_OK) {
        if (t->bodyTooLarge)
            response.error = "the answer is larger than " + std::to_string(kMaxBody) + " bytes";
        else
            response.error = t->errorText[0] ? t->errorText : curl_easy_strerror(code);
        response.timedOut = code == CURLE_OPERATION_TIMEDOUT;
    }
    response.body = std::move(t->body);
    // The transfer is freed before the callback runs. The count drops only afterwards, so an
    // answer is already posted when it leaves InFlight.
    auto finished = std::move(t->finished);
    t.reset();
    finished(std::move(response));
    --inFlight_;
}

}  // namespace engine
