#pragma once
// The engine log. `Debug::Log`, `Debug::LogWarning` and `Debug::LogError` write one line each;
// a filter lets through only types at or above the configured severity (a Release build keeps
// only errors and exceptions). Sinks receive every line that passes the filter; tests add a
// capturing sink to assert that a message was written.
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogType { Error = 0, Assert = 1, Warning = 2, Log = 3, Exception = 4 };

class Debug final {
public:
    using Sink = std::function<void(LogType, std::string_view)>;

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message);
    static void Write(LogType type, std::string_view message);

    /// Lets through `type` and everything more severe: Error lets only errors and exceptions
    /// through, Log lets everything through.
    static void SetFilterLogType(LogType type);
    static LogType GetFilterLogType();
    static bool IsLogTypeAllowed(LogType type);

    /// Adds a sink; returns a handle for RemoveSink. The stderr sink is installed by default.
    static int AddSink(Sink sink);
    static void RemoveSink(int handle);
    static void SetStderrEnabled(bool enabled);
};

/// Collects every line written while it lives; for tests.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view fragment) const;
    bool Contains(LogType type, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    std::vector<std::string> Lines() const;
    void Clear();

private:
    struct Entry {
        LogType type;
        std::string text;
    };
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    int handle_ = 0;
};
