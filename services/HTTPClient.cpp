/*
 * Turns a method name and a set of fields into an HTTP call on a server script and hands the
 * outcome to a listener. SendRequest picks one of two routes by useSystemHttp: SendForm posts the
 * fields, SendQuery uses GET and judges the answer more strictly. Both fill a ResponseData, using
 * ReadAnswer for the body, and write log lines in which secret fields and inner tokens are masked.
 * The server override is one value shared by the whole process and is read in Awake, so it has to
 * be set before a client wakes.
 */
#include "services/HTTPClient.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "platform/http/http.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/reflection.h"

using engine::json;

namespace {

// A function-local static is built on first use, so the text is ready even if another static
// initializer asks for it early.
std::string& Override() {
    static std::string url;
    return url;
}

// The answer's "result": integers as they are, reals truncated, integer texts parsed; else 0.
int AsInt(const json& v) {
    // A double holds both int limits exactly, so these bounds serve the integer and the real
    // checks below.
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v.is_number()) {
        double d = v.get<double>();
        // The parser stores non-negative integers as unsigned, so this branch takes the negative
        // ones. 3000000000 goes on to the double check, exceeds the upper limit and gives 0.
        if (v.is_number_integer() && !v.is_number_unsigned()) {
            long long n = v.get<long long>();
            return n >= lo && n <= hi ? static_cast<int>(n) : 0;
        }
        // Casting a double outside the int range is undefined behaviour, hence the checks first.
        // -2.9 gives -2.
        return std::isfinite(d) && d >= lo && d <= hi ? static_cast<int>(d) : 0;
    }
    if (v.is_string()) {
        const std::string& s = v.get_ref<const std::string&>();
        int n = 0;
        auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
        // The whole text must be a number: "42" gives 42, while "42a", " 42" and an empty text
        // give 0.
        return ec == std::errc() && end == s.data() + s.size() ? n : 0;
    }
    return 0;
}

// The answer's "data": a string's content; an object or array gives an empty text.
std::optional<std::string> AsText(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    // An empty text, unlike none, still tells the listener that "data" was present.
    if (v.is_structured()) return std::string();
    if (v.is_null()) return std::nullopt;
    // Numbers and booleans become their JSON spelling, so 5 gives "5" and true gives "true".
    return v.dump();
}

}  // namespace

const char* RequestStatusName(RequestStatus status) {
    switch (status) {
        case RequestStatus::OK:
            return "OK";
        case RequestStatus::NoConnection:
            return "NoConnection";
        case RequestStatus::ServerNotResponding:
            return "ServerNotResponding";
        case RequestStatus::BadRequest:
            return "BadRequest";
    }
    // Reached when the value is outside the enumerators, for instance after a cast from an int.
    return "Unknown";
}

// Keeps field names unique by a linear search, so the secret list can refer to a field by name
// alone.
RequestData& RequestData::Add(const std::string& name, const std::string& value) {
    for (auto& field : fields_)
        if (field.first == name) {
            field.second = value;
            return *this;
        }
    fields_.emplace_back(name, value);
    return *this;
}

// The name is remembered once, however often it is added. A later plain Add of the same name
// changes the value but leaves it secret.
RequestData& RequestData::AddSecret(const std::string& name, const std::string& value) {
    Add(name, value);
    if (std::find(secrets_.begin(), secrets_.end(), name) == secrets_.end()) secrets_.push_back(name);
    return *this;
}

// Masks by name at the moment of writing: a field a=1 and a secret b give "a=1&b=<hidden>". The
// request itself takes its values from fields(), not from this text.
std::string RequestData::queryString() const {
    std::string out;
    for (auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        bool secret = std::find(secrets_.begin(), secrets_.end(), name) != secrets_.end();
        out += name + '=' + (secret ? std::string(kHidden) : value);
    }
    return out;
}

void HTTPClient::SetServerOverride(const std::string& url) {
    Override() = url;
    // Script names are appended directly to the host, so the slash is needed. An empty address
    // stays empty, because Awake reads that as no override.
    if (!url.empty() && url.back() != '/') Override() += '/';
}

const std::string& HTTPClient::ServerOverride() {
    return Override();
}

void HTTPClient::Awake() {
    if (!Override().empty()) host = Override();
    // Copied once: a later change of timeoutSeconds reaches SendForm but not SendQuery.
    systemHttpTimeout_ = timeoutSeconds;
}

bool HTTPClient::ReadAnswer(const std::string& body, ResponseData& response) {
    // With exceptions turned off, bad input yields a discarded value instead of a throw, which
    // matters because this runs inside the answer callbacks.
    json answer = json::parse(body, nullptr, false);
    if (answer.is_discarded()) return false;
    // Valid JSON such as 7 or [] counts as readable but leaves `response` as it was.
    if (!answer.is_object()) return true;
    for (auto& [name, value] : answer.items()) {
        if (name == "result")
            response.result = AsInt(value);
        else if (name == "data")
            response.data = AsText(value);
    }
    return true;
}

