/*
 * Starts a program with a merged copy of this process's environment and blocks until it ends.
 */
#include "app/child_process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <map>

extern char** environ;

int RunChild(const std::vector<std::string>& args, const std::vector<std::pair<std::string, std::string>>& env) {
    if (args.empty()) return -1;
    // Keyed by name, so an entry of `env` replaces the inherited one instead of appearing twice.
    std::map<std::string, std::string> vars;
    for (char** e = environ; e && *e; ++e) {
        const char* eq = std::strchr(*e, '=');
        if (eq) vars[std::string(*e, size_t(eq - *e))] = eq + 1;
    }
    for (const auto& [k, v] : env) vars[k] = v;
    std::vector<std::string> envText;
    for (const auto& [k, v] : vars) envText.push_back(k + "=" + v);
    // These pointers borrow from `args` and `envText`, which must stay unchanged until the spawn.
    std::vector<char*> argv, envp;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, args[0].c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return -1;
    // A child ended by a signal also gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
