/*
 * Queues analytics objects in memory and in a file and posts them to the event server in batches.
 * The reporting calls build a line object and pass it to Handle, which logs, queues, trims and
 * then calls Flush or SaveQueue. `waiting_` has two parts: the first `inFlight_` objects belong to
 * the request under way, the rest are unsent, and trimming or moving objects to the local store
 * spares the first part until its answer arrives. No timer runs here: sending is tried when an
 * object arrives or Flush is called.
 */
#include "services/analytics/kra_desktop_platform.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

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
    : log_(DefaultPath(std::move(path)), kRotateBytes), waiting_(std::make_shared<std::vector<OrderedJson>>()) {
    queuePath_ = (std::filesystem::path(log_.path()).parent_path() / kQueueFileName).string();
    std::ifstream in(queuePath_, std::ios::binary);
    int bad = 0;
    for (std::string line; std::getline(in, line);) {
        auto json = ParseJson(line);
        if (json && json->is_object())
            waiting_->push_back(std::move(*json));
        else
            ++bad;
    }
    if (bad) Debug::LogError("analytics upload queue " + queuePath_ + ": " + std::to_string(bad) + " damaged lines dropped");
    // The queue is in order of arrival, so the newest stay: of 520 loaded objects the first 20 go.
    if (waiting_->size() > kMaxWaiting) waiting_->erase(waiting_->begin(), waiting_->end() - kMaxWaiting);
    if (!waiting_->empty()) oldestAt_ = Time::time() - kBatchSeconds;  // due at the next object
    if (!Privacy::UploadsAnalytics()) KeepWaitingLocally();
}

KraDesktopPlatform::~KraDesktopPlatform() = default;

std::string KraDesktopPlatform::TrackAddress() {
    return ServicesSettings::HttpsAddress(GameLink::IsReleaseMode() ? "eventHost" : "eventTestHost", kTrackPath);
}

// The device id is decided when the batch is built, not when its events happened, so older queued
// events follow the present setting.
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
    // Without an address nothing is queued, so the queue does not grow when no event server is
    // configured.
    if (TrackAddress().empty()) return;
    auto& waiting = *waiting_;
    // Nothing unsent waits, so this object is the oldest and starts the five seconds.
    if (waiting.size() == inFlight_) oldestAt_ = Time::time();
    waiting.push_back(std::move(line));
    if (waiting.size() > kMaxWaiting + inFlight_) {
        // The oldest not on their way go.
        Debug::LogError("analytics upload: " + std::to_string(waiting.size() - kMaxWaiting - inFlight_) + " waiting objects dropped");
        // With 10 objects in flight and 511 in all, one is too many, and the one at index 10 is
        // erased.
        waiting.erase(waiting.begin() + std::ptrdiff_t(inFlight_), waiting.end() - kMaxWaiting);
    }
    size_t notSent = waiting.size() - inFlight_;
    if (flushNow || notSent >= kBatchSize || Time::time() - oldestAt_ >= kBatchSeconds)
        Flush();
    else
        SaveQueue();
}

// Writes a temporary file and renames it over the queue, so a failed write leaves the previous
// queue file in place. An empty queue is stored as no file at all.
void KraDesktopPlatform::SaveQueue() const {
    std::error_code ec;
    if (waiting_->empty()) {
        std::filesystem::remove(queuePath_, ec);
        return;
    }
    std::string temp = queuePath_ + ".tmp";
    {
        // The inner block closes the stream, and so flushes it, before the rename.
        std::ofstream out(temp, std::ios::trunc | std::ios::binary);
        for (const auto& line : *waiting_) out << WriteJson(line) << '\n';
        if (!out) {
            Debug::LogError("analytics upload queue " + queuePath_ + " cannot be written");
            return;
        }
    }
    std::filesystem::rename(temp, queuePath_, ec);
}

void KraDesktopPlatform::KeepWaitingLocally() {
    // A batch on its way is left to its answer.
    if (waiting_->size() <= inFlight_) return;
    Debug::Log("analytics upload: " + std::to_string(waiting_->size() - inFlight_) + " waiting objects kept on the device instead");
    // Kept locally before the queue shrinks, so an end of the run in between cannot lose the
    // objects.
    for (size_t i = inFlight_; i < waiting_->size(); ++i) LocalEventStore::Keep((*waiting_)[i]);
    waiting_->erase(waiting_->begin() + std::ptrdiff_t(inFlight_), waiting_->end());
    SaveQueue();
}

void KraDesktopPlatform::SetChildDirected(bool) {
    if (!Privacy::UploadsAnalytics()) KeepWaitingLocally();
}

void KraDesktopPlatform::Flush() {
    std::string address = TrackAddress();
    if (address.empty() || waiting_->empty() || !Privacy::UploadsAnalytics()) return;
    // One batch at a time; it stays in the queue file (the first `inFlight_` objects of
    // `waiting_`) until its answer, so a run that ends first sends it again.
    if (inFlight_ > 0) return;
    SaveQueue();
    // kBatchSize is the trigger, not the size: 37 waiting objects go as one batch of 37. Set
    // before the request, so that the answer finds the right count.
    inFlight_ = std::min(waiting_->size(), kMaxWaiting);
    std::vector<OrderedJson> batch(waiting_->begin(), waiting_->begin() + std::ptrdiff_t(inFlight_));
    // `waiting_` has no other owner than the platform, so an expired pointer means `this` is gone
    // too.
    std::weak_ptr<std::vector<OrderedJson>> alive = waiting_;
    NetworkController::PostRequest(address, BatchBody(batch), {}, [this, alive](bool ok, const std::string&) {
        if (alive.expired()) return;  // the platform is gone; the queue file still holds the batch
        size_t sent = std::min(inFlight_, waiting_->size());
        inFlight_ = 0;
        if (ok)
            waiting_->erase(waiting_->begin(), waiting_->begin() + std::ptrdiff_t(sent));
        else
            Debug::LogError("analytics upload failed: " + std::to_string(waiting_->size()) + " objects wait");
        // A failed batch joins what arrived meanwhile: 10 and 495 make 505, and the oldest 5 go.
        if (waiting_->size() > kMaxWaiting) waiting_->erase(waiting_->begin(), waiting_->end() - kMaxWaiting);
        SaveQueue();
        // inFlight_ is 0 by now, so a failed batch that was spared when sharing ended is moved as
        // well.
        if (!Privacy::UploadsAnalytics()) KeepWaitingLocally();
    });
}

// The controller sends "app_run" just before "app_background", so both can leave in the same
// batch.
void KraDesktopPlatform::OnNewEvent(const std::string& eventId, const std::string& jsonProperties) {
    Handle(EventLines::Event(eventId, jsonProperties), eventId == "app_background");
}

void KraDesktopPlatform::SetUserProperty(const std::string& key, const std::string& value) {
    Handle(EventLines::UserProperty(key, value), false);
}

void KraDesktopPlatform::FlushCurrentUserInfo(const std::string& json) { Handle(EventLines::UserInfo(json), false); }