std::string HTTPClient::LoggedBody(const std::string& body) {
    // A cheap test that spares most bodies the two parses below.
    if (body.find("token") == std::string::npos) return body;
    json answer = json::parse(body, nullptr, false);
    if (!answer.is_object() || !answer.contains("data") || !answer["data"].is_string()) return body;
    // "data" is itself JSON packed in a string, so it is parsed separately, masked, and packed
    // again.
    json inner = json::parse(answer["data"].get<std::string>(), nullptr, false);
    if (!inner.is_object() || !inner.contains("token")) return body;
    inner["token"] = RequestData::kHidden;
    answer["data"] = inner.dump();
    return answer.dump();
}

void HTTPClient::SendRequest(const std::string& method, const RequestData& requestData,
                             RequestListener listener) {
    // Covers failures while the request is being prepared or handed over; the listener has been
    // passed on by then, so the caller learns of them from the log alone.
    try {
        if (useSystemHttp)
            SendQuery(method, requestData, std::move(listener));
        else
            SendForm(method, requestData, std::move(listener));
    } catch (const std::exception& e) {
        print("!!!!!!!!!!!!!!!!!!!!");
        engine::Log::Warning(std::string("request to '") + method + "' not started: " + e.what());
    }
}

void HTTPClient::SendForm(const std::string& method, const RequestData& requestData,
                          RequestListener listener) {
    std::string url = host + method + ".php";
    if (enableLog) print("REQUEST: " + url, requestData.queryString(), "");
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Post;
    request.url = url;
    request.fields = requestData.fields();
    request.timeoutSeconds = timeoutSeconds;
    request.caFile = caFile;
    // The name and the log switch are copied so that the callback does not need `this`, which may
    // be gone when the answer arrives.
    std::string name = gameObject()->name;
    bool log = enableLog;
    engine::Http::Send(
        request, [name, log, listener = std::move(listener)](const engine::HttpResponse& answer) {
            if (log)
                engine::Log::Write(FormatLine(name, {"REQUEST RESPONSE: " + std::to_string(answer.statusCode),
                                                     answer.error, LoggedBody(answer.body)}));
            ResponseData response;
            // Transport errors come first, then codes from 400 up: 400 is BadRequest, 404 or 500
            // is ServerNotResponding. Anything lower stays OK, and the result of ReadAnswer is not
            // used, so an empty or non-JSON body gives OK with result 0 and no data.
            if (answer.error)
                response.status = RequestStatus::NoConnection;
            else if (answer.statusCode >= 400)
                response.status =
                    answer.statusCode == 400 ? RequestStatus::BadRequest : RequestStatus::ServerNotResponding;
            else if (!answer.body.empty())
                ReadAnswer(answer.body, response);
            if (listener) listener(response);
        });
}

void HTTPClient::SendQuery(const std::string& method, const RequestData& requestData,
                           RequestListener listener) {
    if (enableLog) print("REQUEST SENT: " + host + method, requestData.queryString(), "");
    engine::HttpRequest request;
    request.method = engine::HttpMethod::Get;
    request.url = host + method + ".php";
    request.fields = requestData.fields();
    request.timeoutSeconds = systemHttpTimeout_;
    request.caFile = caFile;
    std::string name = gameObject()->name;
    bool log = enableLog;
    engine::Http::Send(
        request, [name, log, listener = std::move(listener)](const engine::HttpResponse& answer) {
            ResponseData response;
            std::optional<std::string> body;
            if (answer.error) {
                response.status = RequestStatus::NoConnection;
                // The error text goes to the listener as `data`; after a timeout `data` stays
                // none, which tells the two cases apart.
                if (!answer.timedOut) response.data = answer.error;
            } else {
                body = LoggedBody(answer.body);
                // Stricter than SendForm: a 204, or a 200 whose body is empty or not JSON, becomes
                // ServerNotResponding.
                if (answer.statusCode == 200)
                    response.status = ReadAnswer(answer.body, response) ? RequestStatus::OK
                                                                        : RequestStatus::ServerNotResponding;
                else
                    response.status = answer.statusCode == 400 ? RequestStatus::BadRequest
                                                               : RequestStatus::ServerNotResponding;
            }
            if (log)
                engine::Log::Write(FormatLine(
                    name, {std::string("REQUEST RESPONSE: ") + RequestStatusName(response.status), body}));
            if (listener) listener(response);
        });
}

// systemHttpTimeout_ is not registered, since Awake derives it from timeoutSeconds.
RW_COMPONENT(HTTPClient) {
    r.Base<MegaBehavior>()
        .Field("host", &HTTPClient::host)
        .Field("timeoutSeconds", &HTTPClient::timeoutSeconds)
        .Field("enableLog", &HTTPClient::enableLog)
        .Field("useSystemHttp", &HTTPClient::useSystemHttp)
        .Field("caFile", &HTTPClient::caFile);
}
