// dev-server: a local stand-in for the publisher's servers, to play and test against.
//
//   dev-server [--port N] [--state DIR] [--icons DIR] [--ready FILE] [--set KEY=VALUE]...
//              [--misbehave MODE] [--record FILE]
//
// Serves on https://127.0.0.1:PORT (PORT 0 or absent: a free one):
//   GET  /api/lorvek/game/config/v1/{project}/{version}/prefix  the online configuration:
//        "{version}.global" = "30,1,45,0", "insert_unlock_level" = "2", "evaluate" = "5",
//        each replaceable and more added with --set ("--set global=V" sets the pacing entry of
//        whichever version asks)
//   POST /project/getIconList        the promotion list: every PNG of the icons folder
//   GET  /icons/NAME.png             one icon
//   POST /api/lorvek/event/v1/submit a feedback report: its "apiSign" header is checked against
//        the MD5 of projectId:deviceNum:requestTime:body, and the report is printed
//   POST /api/lorvek/event/v1/track  a batch of usage data ({"events":[...]}, with or without
//        "deviceNum"): its size and device are printed
// Every request is printed on standard output, one line each. --record FILE appends every
// request, whatever its path, to FILE as one JSON object a line: {"method", "target", "headers":
// {name: value}, "body"} (the body as text, bad UTF-8 replaced).
//
// The certificate is made with the openssl command at first start and kept in the state folder
// (dev-server-cert.pem, dev-server-key.pem; made again when it has expired); the game trusts
// that file only. --ready FILE is written with the port once the server listens.
//
// --misbehave MODE makes the configuration, list and feedback answers go wrong, for tests:
//   5xx            503 Service Unavailable
//   hang           accept and never answer (until the server stops)
//   huge           a 100 MB answer
//   badjson        text that is not JSON
//   redirect-loop  a redirect to the same address, for ever
//   redirect-http  a redirect to the same path over plain http (a second listener serves it)
//   untrusted      the whole server uses another certificate, which nobody trusts
#include <httplib.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

constexpr const char* kConfigPattern = R"(/api/lorvek/game/config/v1/([^/]+)/([0-9]+)/prefix)";
constexpr const char* kIconListPath = "/project/getIconList";
constexpr const char* kSubmitPath = "/api/lorvek/event/v1/submit";
constexpr const char* kTrackPath = "/api/lorvek/event/v1/track";
constexpr int kCertificateDays = 30;

struct Options {
    int port = 0;
    std::string stateDir = "dev-server-state";
    std::string iconsDir = DEV_SERVER_ICONS_DIR;
    std::string readyFile;
    std::string misbehave;
    std::string recordFile;
    std::vector<std::pair<std::string, std::string>> sets;
};

std::mutex g_printMutex;
void Print(const std::string& line) {
    std::lock_guard lock(g_printMutex);
    std::cout << "dev-server: " << line << std::endl;
}

int Usage() {
    std::cerr << "usage: dev-server [--port N] [--state DIR] [--icons DIR] [--ready FILE] [--set KEY=VALUE]...\n"
                 "                  [--misbehave 5xx|hang|huge|badjson|redirect-loop|redirect-http|untrusted]\n"
                 "                  [--record FILE]\n";
    return 2;
}

bool KnownMode(const std::string& m) {
    static const char* const kModes[] = {"", "5xx", "hang", "huge", "badjson", "redirect-loop", "redirect-http", "untrusted"};
    return std::find(std::begin(kModes), std::end(kModes), m) != std::end(kModes);
}

