#pragma once
// What every fuzz target needs around its input: a quiet log and, for targets that write files,
// a scratch folder of its own.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/core/log.h"

/// Turns off the log's console output once; the log itself still runs (its formatting is part
/// of what is fuzzed).
inline void FuzzQuietLog() {
    static const bool quiet = [] {
        Debug::SetStderrEnabled(false);
        return true;
    }();
    (void)quiet;
}

/// A folder of this process's own, in memory when the system has one: "<base>/<name>-<pid>".
inline std::filesystem::path FuzzScratchFolder(const std::string& name) {
    static const std::filesystem::path base = [] {
        std::error_code ec;
        return std::filesystem::is_directory("/dev/shm", ec) ? std::filesystem::path("/dev/shm")
                                                             : std::filesystem::temp_directory_path();
    }();
    std::filesystem::path folder = base / (name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder;
}
