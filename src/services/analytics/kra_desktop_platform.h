#pragma once
// The desktop stand-in for the event-tracking SDK. It does what the SDK does on a phone, in
// the open:
//   - in Debug mode (GameLink::IsReleaseMode() false) every event, user property and
//     user-info object it is handed is appended to "analytics_events.jsonl" in the user data
//     folder, one JSON object a line (the form of event_log_file.h), so the whole vocabulary can
//     be checked end to end; the file is moved to "analytics_events.jsonl.1" past 8 MB;
//   - when the event server is configured ("servers"/"eventHost" in Release mode,
//     "eventTestHost" otherwise), the same objects are uploaded in batches:
//       POST https://<host>/api/lorvek/event/v1/track
//       {"projectId":..., "appVersion":..., "deviceNum":..., "events":[<line objects>]}
//     "deviceNum" (the device id) only while child mode is off (services/net/privacy.h). A
//     batch goes once 10 objects wait, when an object finds the oldest waiting one 5 s old
//     (game time), and at "app_background". A failed batch is put back (at most 500 objects
//     wait; older ones are dropped, logged). What waits is also kept in
//     "analytics_upload_queue.jsonl" beside the event log, so the end of one run goes up
//     with the next.
// The bridge hands it nothing it may not send: in child mode without sharing the objects go
// to the local event store instead (kra_controller.h). Objects still waiting when sharing ends
// are moved to the local event store, never sent.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics/event_log_file.h"
#include "services/analytics/kra_platform_base.h"

class KraDesktopPlatform final : public KraPlatformBase {
public:
    static constexpr const char* kFileName = "analytics_events.jsonl";
    static constexpr size_t kRotateBytes = 8u << 20;
    static constexpr const char* kQueueFileName = "analytics_upload_queue.jsonl";
    static constexpr const char* kTrackPath = "/api/lorvek/event/v1/track";
    static constexpr size_t kBatchSize = 10;
    static constexpr float kBatchSeconds = 5.0f;
    static constexpr size_t kMaxWaiting = 500;

    /// `path` "" means the user data folder's file; the upload queue lies beside it.
    explicit KraDesktopPlatform(std::string path = "");
    ~KraDesktopPlatform() override;

    void OnNewEvent(const std::string& eventId, const std::string& jsonProperties) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;
    void FlushCurrentUserInfo(const std::string& json) override;
    /// A change of the switches: what waits is moved to the local event store when it may no
    /// longer be uploaded.
    void SetChildDirected(bool isChild) override;

    const std::string& path() const { return log_.path(); }
    /// The upload address now ("" without an event server).
    static std::string TrackAddress();
    /// The body of one batch, as sent.
    static std::string BatchBody(const std::vector<OrderedJson>& lines);
    /// Sends what waits now, if an event server is configured.
    void Flush();
    size_t WaitingCount() const { return waiting_->size(); }

private:
    void Handle(OrderedJson line, bool flushNow);
    void SaveQueue() const;
    void KeepWaitingLocally();
    EventLogFile log_;
    std::string queuePath_;
    std::shared_ptr<std::vector<OrderedJson>> waiting_;
    size_t inFlight_ = 0;  // the first objects of `waiting_`, on their way
    float oldestAt_ = 0;
};
