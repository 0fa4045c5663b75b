/*
 * Stands in for the event-tracking and attribution SDKs and writes down each call in vectors that
 * the test owns. KraRecording ties the first recorder to KraController for as long as it lives,
 * including after a reset and a new Init. AFRecorder is installed by its test fixture and turns
 * calls into text lines. Both recorders hold raw pointers, so the vectors must outlive them.
 */
#pragma once
// Test doubles that record what the analytics layer hands to the SDKs.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "services/analytics/af_platform_base.h"
#include "services/analytics/kra_controller.h"
#include "services/analytics/kra_platform_base.h"
#include "services/net/privacy.h"

// For a "property" json holds the plain value, not JSON; for "user_info" name is empty.
struct KraRecord {
    std::string kind;  // "event", "user_info", "property"
    std::string name;
    std::string json;
};

class KraRecorder final : public KraPlatformBase {
public:
    // out must not be null. child may be, and then SetChildDirected records nothing.
    explicit KraRecorder(std::vector<KraRecord>* out, std::vector<bool>* child = nullptr) : out_(out), child_(child) {}
    void OnNewEvent(const std::string& eventId, const std::string& json) override { out_->push_back({"event", eventId, json}); }
    void FlushCurrentUserInfo(const std::string& json) override { out_->push_back({"user_info", "", json}); }
    void SetUserProperty(const std::string& key, const std::string& value) override { out_->push_back({"property", key, value}); }
    std::string GetDeviceId() override { return "kra-device"; }
    void SetChildDirected(bool isChild) override {
        if (child_) child_->push_back(isChild);
    }

private:
    std::vector<KraRecord>* out_;
    std::vector<bool>* child_;
};

/// Installs a recorder as the bridge's platform, now and at every KraController::Init.
struct KraRecording {
    std::vector<KraRecord> records;
    std::vector<bool> childDirected;  // every SetChildDirected the platform was told
    KraRecording() {
        // The recorder stands for the SDK as it was before child mode; a test of child mode
        // turns it on after this.
        Privacy::SetChildMode(false);
        // Hands out the addresses of the members, so a KraRecording must stay where it was built
        // and not be copied or moved.
        KraController::SetPlatform(std::make_unique<KraRecorder>(&records, &childDirected));
        // KraController::Init takes a new platform from here; it writes to the same vectors, so
        // records carry on across launches.
        KraController::platformFactory = [this] { return std::make_unique<KraRecorder>(&records, &childDirected); };
    }
    ~KraRecording() {
        // The factory captured this, so it is cleared while the object still exists, and the
        // controller is reset while the vectors are still alive.
        KraController::platformFactory = {};
        KraController::ResetState();
    }
    // Returns copies in sending order, which stay valid after records is cleared.
    std::vector<KraRecord> Events(const std::string& name) const {
        std::vector<KraRecord> out;
        for (const auto& r : records)
            if (r.kind == "event" && r.name == name) out.push_back(r);
        return out;
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> out;
        for (const auto& r : records)
            if (r.kind == "event") out.push_back(r.name);
        return out;
    }
};

// Arguments are joined with "|", so an empty one still shows as a gap, as in "host:|". Tests
// compare these texts literally, so a change of format breaks them.
class AFRecorder final : public AFPlatformBase {
public:
    explicit AFRecorder(std::vector<std::string>* calls) : calls_(calls) {}
    void SetIsDebug(bool d) override { calls_->push_back(std::string("debug:") + (d ? "true" : "false")); }
    void SetHost(const std::string& p, const std::string& h) override { calls_->push_back("host:" + p + "|" + h); }
    void InitSDK(const std::string& key, const std::string& app, AFManager* listener) override {
        calls_->push_back("init:" + key + "|" + app + (listener ? "|listener" : "|none"));
    }
    void SetCustomerUserId(const std::string& id) override { calls_->push_back("user:" + id); }
    void StartSDK() override { calls_->push_back("start"); }
    // Event parameters are not recorded; a test can check the name alone.
    void SendEvent(const std::string& name, const std::map<std::string, std::string>&) override { calls_->push_back("send:" + name); }

private:
    std::vector<std::string>* calls_;
};
