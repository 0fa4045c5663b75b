#pragma once
// Test helpers for code that talks to servers: local HTTP and HTTPS servers on 127.0.0.1, a
// server that accepts connections and never answers, a self-signed certificate made at test
// time (never stored in the repository), and a bounded loop that drives web completions,
// coroutines and posted work the way the frame loop does.
//
// Header only: include it from a module's tests and link PkgConfig::HTTPLIB and OpenSSL.
#include <httplib.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include "platform/engine/main_thread.h"
#include "platform/engine/task.h"
#include "platform/web/web_request.h"

namespace test_servers {

struct CertificateFiles {
    std::string certPem;
    std::string keyPem;
};

/// A self-signed certificate for 127.0.0.1 and localhost, valid for a day, written into `dir`.
inline CertificateFiles MakeSelfSignedCertificate(const std::string& dir) {
    std::filesystem::create_directories(dir);
    CertificateFiles files{dir + "/test-server-cert.pem", dir + "/test-server-key.pem"};
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();
    if (!key || !cert) throw std::runtime_error("could not make a test key");
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), long(std::time(nullptr)));
    X509_gmtime_adj(X509_getm_notBefore(cert), -60);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
    }
    X509_sign(cert, key, EVP_sha256());
    FILE* c = std::fopen(files.certPem.c_str(), "wb");
    FILE* k = std::fopen(files.keyPem.c_str(), "wb");
    if (!c || !k) throw std::runtime_error("could not write the test certificate");
    PEM_write_X509(c, cert);
    PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(c);
    std::fclose(k);
    X509_free(cert);
    EVP_PKEY_free(key);
    return files;
}

/// A cpp-httplib server on a loopback address (127.0.0.1 unless told otherwise) and a free port, served from its own thread while the
/// object lives. Add handlers on `server()` before `Start()`.
class LocalServer final {
public:
    LocalServer() : server_(std::make_unique<httplib::Server>()) {}
    /// A TLS server; `host` is the loopback address it listens on.
    explicit LocalServer(const CertificateFiles& tls, std::string host = "127.0.0.1")
        : server_(std::make_unique<httplib::SSLServer>(tls.certPem.c_str(), tls.keyPem.c_str())),
          tls_(true),
          host_(std::move(host)) {}
    ~LocalServer() { Stop(); }
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    httplib::Server& server() { return *server_; }

    void Start() {
        // One request per connection: a kept-alive connection would hold Stop() for seconds.
        server_->set_keep_alive_max_count(1);
        port_ = server_->bind_to_any_port(host_);
        if (port_ <= 0) throw std::runtime_error("test server could not bind");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        for (int i = 0; i < 2000 && !server_->is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void Stop() {
        if (thread_.joinable()) {
            server_->stop();
            thread_.join();
        }
    }
    int port() const { return port_; }
    /// "http://127.0.0.1:port" + path (https for a TLS server).
    std::string Url(const std::string& path) const {
        return std::string(tls_ ? "https" : "http") + "://" + host_ + ":" + std::to_string(port_) + path;
    }

private:
    std::unique_ptr<httplib::Server> server_;
    bool tls_ = false;
    std::string host_ = "127.0.0.1";
    int port_ = 0;
    std::thread thread_;
};

/// A port that takes connections (the kernel completes them) and never says a word.
class SilentServer final {
public:
    SilentServer() {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 16) != 0)
            throw std::runtime_error("silent server could not listen");
        socklen_t len = sizeof addr;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
        port_ = ntohs(addr.sin_port);
    }
    ~SilentServer() {
        if (fd_ >= 0) ::close(fd_);
    }
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;
    std::string Url(const std::string& path, bool tls = false) const {
        return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

/// Drives web completions, coroutine resumptions and posted main-thread work until `done`
/// answers true or `timeoutSeconds` of real time have passed. Returns `done()`.
inline bool PumpUntil(const std::function<bool()>& done, double timeoutSeconds = 5.0) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        Web::PollWait(5);
        TaskScheduler::Pump();
        MainThread::RunPending();
    }
    return true;
}

/// Runs `task` to its end (bounded) and returns its result; throws what the task threw.
template <class T>
T RunToEnd(Task<T> task, double timeoutSeconds = 5.0) {
    if (!PumpUntil([&] { return task.IsCompleted(); }, timeoutSeconds))
        throw std::runtime_error("task did not finish in time");
    return task.Result();
}

}  // namespace test_servers