// Runs a program with its arguments (no shell) and answers its exit code.
int Run(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Its chatter goes nowhere; only the exit code counts.
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (spawned != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool CertificateUsable(const std::string& cert) {
    // openssl's own check: still valid an hour from now.
    return fs::exists(cert) && Run({"openssl", "x509", "-checkend", "3600", "-noout", "-in", cert}) == 0;
}

// A self-signed certificate for 127.0.0.1 and localhost, made unless a usable one is there.
bool EnsureCertificate(const std::string& cert, const std::string& key) {
    if (CertificateUsable(cert) && fs::exists(key)) return true;
    Print("making a certificate " + cert);
    int code = Run({"openssl", "req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:P-256", "-nodes", "-keyout",
                    key, "-out", cert, "-days", std::to_string(kCertificateDays), "-subj", "/CN=127.0.0.1", "-addext",
                    "subjectAltName=IP:127.0.0.1,DNS:localhost", "-addext", "basicConstraints=critical,CA:TRUE"});
    if (code != 0) {
        std::cerr << "dev-server: the openssl command could not make a certificate (exit " << code << ")\n";
        return false;
    }
    fs::permissions(key, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace);
    return true;
}

std::string Md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* kHex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(kHex[digest[i] >> 4]);
        out.push_back(kHex[digest[i] & 15]);
    }
    return out;
}

