/*
 * Passes each log line through a severity filter, then hands it to stderr and to the registered
 * sinks while one process-wide mutex is held. The named log calls all funnel into Write, which is
 * the single place where lines go out. LogCapture is itself a sink: it registers on construction,
 * stores lines under its own mutex and unregisters on destruction.
 */
#include "platform/core/log.h"

#include <atomic>
#include <cstdio>
#include <map>

namespace {
// The mutex guards the sink map and the handle counter; the two atomics can be read and set
// without it.
struct LogState {
    std::mutex mutex;
    std::map<int, Debug::Sink> sinks;
    int nextHandle = 1;
    std::atomic<LogType> filter{LogType::Exception};
    std::atomic<bool> stderrEnabled{true};
};
LogState& State() {
    static LogState s;
    return s;
}

// Severity rank: a lower rank is more severe; exceptions rank with errors.
int Rank(LogType t) {
    switch (t) {
        case LogType::Error:
        case LogType::Exception: return 0;
        case LogType::Assert: return 1;
        case LogType::Warning: return 2;
        case LogType::Log: return 3;
    }
    return 3;
}
const char* Prefix(LogType t) {
    switch (t) {
        case LogType::Error: return "[error] ";
        case LogType::Exception: return "[exception] ";
        case LogType::Assert: return "[assert] ";
        case LogType::Warning: return "[warning] ";
        case LogType::Log: return "";
    }
    return "";
}
}  // namespace

void Debug::Log(std::string_view m) { Write(LogType::Log, m); }
void Debug::LogWarning(std::string_view m) { Write(LogType::Warning, m); }
void Debug::LogError(std::string_view m) { Write(LogType::Error, m); }
void Debug::LogException(std::string_view m) { Write(LogType::Exception, m); }

void Debug::SetFilterLogType(LogType type) { State().filter = type; }
LogType Debug::GetFilterLogType() { return State().filter; }
bool Debug::IsLogTypeAllowed(LogType type) {
    // The enumerators are not in severity order, so ranks are compared: with a Warning filter (2),
    // Assert (1) passes and Log (3) does not. Exception, the initial filter, lets all types
    // through although its own rank is 0.
    LogType f = State().filter;
    return f == LogType::Exception || Rank(type) <= Rank(f);
}

void Debug::Write(LogType type, std::string_view message) {
    if (!IsLogTypeAllowed(type)) return;
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.stderrEnabled) {
        std::fprintf(stderr, "%s%.*s\n", Prefix(type), int(message.size()), message.data());
    }
    // Sinks run in the order they were added, with the non-recursive mutex held, so a sink must
    // not log, add or remove sinks.
    for (auto& [h, sink] : s.sinks) sink(type, message);
}

int Debug::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int h = s.nextHandle++;
    s.sinks.emplace(h, std::move(sink));
    return h;
}
void Debug::RemoveSink(int handle) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Taking the mutex waits out a Write in progress, so the sink is no longer called once this
    // returns; ~LogCapture relies on that. An unknown handle is ignored.
    s.sinks.erase(handle);
}
void Debug::SetStderrEnabled(bool enabled) { State().stderrEnabled = enabled; }

LogCapture::LogCapture() {
    handle_ = Debug::AddSink([this](LogType t, std::string_view m) {
        std::lock_guard lock(mutex_);
        entries_.push_back({t, std::string(m)});
    });
}
LogCapture::~LogCapture() { Debug::RemoveSink(handle_); }

bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
bool LogCapture::Contains(LogType type, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_)
        if (e.type == type && e.text.find(fragment) != std::string::npos) return true;
    return false;
}
// Counts matching lines, not occurrences within a line.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    int n = 0;
    for (auto& e : entries_)
        if (e.text.find(fragment) != std::string::npos) ++n;
    return n;
}
std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) out.push_back(e.text);
    return out;
}
void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}
