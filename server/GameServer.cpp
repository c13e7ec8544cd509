// Routes, limits and the request log of the game server.
#include "server/GameServer.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>

namespace rwserver {

namespace {

// What the request being answered on this thread said, for its log line. httplib answers a
// request on one worker thread from its first byte to its log line.
struct GameServerNote {
    // Set by the pre-routing handler. If the library logs a request that never got that far, the
    // time is written as "-".
    bool started = false;
    std::chrono::steady_clock::time_point start;
    std::string action = "-";
    std::optional<int64_t> playerId;
    int result = 0;
    int64_t delivered = 0;
};
// One note per worker thread, so the handlers and the logger share it without a lock. It is reset
// at both ends of a request, because a thread goes on to serve others.
thread_local GameServerNote tRequestNote;

std::string GameServerClockText() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    // gmtime_r fills the caller's own struct; std::gmtime would share one buffer between the
    // worker threads.
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

}  // namespace

// The limiter reads settings_ after the argument has been moved into it, which relies on settings_
// being declared before limiter_ in the class. The handlers set up here capture this, so the
// server must stay at one address while they can run.
GameServer::GameServer(Storage& storage, GameServerSettings settings)
    : settings_(std::move(settings)),
      gateway_(storage),
      limiter_(settings_.ratePerSecond, settings_.rateBurst) {
    const size_t threads = settings_.threads < 1 ? 1 : settings_.threads;
    // The library calls this when it starts listening and owns the pool it returns. The count is
    // captured by value and is at least 1, since a pool without threads would answer nothing.
    http_.new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
    http_.set_payload_max_length(settings_.maxBodyBytes);
    http_.set_tcp_nodelay(true);  // headers and body go out at once, not 40 ms apart
    http_.set_read_timeout(10, 0);
    http_.set_write_timeout(10, 0);
    http_.set_keep_alive_max_count(100);
    http_.set_keep_alive_timeout(std::max(1, settings_.keepAliveSeconds));

    // Runs before the route is chosen, so the rate limit covers unknown paths too. The note is
    // started before the limiter is asked, so that a refused request also gets its time in the
    // log.
    http_.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response& response) {
        tRequestNote = GameServerNote{};
        tRequestNote.started = true;
        tRequestNote.start = std::chrono::steady_clock::now();
        if (limiter_.Allow(request.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 429;
        response.set_content(Gateway::RefusalBody("too many requests"), "application/json");
        return httplib::Server::HandlerResponse::Handled;
    });

    const std::string path = settings_.prefix + "/gateway.php";
    http_.Post(path, [this](const httplib::Request& request, httplib::Response& response) {
        const std::string type = request.get_header_value("Content-Type");
        // Tests only the start of the header, so "application/x-www-form-urlencoded;
        // charset=UTF-8" passes. A missing header reads as an empty string and is refused.
        if (type.rfind("application/x-www-form-urlencoded", 0) != 0) {
            response.status = 400;
            response.set_content(Gateway::RefusalBody("the body is not a form"), "application/json");
            return;
        }
        auto fields = DecodeForm(request.body);
        // A null pointer tells Answer that decoding failed. The pointer is to a local, so Answer
        // must not keep it.
        Answer(request, response, fields ? &*fields : nullptr);
    });
    http_.Get(path, [this](const httplib::Request& request, httplib::Response& response) {
        // The raw target is used rather than the library's parsed parameters, so GET and POST
        // follow the same decoding rules, including the refusal of broken escapes. Without a '?'
        // the field list is empty, and the gateway then answers that the action is missing.
        size_t query = request.target.find('?');
        auto fields =
            DecodeForm(query == std::string::npos ? std::string() : request.target.substr(query + 1));
        Answer(request, response, fields ? &*fields : nullptr);
    });

    // Refusals made by the library itself (too large, unknown path) get a body the game can read.
    http_.set_error_handler(
        httplib::Server::HandlerWithResponse([](const httplib::Request&, httplib::Response& response) {
            // The library also calls this for error statuses set by the handlers above. Their
            // bodies are already filled in and must not be replaced.
            if (!response.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
            response.set_content(
                Gateway::RefusalBody(response.status == 413 ? "the request is too large" : "refused"),
                "application/json");
            return httplib::Server::HandlerResponse::Handled;
        }));

    http_.set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        GameServerNote& note = tRequestNote;
        char took[32] = "-";
        if (note.started) {
            double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - note.start)
                    .count();
            std::snprintf(took, sizeof took, "%.2fms", ms);
        }
        // A request refused before the gateway answered keeps the note's defaults: action "-",
        // player "-" and result 0.
        std::string line = GameServerClockText() + " " + request.remote_addr + " " + request.method + " " +
                           note.action + " player=" + (note.playerId ? std::to_string(*note.playerId) : "-") +
                           " result=" + std::to_string(note.result);
        if (note.delivered) line += " delivered=" + std::to_string(note.delivered);
        line += " status=" + std::to_string(response.status) + " " + took;
        Log(line);
        // A later request on this thread that fails before pre-routing would otherwise be logged
        // with this one's player and start time.
        tRequestNote = GameServerNote{};
    });
}

GameServer::~GameServer() {
    // Told to stop before the members go, since the handlers use the gateway, the limiter and the
    // log.
    Stop();
}

void GameServer::Answer(const httplib::Request&, httplib::Response& response, const FormFields* fields) {
    if (!fields) {
        response.status = 400;
        response.set_content(Gateway::RefusalBody("the fields are not properly encoded"), "application/json");
        return;
    }
    GatewayAnswer answer;
    try {
        answer = gateway_.Handle(*fields);
    } catch (const std::exception& e) {
        // The exception's text goes only to the log; the client gets a general message. Bad fields
        // do not arrive here, because the gateway turns them into answers itself.
        Log(GameServerClockText() + " storage error: " + e.what());
        response.status = 500;
        response.set_content(Gateway::RefusalBody("the server could not store the request"),
                             "application/json");
        return;
    }
    // The logger runs after this on the same thread and reads the note from there.
    tRequestNote.action = answer.action;
    tRequestNote.playerId = answer.playerId;
    tRequestNote.result = answer.result;
    tRequestNote.delivered = answer.delivered;
    response.status = answer.httpStatus;
    response.set_content(answer.body, "application/json");
}

void GameServer::Log(const std::string& line) {
    // Held while the line is written, so lines from different workers do not mix and the settings'
    // log function is not entered by two of them at once.
    std::lock_guard lock(logMutex_);
    if (settings_.log)
        settings_.log(line);
    else
        std::cerr << line << '\n' << std::flush;
}

int GameServer::Bind(const std::string& address, int port) {
    if (port == 0) return http_.bind_to_any_port(address);
    // The library reports only success or failure for a fixed port, while bind_to_any_port returns
    // the port it chose, or -1.
    return http_.bind_to_port(address, port) ? port : -1;
}

bool GameServer::Run() {
    // Needs a successful Bind first: this call only listens on the socket that is already bound.
    return http_.listen_after_bind();
}

void GameServer::Stop() {
    http_.stop();
}

}  // namespace rwserver
