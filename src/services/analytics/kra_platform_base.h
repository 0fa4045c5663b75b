#pragma once
// The event-tracking SDK as the bridge calls it. The base answers neutrally (no SDK); platform
// objects derive from it.
#include <string>

class KraPlatformBase {
public:
    virtual ~KraPlatformBase() = default;
    virtual std::string GetOnlineParamsByKey(const std::string& key);
    virtual void OnNewEvent(const std::string& eventId, const std::string& jsonProperties);
    virtual void SetUserProperty(const std::string& key, const std::string& value);
    virtual void FlushCurrentUserInfo(const std::string& json);
    virtual std::string GetDeviceId();
    /// Whether the player is a child (child mode): the SDK must then attach no device or
    /// advertising id to what it sends. The base ignores it.
    virtual void SetChildDirected(bool isChild);
};

/// The iOS bridge carries no behaviour.
class KraIosPlatform final : public KraPlatformBase {};
