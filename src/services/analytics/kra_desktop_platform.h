#pragma once
// The development stand-in for the event-tracking SDK on a desktop: every event, user property
// and user-info object the bridge hands over is appended to "analytics_events.jsonl" in the user
// data folder, one JSON object a line:
//   {"time":"2024-03-05 07:08:09","kind":"event","name":"app_open","properties":{...}}
//   {"time":...,"kind":"user_info","properties":{"_app_version":"1.0.3"}}
//   {"time":...,"kind":"user_property","key":"k","value":"v"}
// so that the whole vocabulary can be checked end to end. Writing happens only while the build
// runs in Debug mode (GameLink::IsReleaseMode() false); in Release the object stays silent. The
// file is moved to "analytics_events.jsonl.1" once it passes 8 MB.
#include <cstddef>
#include <fstream>
#include <string>

#include "services/analytics/kra_platform_base.h"

class KraDesktopPlatform final : public KraPlatformBase {
public:
    static constexpr const char* kFileName = "analytics_events.jsonl";
    static constexpr size_t kRotateBytes = 8u << 20;

    /// `path` "" means the user data folder's file.
    explicit KraDesktopPlatform(std::string path = "");

    void OnNewEvent(const std::string& eventId, const std::string& jsonProperties) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;
    void FlushCurrentUserInfo(const std::string& json) override;

    const std::string& path() const { return path_; }

private:
    void WriteLine(const std::string& kindAndBody);
    std::string path_;
    std::ofstream out_;
    size_t written_ = 0;
    bool failed_ = false;
};
