#include "services/analytics/kra_desktop_platform.h"

#include <filesystem>
#include <system_error>

#include "infra/date_time.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "services/native/game_link.h"
#include "services/net/json_text.h"

namespace {
// The bridge hands over JSON text; embed it as JSON, or as a text if it is not.
OrderedJson Embedded(const std::string& json) {
    auto parsed = ParseJson(json);
    return parsed ? std::move(*parsed) : OrderedJson(json);
}
}  // namespace

KraDesktopPlatform::KraDesktopPlatform(std::string path) : path_(std::move(path)) {
    if (path_.empty()) path_ = Paths::UserDataFolder() + "/" + kFileName;
}

void KraDesktopPlatform::WriteLine(const std::string& line) {
    if (GameLink::IsReleaseMode() || failed_) return;
    if (!out_.is_open()) {
        std::error_code ec;
        written_ = std::filesystem::exists(path_, ec) ? size_t(std::filesystem::file_size(path_, ec)) : 0;
        out_.open(path_, std::ios::app | std::ios::binary);
        if (!out_) {
            failed_ = true;
            Debug::LogError("analytics event log " + path_ + " cannot be written");
            return;
        }
    }
    if (written_ + line.size() > kRotateBytes) {
        out_.close();
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        out_.open(path_, std::ios::trunc | std::ios::binary);
        written_ = 0;
    }
    out_ << line << '\n';
    out_.flush();
    written_ += line.size() + 1;
}

void KraDesktopPlatform::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    OrderedJson line = {{"time", DateTime::Now().ToString()}, {"kind", "event"}, {"name", eventId}, {"properties", Embedded(jsonProperties)}};
    WriteLine(WriteJson(line));
}

void KraDesktopPlatform::SetUserProperty(const std::string& key, const std::string& value) {
    OrderedJson line = {{"time", DateTime::Now().ToString()}, {"kind", "user_property"}, {"key", key}, {"value", value}};
    WriteLine(WriteJson(line));
}

void KraDesktopPlatform::FlushCurrentUserInfo(const std::string& json) {
    OrderedJson line = {{"time", DateTime::Now().ToString()}, {"kind", "user_info"}, {"properties", Embedded(json)}};
    WriteLine(WriteJson(line));
}
