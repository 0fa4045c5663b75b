#pragma once
// Test support: the local publisher server (tools/dev-server) as a child process on 127.0.0.1,
// with its own state folder (certificate, log) under a test's user data folder, and the
// override file that points the game at it.
//
// Needs DEV_SERVER_EXE, the server's path, defined by the build.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

class DevServerProcess final {
public:
    /// Starts the server with `flags` (--set, --misbehave) and waits until it listens. The user
    /// data folder `userData` is emptied first; the server's state goes to userData/dev-server.
    DevServerProcess(const std::filesystem::path& userData, const std::vector<std::string>& flags) : userData_(userData) {
#ifndef DEV_SERVER_EXE
        throw std::runtime_error("built without tools/dev-server (cpp-httplib missing): the end-to-end runs need it");
#else
        std::filesystem::remove_all(userData);
        state_ = userData / "dev-server";
        std::filesystem::create_directories(state_);
        std::vector<std::string> args = {DEV_SERVER_EXE, "--state", state_.string(), "--ready", (state_ / "port").string()};
        args.insert(args.end(), flags.begin(), flags.end());
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::string log = (state_ / "server.log").string();
        posix_spawn_file_actions_t io;
        posix_spawn_file_actions_init(&io);
        posix_spawn_file_actions_addopen(&io, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&io, 1, 2);
        int spawned = posix_spawn(&pid_, argv[0], &io, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&io);
        if (spawned != 0) throw std::runtime_error("could not start " + args[0]);
        for (int i = 0; i < 400 && port_ == 0; ++i) {
            std::ifstream in(state_ / "port");
            if (!(in >> port_)) port_ = 0;
            if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        if (port_ == 0) {
            Stop();
            throw std::runtime_error("the dev server did not start: " + Log());
        }
#endif
    }
    ~DevServerProcess() { Stop(); }
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;

    /// Stops the server (SIGTERM) and waits for it; its log stays readable.
    void Stop() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
    }
    int port() const { return port_; }
    std::string host() const { return "127.0.0.1:" + std::to_string(port_); }
    std::filesystem::path certificate() const { return state_ / "dev-server-cert.pem"; }
    /// What the server printed.
    std::string Log() const {
        std::ifstream in(state_ / "server.log");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    /// Writes userData/services.override.json: every host at this server, its certificate the
    /// only one trusted.
    void WriteOverride() const {
        std::ofstream out(userData_ / "services.override.json");
        out << R"({"servers":{)";
        const char* keys[] = {"configHost", "configTestHost", "eventHost", "eventTestHost", "iconListHost", "iconListHostQuorra"};
        for (size_t i = 0; i < std::size(keys); ++i) out << (i ? "," : "") << '"' << keys[i] << R"(":")" << host() << '"';
        out << R"(},"tls":{"caFile":")" << certificate().string() << R"("}})";
    }

private:
    std::filesystem::path userData_, state_;
    pid_t pid_ = -1;
    int port_ = 0;
};

/// How often `what` occurs in `text`.
inline int CountOf(const std::string& text, const std::string& what) {
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
    return n;
}
