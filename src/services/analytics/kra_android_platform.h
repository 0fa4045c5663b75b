#pragma once
// The event-tracking SDK's Android plug-in: static methods of the native class named by
// Define::AndroidClassName, reached through JavaBridge. Each call is logged first, so that a
// debug build shows what the SDK received.
#include <memory>
#include <string>

#include "services/analytics/kra_platform_base.h"
#include "services/native/java_bridge.h"

class KraAndroidSDK final {
public:
    /// The plug-in class, looked up on first use and kept; null without a Java side.
    static JavaClass* javaClass();

    static void OnNewEvent(const std::string& eventId, const std::string& jsonProperties);
    static void OnNewEvent(const std::string& eventId);
    static void SetUserProperty(const std::string& key, const std::string& value);
    static void FlushCurrentUserInfo(const std::string& json);
    static std::string GetDeviceId();
    static std::string GetOnlineParamByKey(const std::string& key);
    /// "setChildDirected" with a bool: the plug-in then sends no device or
    /// advertising id (a method this game asks of the plug-in for its child mode).
    static void SetChildDirected(bool isChild);

    /// Forgets the looked-up class (tests).
    static void Reset();
};

class KraAndroidPlatform final : public KraPlatformBase {
public:
    std::string GetOnlineParamsByKey(const std::string& key) override;
    void OnNewEvent(const std::string& eventId, const std::string& jsonProperties) override;
    void SetUserProperty(const std::string& key, const std::string& value) override;
    void FlushCurrentUserInfo(const std::string& json) override;
    std::string GetDeviceId() override;
    void SetChildDirected(bool isChild) override;

private:
    bool toldChild_ = false;
};
