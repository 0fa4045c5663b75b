#pragma once
// The lowest layer of analytics: the install's user-life counters (day of life, active days,
// 24-hour periods), time online and in the background, the launch and run-time events, and the
// hand-over of every event and user property, as JSON text, to the event-tracking SDK's
// platform object. Events and properties are built and dropped while there is no platform.
// While usage data may not leave the device (Privacy::UploadsAnalytics() false: child mode
// without sharing) they go to the local event store instead, platform or not. The platform is
// told whether the player is a child at Init and at every change of the switches.
//
// Dates are the device's local time (DateTime::Now, from the injectable WallClock); the
// counters are stored as local time strings ("2024-03-05-07-08-09") under "RegisterTime",
// "LastOpenTime", "LastHourTime", and as ints under "UserActiveDay", "UserHourDay".
#include <functional>
#include <memory>
#include <string>

#include "services/analytics/analytics_value.h"
#include "services/analytics/kra_platform_base.h"

class KraController final {
public:
    static inline bool isNewUser = false;  // true during the first launch after installation

    /// Start-up, once per process before the first scene: platform, user-life counters, online
    /// timer, version check, "app_open".
    static void Init();

    static void OnNewEvent(const std::string& eventName);
    static void OnNewEvent(const std::string& eventName, AnalyticsParams dic);
    static void OnNewEvent(const std::string& eventName, const std::string& key, const AnalyticsValue& value);
    /// One user property, as the JSON object {key: value}.
    static void FlushCurrentUserInfo(const std::string& key, const AnalyticsValue& value);
    static void SetProperty(const std::string& key, const std::string& value);
    /// The SDK's device id; "" without a platform.
    static std::string GetDeviceId();
    /// The app gained (true) or lost (false) focus.
    static void OnFocus(bool isFocus);
    /// Reports the time online since the last report ("_active_duration", "app_run").
    static void SendRunTime();

    static int FixedDay() { return fixedDay; }
    static int ActiveDay() { return activeDay; }
    static int HourDay() { return hourDay; }
    static const std::string& RegisterTime() { return registerTime; }
    static KraPlatformBase* platform() { return platform_.get(); }
    /// Replaces the platform object (an app with its own SDK bridge, tests).
    static void SetPlatform(std::unique_ptr<KraPlatformBase> platform) { platform_ = std::move(platform); }

    /// Makes the platform object at Init; unset: the Android plug-in on Android, the local
    /// event log elsewhere. Tests install a recorder here.
    static inline std::function<std::unique_ptr<KraPlatformBase>()> platformFactory;
    /// Back to the state before Init, the online timer stopped (tests simulate launches).
    static void ResetState();

private:
    static void ApplyPrivacy();
    static void InitUserLife();
    static void InitUserFixedDay();
    static void InitUserActiveDay();
    static void InitUserHourDay();
    static void InitTimer();
    static void CheckCurrentVersion();
    static void SendAppOpen();
    static void CalculateOnLineTime();
    static int MillisecondsSinceStartup();

    static inline std::unique_ptr<KraPlatformBase> platform_;
    static inline int privacyListener_ = 0;
    static inline int fixedDay = 1;
    static inline int activeDay = 1;
    static inline int hourDay = 1;
    static inline int focusTime = 0;
    static inline std::string registerTime;
};
