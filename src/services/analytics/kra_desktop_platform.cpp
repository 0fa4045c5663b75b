#include "services/analytics/kra_desktop_platform.h"

#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "services/native/current_bundle_version.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"
#include "services/net/network_controller.h"
#include "services/net/privacy.h"
#include "services/net/services_settings.h"
#include "services/sdk/sdk_id.h"

namespace {
std::string DefaultPath(std::string path) { return path.empty() ? Paths::UserDataFolder() + "/" + KraDesktopPlatform::kFileName : path; }
}  // namespace

KraDesktopPlatform::KraDesktopPlatform(std::string path)
    : log_(DefaultPath(std::move(path)), kRotateBytes), waiting_(std::make_shared<std::vector<OrderedJson>>()) {}

KraDesktopPlatform::~KraDesktopPlatform() = default;

std::string KraDesktopPlatform::TrackAddress() {
    return ServicesSettings::HttpsAddress(GameLink::IsReleaseMode() ? "eventHost" : "eventTestHost", kTrackPath);
}

std::string KraDesktopPlatform::BatchBody(const std::vector<OrderedJson>& lines) {
    OrderedJson body = OrderedJson::object();
    body["projectId"] = SDKID::ProjectId;
    body["appVersion"] = CurrentBundleVersion::version();
    if (Privacy::SendsDeviceId()) body["deviceNum"] = NativeController::GetDeviceId();
    body["events"] = OrderedJson::array();
    for (const auto& line : lines) body["events"].push_back(line);
    return WriteJson(body);
}

void KraDesktopPlatform::Handle(OrderedJson line, bool flushNow) {
    if (!GameLink::IsReleaseMode()) log_.Append(line);
    if (TrackAddress().empty()) return;
    auto& waiting = *waiting_;
    if (waiting.empty()) oldestAt_ = Time::time();
    waiting.push_back(std::move(line));
    if (waiting.size() > kMaxWaiting) {
        Debug::LogError("analytics upload: " + std::to_string(waiting.size() - kMaxWaiting) + " waiting objects dropped");
        waiting.erase(waiting.begin(), waiting.end() - kMaxWaiting);
    }
    if (flushNow || waiting.size() >= kBatchSize || Time::time() - oldestAt_ >= kBatchSeconds) Flush();
}

void KraDesktopPlatform::Flush() {
    std::string address = TrackAddress();
    if (address.empty() || waiting_->empty()) return;
    std::vector<OrderedJson> batch = std::move(*waiting_);
    waiting_->clear();
    std::string body = BatchBody(batch);
    std::weak_ptr<std::vector<OrderedJson>> back = waiting_;
    NetworkController::PostRequest(address, body, {}, [back, batch = std::move(batch)](bool ok, const std::string&) mutable {
        if (ok) return;
        auto waiting = back.lock();
        if (!waiting) return;
        // Put back in front of what came since, for the next batch.
        waiting->insert(waiting->begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
        if (waiting->size() > kMaxWaiting) waiting->erase(waiting->begin(), waiting->end() - kMaxWaiting);
        Debug::LogError("analytics upload failed: " + std::to_string(waiting->size()) + " objects wait");
    });
}

void KraDesktopPlatform::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    Handle(EventLines::Event(eventId, jsonProperties), eventId == "app_background");
}

void KraDesktopPlatform::SetUserProperty(const std::string& key, const std::string& value) {
    Handle(EventLines::UserProperty(key, value), false);
}

void KraDesktopPlatform::FlushCurrentUserInfo(const std::string& json) { Handle(EventLines::UserInfo(json), false); }
