// A stand-in game server on 127.0.0.1 for the network tests: scripts at /olvek/NAME.php answer
// by their name, every request is recorded, and an HTTPS variant has a fresh self-signed
// certificate.
#pragma once

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace rwtest {

// Runs an httplib server on its own thread, bound to a loopback port picked by the system, and
// answers requests with canned replies chosen by script name. The constructor returns once the
// server is listening, so a test can use base() at once. Requests are handled on the server's
// threads, so the record of requests and the release flag shared with the test are guarded by one
// mutex. Destruction releases waiting handlers, stops the server and joins the thread before the
// certificate and key are freed.
class LoopbackServer {
public:
    struct Seen {
        std::string method, path, body, contentType, expect;
        // A multimap keeps repeated names, so a test can notice a field that was sent twice.
        std::multimap<std::string, std::string> params;  // decoded form or query fields
    };

    // Plain HTTP.
    LoopbackServer() : server_(std::make_unique<httplib::Server>()) { Begin(); }
    // HTTPS with a self-signed certificate for 127.0.0.1, written to certificateFile().
    struct Https {};
    // The certificate and key must exist before the SSL server is built from them, and the server
    // before Begin adds its routes.
    explicit LoopbackServer(Https) {
        MakeCertificate();
        server_ = std::make_unique<httplib::SSLServer>(cert_, key_);
        Begin();
    }

    ~LoopbackServer() {
        // A handler still waiting in "slow" would hold up the join for as long as 20 seconds, so
        // it is released first.
        ReleaseSlow();
        server_->stop();
        if (thread_.joinable()) thread_.join();
        if (cert_) X509_free(cert_);
        if (key_) EVP_PKEY_free(key_);
        if (!certFile_.empty()) std::filesystem::remove(certFile_);
    }

    int port() const { return port_; }
    std::string base() const {
        return std::string(cert_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + "/olvek/";
    }
    const std::string& certificateFile() const { return certFile_; }

    // Returns a copy made under the lock, so the caller can walk it while handlers go on adding
    // requests.
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }
    // Lets the "slow" script answer.
    void ReleaseSlow() {
        {
            // Setting the flag under the mutex keeps a handler from missing the wake-up between
            // its check and its wait. The flag is never cleared, so later "slow" requests answer
            // at once.
            std::lock_guard lock(mutex_);
            released_ = true;
        }
        cv_.notify_all();
    }

    // A loopback port on which nothing listens.
    static int ClosedPort() {
        int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The zeroed port asks the system to choose a free one, which getsockname then reads back.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);  // bound, never listened on, and closed again
        return ntohs(address.sin_port);
    }

    // Here "data" is a string that itself holds JSON, unlike the "object" script, whose "data" is
    // a nested object.
    static constexpr const char* kRegisterAnswer =
        R"({"result":1,"data":"{\"action\":\"registerUser\",\"id\":42}"})";

private:
    void Begin() {
        server_->set_keep_alive_max_count(1);  // no idle connection holds stop() up
        auto handler = [this](const httplib::Request& q, httplib::Response& r) { Handle(q, r); };
        server_->Get(R"(/olvek/(\w+)\.php)", handler);
        server_->Post(R"(/olvek/(\w+)\.php)", handler);
        // Binding happens before the thread starts, so port_ is already set when the constructor
        // returns.
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        // stop() only reaches a server that has begun to listen.
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

    void Handle(const httplib::Request& q, httplib::Response& r) {
        {
            // The request is recorded before it is answered, so a client that has its answer will
            // find the request in seen().
            std::lock_guard lock(mutex_);
            Seen s{q.method, q.path, q.body, q.get_header_value("Content-Type"), q.get_header_value("Expect"),
                   {}};
            for (auto& [k, v] : q.params) s.params.emplace(k, v);
            seen_.push_back(std::move(s));
        }
        std::string script = q.matches[1];
        auto json = [&r](int status, const std::string& body) {
            r.status = status;
            r.set_content(body, "application/json");
        };
        // The body is well-formed JSON, so the status is what marks this answer as a failure.
        if (script == "status400") return json(400, R"({"result":1,"data":"ignored"})");
        if (script == "status500") return json(500, "Internal error");
        if (script == "notjson") return json(200, "<html>not json</html>");
        if (script == "empty") return json(200, "");
        if (script == "register") return json(200, kRegisterAnswer);
        if (script == "object") return json(200, R"({"result":3,"data":{"action":"getUserData"}})");
        if (script == "redirect") {
            // The target is a script that answers 200, so a client that followed it would show a
            // different status and a second recorded request.
            r.status = 302;
            r.set_header("Location", "/olvek/register.php");
            return;
        }
        if (script == "big") return json(200, std::string(9 * 1024 * 1024, ' '));
        if (script == "slow") {
            std::unique_lock lock(mutex_);
            // The wait gives up the mutex, so other requests can be recorded meanwhile. After 20
            // seconds it answers even without a release.
            cv_.wait_for(lock, std::chrono::seconds(20), [this] { return released_; });
            return json(200, R"({"result":1})");
        }
        if (script == "echo") return json(200, R"({"result":7})");
        r.status = 404;
    }

    void MakeCertificate() {
        key_ = EVP_EC_gen("P-256");
        cert_ = X509_new();
        // X.509 versions count from zero, so 2 means version 3, which extensions require.
        X509_set_version(cert_, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert_), 1);
        // Valid from an hour ago until a day ahead, so a small clock difference does not matter.
        X509_gmtime_adj(X509_getm_notBefore(cert_), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert_), 86400);
        X509_set_pubkey(cert_, key_);
        X509_NAME* name = X509_get_subject_name(cert_);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
        // Using the subject as issuer as well makes the certificate self-signed.
        X509_set_issuer_name(cert_, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert_, cert_, nullptr, nullptr, 0);
        // The URL's host is an IP address, so the certificate names it as an IP entry and not as a
        // DNS name.
        X509_EXTENSION* san = X509V3_EXT_conf_nid(nullptr, &ctx, NID_subject_alt_name, "IP:127.0.0.1");
        X509_add_ext(cert_, san, -1);
        X509_EXTENSION_free(san);
        // The signature covers the fields set above, so signing has to come last.
        X509_sign(cert_, key_, EVP_sha256());
        // The object's address in the name keeps servers that are alive together in one process
        // from sharing a file.
        certFile_ = (std::filesystem::temp_directory_path() /
                     ("rw-loopback-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + ".pem"))
                        .string();
        FILE* f = std::fopen(certFile_.c_str(), "w");
        PEM_write_X509(f, cert_);
        std::fclose(f);
    }

    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable cv_;
    bool released_ = false;
    std::vector<Seen> seen_;
    // Both stay null for plain HTTP; base() and the destructor rely on that.
    X509* cert_ = nullptr;
    EVP_PKEY* key_ = nullptr;
    std::string certFile_;
};

}  // namespace rwtest
