#pragma once
// Runs a shell command line and collects its standard output and exit code (tests of the
// drawgame program).
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct RunResult {
    int exitCode = -1;
    std::string out;
};

inline RunResult RunCommand(const std::string& command) {
    RunResult r;
    FILE* p = popen(command.c_str(), "r");
    if (!p) return r;
    std::array<char, 512> buf{};
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) r.out.append(buf.data(), n);
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