bool ReadFile(const fs::path& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

class DevServer {
public:
    explicit DevServer(Options options) : options_(std::move(options)) {}

    int Run() {
        fs::create_directories(options_.stateDir);
        std::string cert = options_.stateDir + "/dev-server-cert.pem", key = options_.stateDir + "/dev-server-key.pem";
        if (!EnsureCertificate(cert, key)) return 1;
        if (options_.misbehave == "untrusted") {
            // Made afresh every time and never handed to the game.
            cert = options_.stateDir + "/untrusted-cert.pem", key = options_.stateDir + "/untrusted-key.pem";
            fs::remove(cert);
            if (!EnsureCertificate(cert, key)) return 1;
        }
        if (!LoadIcons()) return 1;

        tls_ = std::make_unique<httplib::SSLServer>(cert.c_str(), key.c_str());
        if (!tls_->is_valid()) {
            std::cerr << "dev-server: the TLS server could not start with " << cert << "\n";
            return 1;
        }
        Route(*tls_, "https");
        port_ = options_.port > 0 ? (tls_->bind_to_port("127.0.0.1", options_.port) ? options_.port : -1)
                                  : tls_->bind_to_any_port("127.0.0.1");
        if (port_ <= 0) {
            std::cerr << "dev-server: cannot listen on 127.0.0.1:" << options_.port << "\n";
            return 1;
        }
        if (options_.misbehave == "redirect-http") {
            plain_ = std::make_unique<httplib::Server>();
            Route(*plain_, "http");
            plainPort_ = plain_->bind_to_any_port("127.0.0.1");
            plainThread_ = std::thread([this] { plain_->listen_after_bind(); });
        }
        Print("listening on https://127.0.0.1:" + std::to_string(port_) +
              (options_.misbehave.empty() ? "" : " (misbehaving: " + options_.misbehave + ")"));
        if (!options_.readyFile.empty()) {
            std::string temp = options_.readyFile + ".tmp";
            std::ofstream(temp) << port_ << "\n";
            fs::rename(temp, options_.readyFile);
        }
        tls_->listen_after_bind();
        if (plain_) plain_->stop();
        if (plainThread_.joinable()) plainThread_.join();
        return 0;
    }

    /// From another thread: lets hanging answers go and ends Run().
    void Stop() {
        {
            std::lock_guard lock(stopMutex_);
            stopping_ = true;
        }
        stopCv_.notify_all();
        if (tls_) tls_->stop();
    }

private:
    bool LoadIcons() {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(options_.iconsDir, ec)) {
            if (entry.path().extension() != ".png") continue;
            std::string bytes;
            if (!ReadFile(entry.path(), bytes)) continue;
            icons_[entry.path().filename().string()] = std::move(bytes);
        }
        if (ec || icons_.empty()) {
            std::cerr << "dev-server: no icons (*.png) in " << options_.iconsDir << "\n";
            return false;
        }
        return true;
    }

    Json ConfigEntries(const std::string& version) const {
        std::vector<std::pair<std::string, std::string>> entries = {
            {version + ".global", "30,1,45,0"}, {"insert_unlock_level", "2"}, {"evaluate", "5"}};
        for (const auto& [key, v] : options_.sets) {
            // "global" names the pacing entry of whichever version asks.
            std::string k = key == "global" ? version + ".global" : key;
            auto it = std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.first == k; });
            if (it != entries.end())
                it->second = v;
            else
                entries.emplace_back(k, v);
        }
        Json data = Json::array();
        for (const auto& [k, v] : entries) data.push_back({{"configKey", k}, {"configValue", v}});
        return data;
    }

    // The answer of a misbehaving server; false when the server behaves.
    bool Misbehave(const httplib::Request& req, httplib::Response& res, const std::string& scheme) {
        const std::string& mode = options_.misbehave;
        if (mode.empty() || mode == "untrusted") return false;
        if (mode == "redirect-http" && scheme == "http") return false;  // the target answers properly
        Print("misbehaving (" + mode + ") on " + req.method + " " + req.path);
        if (mode == "5xx") {
            res.status = 503;
            res.set_content("service unavailable", "text/plain");
        } else if (mode == "hang") {
            std::unique_lock lock(stopMutex_);
            stopCv_.wait_for(lock, std::chrono::minutes(10), [this] { return stopping_; });
            res.status = 503;
        } else if (mode == "huge") {
            constexpr size_t kTotal = size_t(100) << 20;
            res.set_content_provider(kTotal, "application/json", [](size_t offset, size_t length, httplib::DataSink& sink) {
                static const std::string chunk(64 << 10, ' ');
                return sink.write(chunk.data(), std::min({length, chunk.size(), kTotal - offset}));
            });
        } else if (mode == "badjson") {
            res.set_content(R"({"code":200,"data":[{"configKey":)", "application/json");
        } else if (mode == "redirect-loop") {
            res.set_redirect(req.target, 307);  // keeps the method, so a POST loops too
        } else if (mode == "redirect-http") {
            res.set_redirect("http://127.0.0.1:" + std::to_string(plainPort_) + req.target, 307);
        }
        return true;
    }

    // One line of the record file per request.
    void Record(const httplib::Request& req) {
        if (options_.recordFile.empty()) return;
        Json headers = Json::object();
        for (const auto& [name, value] : req.headers) headers[name] = value;
        Json line = {{"method", req.method}, {"target", req.target}, {"headers", headers}, {"body", req.body}};
        std::lock_guard lock(recordMutex_);
        std::ofstream(options_.recordFile, std::ios::app | std::ios::binary)
            << line.dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
    }

    void Track(const httplib::Request& req, httplib::Response& res) {
        Json body = Json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object() || !body.contains("events") || !body["events"].is_array()) {
            Print("usage data refused: the body is not a batch");
            res.status = 400;
            res.set_content(Json{{"code", 400}, {"msg", "not a batch"}}.dump(), "application/json");
            return;
        }
        std::string device = body.contains("deviceNum") && body["deviceNum"].is_string() ? body["deviceNum"].get<std::string>() : "";
        Print("usage data: " + std::to_string(body["events"].size()) + " objects, " +
              (device.empty() ? std::string("no device number") : "device " + device));
        res.set_content(Json{{"code", 200}, {"msg", "ok"}, {"data", nullptr}}.dump(), "application/json");
    }

    void Route(httplib::Server& server, const std::string& scheme) {
        server.set_keep_alive_max_count(1);
        server.set_payload_max_length(1 << 20);
        server.set_logger([this](const httplib::Request& req, const httplib::Response&) { Record(req); });
        server.Get(kConfigPattern, [this, scheme](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(req, res, scheme)) return;
            Json data = ConfigEntries(req.matches[2]);
            Print("config for project " + std::string(req.matches[1]) + ", version " + std::string(req.matches[2]) + ": " +
                  data.dump());
            res.set_content(Json{{"code", 200}, {"msg", "ok"}, {"data", data}}.dump(), "application/json");
        });
        server.Post(kIconListPath, [this, scheme](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(req, res, scheme)) return;
            Json icon = Json::array();
            int sort = 1;
            for (const auto& [file, bytes] : icons_)
                icon.push_back({{"sortId", sort++}, {"packageName", "https://127.0.0.1:" + std::to_string(port_) + "/icons/" + file}});
            Print("icon list (" + req.body + "): " + std::to_string(icon.size()) + " apps");
            res.set_content(Json{{"code", 200}, {"data", {{"icon", icon}}}}.dump(), "application/json");
        });
        server.Get(R"(/icons/([A-Za-z0-9_.]+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
            auto it = icons_.find(req.matches[1]);
            if (it == icons_.end()) {
                res.status = 404;
                return;
            }
            res.set_content(it->second, "image/png");
        });
        server.Post(kSubmitPath, [this, scheme](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(req, res, scheme)) return;
            Feedback(req, res);
        });
        server.Post(kTrackPath, [this, scheme](const httplib::Request& req, httplib::Response& res) {
            if (Misbehave(req, res, scheme)) return;
            Track(req, res);
        });
    }

    void Feedback(const httplib::Request& req, httplib::Response& res) {
        Json body = Json::parse(req.body, nullptr, false);
        std::string t = req.get_header_value("requestTime"), sign = req.get_header_value("apiSign");
        if (body.is_discarded() || !body.is_object() || !body.contains("projectId") || !body.contains("deviceNum") ||
            !body["projectId"].is_string() || !body["deviceNum"].is_string()) {
            Print("feedback refused: the body is not a report");
            res.status = 400;
            res.set_content(Json{{"code", 400}, {"msg", "not a report"}}.dump(), "application/json");
            return;
        }
        std::string expected = Md5Hex(body["projectId"].get<std::string>() + ":" + body["deviceNum"].get<std::string>() + ":" +
                                      t + ":" + req.body);
        bool stampInAddress = req.target.find("requestTime=" + t) != std::string::npos && !t.empty();
        if (sign != expected || !stampInAddress) {
            Print("feedback refused: " + std::string(sign != expected ? "bad signature" : "time stamp not in the address"));
            res.status = 401;
            res.set_content(Json{{"code", 401}, {"msg", "bad signature"}}.dump(), "application/json");
            return;
        }
        const Json& info = body.value("eventInfo", Json::object());
        Print("feedback signature ok: type " + info.value("type", "") + ", contact \"" + info.value("email", "") +
              "\", content \"" + info.value("content", "") + "\", device " + body.value("device", Json::object()).dump());
        res.set_content(Json{{"code", 200}, {"msg", "ok"}, {"data", nullptr}}.dump(), "application/json");
    }

    Options options_;
    std::map<std::string, std::string> icons_;  // file name -> PNG bytes, in name order
    std::unique_ptr<httplib::SSLServer> tls_;
    std::unique_ptr<httplib::Server> plain_;
    std::thread plainThread_;
    int port_ = 0, plainPort_ = 0;
    std::mutex stopMutex_;
    std::mutex recordMutex_;
    std::condition_variable stopCv_;
    bool stopping_ = false;
};


}  // namespace

int main(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto next = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        std::string value;
        if (a == "--port" && next(value)) {
            char* end = nullptr;
            long p = std::strtol(value.c_str(), &end, 10);
            if (!end || *end || p < 0 || p > 65535) return Usage();
            options.port = int(p);
        } else if (a == "--state" && next(value)) {
            options.stateDir = value;
        } else if (a == "--icons" && next(value)) {
            options.iconsDir = value;
        } else if (a == "--ready" && next(value)) {
            options.readyFile = value;
        } else if (a == "--record" && next(value)) {
            options.recordFile = value;
        } else if (a == "--misbehave" && next(value) && KnownMode(value)) {
            options.misbehave = value;
        } else if (a == "--set" && next(value) && value.find('=') != std::string::npos && value.front() != '=') {
            size_t eq = value.find('=');
            options.sets.emplace_back(value.substr(0, eq), value.substr(eq + 1));
        } else {
            return Usage();
        }
    }
    DevServer server(options);
    // SIGINT and SIGTERM stop the server: a watcher thread does the stopping, outside the
    // signal handler.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread watcher([&] {
        int sig = 0;
        sigwait(&signals, &sig);
        Print("stopping");
        server.Stop();
    });
    watcher.detach();
    return server.Run();
}
