#pragma once
// Usage data as lines of JSON, one object a line, the form of the local event store and of the
// desktop event log:
//   {"time":"2024-03-05 07:08:09","kind":"event","name":"app_open","properties":{...}}
//   {"time":...,"kind":"user_info","properties":{"_app_version":"1.0.3"}}
//   {"time":...,"kind":"user_property","key":"k","value":"v"}
// `EventLogFile` appends such lines to a file, which is moved to "<file>.1" (replacing an older
// one) once it would pass its size limit. A file that cannot be written is logged once and the
// lines are dropped.
#include <cstddef>
#include <fstream>
#include <string>

#include "services/net/json_text.h"

namespace EventLines {
/// The line objects; `json` is the JSON text the bridge hands over (kept as text when it is not JSON).
OrderedJson Event(const std::string& name, const std::string& json);
OrderedJson UserInfo(const std::string& json);
OrderedJson UserProperty(const std::string& key, const std::string& value);
}  // namespace EventLines

class EventLogFile final {
public:
    EventLogFile(std::string path, size_t rotateBytes) : path_(std::move(path)), rotateBytes_(rotateBytes) {}
    void Append(const OrderedJson& line);
    const std::string& path() const { return path_; }

private:
    std::string path_;
    size_t rotateBytes_;
    std::ofstream out_;
    size_t written_ = 0;
    bool failed_ = false;
};

/// Where usage data stay while they may not be uploaded (child mode without sharing):
/// "analytics_local.jsonl" in the user data folder, at most 2 MB (plus one older file). Nothing
/// reads it back to send it: sharing, once turned on, starts with the data that follow.
class LocalEventStore final {
public:
    static constexpr const char* kFileName = "analytics_local.jsonl";
    static constexpr size_t kRotateBytes = 2u << 20;
    static void Keep(const OrderedJson& line);
    /// The file in use ("" before the first line).
    static std::string Path();
    /// Closes the file; the next line opens the user data folder's file again (tests).
    static void Reset();
};
