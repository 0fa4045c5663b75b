/*
 * Turns events and user properties into JSON text and routes them by the current privacy switch:
 * to the local store, to platform_, or nowhere when there is no platform. Init runs in a fixed
 * order: platform, privacy, day counters, timer, version check, launch event. The counters
 * computed there are static and are attached to each event OnNewEvent builds; a one-second timer
 * and the focus changes drive the run-time reports. What must outlive a run lies in the
 * preferences.
 */
#include "services/analytics/kra_controller.h"

#include <cmath>
#include <set>

#include "infra/time_utils.h"
#include "infra/timer.h"
#include "platform/core/clock.h"
#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"
#include "services/ads/ads_controller.h"
#include "services/analytics/analytics_controller.h"
#include "services/analytics/event_log_file.h"
#include "services/analytics/kra_android_platform.h"
#include "services/analytics/kra_desktop_platform.h"
#include "services/analytics/sdk_local_data.h"
#include "services/native/current_bundle_version.h"
#include "services/net/json_text.h"
#include "services/net/privacy.h"

namespace {

// Keeps the type: an int becomes a JSON number and a bool a JSON boolean, so the number 5 and the
// text "5" stay different.
OrderedJson ToJson(const AnalyticsValue& v) {
    if (auto* i = std::get_if<int>(&v.value)) return *i;
    if (auto* b = std::get_if<bool>(&v.value)) return *b;
    return std::get<std::string>(v.value);
}

// A stored local time string, or now when it is missing or damaged (the damage is logged and
// the value written afresh, so it cannot fail every later launch too).
DateTime StoredTimeOrNow(const char* key, bool& wasMissing) {
    std::string text = PlayerPrefs::GetString(key, "");
    wasMissing = text.empty();
    DateTime now = DateTime::Now();
    if (wasMissing) return now;
    if (auto parsed = TimeUtils::TryLocalTimeStringToDateTime(text)) return *parsed;
    Debug::LogError(std::string("stored \"") + key + "\" is not a local time string (" + text + "): now is used");
    PlayerPrefs::SetString(key, TimeUtils::GetLocalTimeString(now));
    // Damaged counts as missing for the caller too, although the fresh value is already stored.
    wasMissing = true;
    return now;
}

}  // namespace

void KraController::Init() {
    if (platformFactory) {
        platform_ = platformFactory();
    } else {
#if defined(__ANDROID__)
        platform_ = std::make_unique<KraAndroidPlatform>();
#else
        platform_ = std::make_unique<KraDesktopPlatform>();
#endif
    }
    // Needs platform_, and comes before the steps that send, so the platform knows the child
    // switch before the first event.
    ApplyPrivacy();
    // 0 means no listener; the test keeps a second Init from registering another one.
    if (privacyListener_ == 0) privacyListener_ = Privacy::AddListener(&KraController::ApplyPrivacy);
    InitUserLife();
    InitTimer();
    CheckCurrentVersion();
    SendAppOpen();
}

// registerTime must be filled before InitUserFixedDay, which parses it back. It is written to the
// preferences just once, so later launches count from the same moment.
void KraController::InitUserLife() {
    bool missing = false;
    DateTime registered = StoredTimeOrNow("RegisterTime", missing);
    registerTime = TimeUtils::GetLocalTimeString(registered);
    if (missing) PlayerPrefs::SetString("RegisterTime", registerTime);
    Debug::Log("注册时间：" + registerTime);
    InitUserFixedDay();
    InitUserActiveDay();
    InitUserHourDay();
}

// Counts from the registration day and rounds up: 0.4 days gives 1, 1.375 gives 2. Zero or a
// negative span, as after the clock was set back, is raised to 1.
void KraController::InitUserFixedDay() {
    DateTime registeredDay = TimeUtils::LocalTimeStringToDateTimeYMD(registerTime);
    double days = (DateTime::Now() - registeredDay).TotalDays();
    int day = int(std::ceil(days));
    fixedDay = day <= 0 ? 1 : day;
    Debug::Log("生命周期天数:" + std::to_string(fixedDay));
}

// Counts the dates on which the app was launched, not the days passed: launches on the 5th, the
// 5th and the 9th give 1, 1 and 2. The old LastOpenTime must be read before it is overwritten; a
// missing one reads as now and adds nothing.
void KraController::InitUserActiveDay() {
    bool missing = false;
    DateTime lastOpen = StoredTimeOrNow("LastOpenTime", missing);
    DateTime now = DateTime::Now();
    PlayerPrefs::SetString("LastOpenTime", TimeUtils::GetLocalTimeString(now));
    int stored = PlayerPrefs::GetInt("UserActiveDay", 1);
    if (lastOpen.Date() == now.Date()) {
        activeDay = stored;
    } else {
        activeDay = stored + 1;
        PlayerPrefs::SetInt("UserActiveDay", activeDay);
    }
    Debug::Log("活跃周期天数:" + std::to_string(activeDay));
}

// Counts 24-hour periods that begin at a stored moment, at most one more per launch. With a start
// on the 5th at 10:00 and a launch on the 8th at 09:00, 71 hours have passed; 09:00 is before
// 10:00, so the new start is the 7th at 10:00 and the counter grows by 1, not 2.
void KraController::InitUserHourDay() {
    hourDay = PlayerPrefs::GetInt("UserHourDay", 1);
    bool missing = false;
    DateTime lastHour = StoredTimeOrNow("LastHourTime", missing);
    DateTime now = DateTime::Now();
    if (missing) PlayerPrefs::SetString("LastHourTime", TimeUtils::GetLocalTimeString(lastHour));
    if ((now - lastHour).TotalHours() >= 24) {
        // The new period starts at the old one's time of day, on the last date that has
        // already reached it: one period per launch however long the absence.
        DateTime base = now.TimeOfDay() >= lastHour.TimeOfDay() ? now.Date() : now.Date().AddDays(-1);
        DateTime next = base + lastHour.TimeOfDay();
        PlayerPrefs::SetString("LastHourTime", TimeUtils::GetLocalTimeString(next));
        hourDay += 1;
        PlayerPrefs::SetInt("UserHourDay", hourDay);
    }
    Debug::Log("观察周期天数:" + std::to_string(hourDay));
}

// Seconds left from the last run are dropped from the "app_run" count here; the total already
// includes them.
void KraController::InitTimer() {
    SDKLocalData::SetOnLineTime(0);
    Timer::SetInterval(1, Action(&KraController::CalculateOnLineTime), false, 0);
}

// Compares no versions: a missing "IsNewUser" flag marks the first launch, and the launch count
// runs on across updates. Must come before SendAppOpen, which reports both isNewUser and the
// count.
void KraController::CheckCurrentVersion() {
    isNewUser = SDKLocalData::IsNewUser();
    std::string version = CurrentBundleVersion::version();
    if (isNewUser) {
        SDKLocalData::SetIsNewUser(false);
        SDKLocalData::SetCurrentVersionLaunchCount(1);
        SDKLocalData::SetFirstInstallVersion(version);
        AnalyticsController::SetFirstInstallVersionProperty(version);
    } else {
        SDKLocalData::SetCurrentVersionLaunchCount(SDKLocalData::CurrentVersionLaunchCount() + 1);
    }
    AnalyticsController::SetCurrentInstallVersionProperty(version);
}

// IsTodayFirstLaunch() moves the stored day when it answers true, so asking it earlier in the same
// launch would make this report false.
void KraController::SendAppOpen() {
    AnalyticsController::UploadLoadingStartEvent(SDKLocalData::CurrentVersionLaunchCount(), isNewUser,
                                                 SDKLocalData::IsTodayFirstLaunch());
}

// One tick is one second. SendRunTime sets the count back to 0, so the test for 20 is met again 20
// ticks after each report.
void KraController::CalculateOnLineTime() {
    int online = SDKLocalData::OnLineTime() + 1;
    SDKLocalData::SetOnLineTime(online);
    SDKLocalData::SetTotalOnLineTime(SDKLocalData::TotalOnLineTime() + 1);
    if (online == 20) SendRunTime();
}

// The duration must be read before the reset. Losing focus also reports, so after 7 seconds online
// "app_run" carries 7 and the next 20 start afresh.
void KraController::SendRunTime() {
    AnalyticsController::SetTotalGameTimeProperty(SDKLocalData::TotalOnLineTime());
    OnNewEvent("app_run", "_duration", SDKLocalData::OnLineTime());
    SDKLocalData::SetOnLineTime(0);
}

// Rounds up to whole milliseconds: 1.2341 s gives 1235.
int KraController::MillisecondsSinceStartup() { return int(std::ceil(Time::realtimeSinceStartup() * 1000.0)); }

// The loss of focus stores its moment in focusTime, and the return subtracts it: lost at 5000 and
// regained at 8000 reports 3000 milliseconds.
void KraController::OnFocus(bool isFocus) {
    if (!isFocus) {
        SendRunTime();
        focusTime = MillisecondsSinceStartup();
        OnNewEvent("app_background", "mode_name", AdsController::GetIsPlayingRewardAdOrInsertAd() ? "ad" : "back");
    } else {
        OnNewEvent("app_foreground", "background_duration", MillisecondsSinceStartup() - focusTime);
    }
}

void KraController::OnNewEvent(const std::string& eventName) { OnNewEvent(eventName, AnalyticsParams{}); }

void KraController::OnNewEvent(const std::string& eventName, const std::string& key, const AnalyticsValue& value) {
    OnNewEvent(eventName, AnalyticsParams{{key, value}});
}

// Takes the parameters by value because the counters are appended to them. "_day", "user_day" and
// "user_24h" are therefore reserved: a sender that uses one of them causes a duplicate, and the
// whole event is dropped.
void KraController::OnNewEvent(const std::string& eventName, AnalyticsParams dic) {
    dic.emplace_back("_day", fixedDay);
    dic.emplace_back("user_day", activeDay);
    dic.emplace_back("user_24h", hourDay);
    OrderedJson json = OrderedJson::object();
    for (const auto& [key, value] : dic) {
        if (json.contains(key)) {
            // A sender's mistake: the back end would take one of the two values at random.
            Debug::LogError("analytics event " + eventName + " names \"" + key + "\" twice: not sent");
            return;
        }
        json[key] = ToJson(value);
    }
    std::string text = WriteJson(json, true);
    if (!Privacy::UploadsAnalytics())
        LocalEventStore::Keep(EventLines::Event(eventName, text));
    else if (platform_)
        platform_->OnNewEvent(eventName, text);
}

// Passes the same privacy test as OnNewEvent, but adds no counters. The test is made at each call,
// so a changed switch takes effect with the next object.
void KraController::FlushCurrentUserInfo(const std::string& key, const AnalyticsValue& value) {
    OrderedJson json = OrderedJson::object();
    json[key] = ToJson(value);
    std::string text = WriteJson(json, true);
    if (!Privacy::UploadsAnalytics())
        LocalEventStore::Keep(EventLines::UserInfo(text));
    else if (platform_)
        platform_->FlushCurrentUserInfo(text);
}

void KraController::SetProperty(const std::string& key, const std::string& value) {
    if (!Privacy::UploadsAnalytics())
        LocalEventStore::Keep(EventLines::UserProperty(key, value));
    else if (platform_)
        platform_->SetUserProperty(key, value);
}

std::string KraController::GetDeviceId() { return platform_ ? platform_->GetDeviceId() : std::string(); }

// Runs at Init and again as the privacy listener. The platform is told the child switch even when
// uploads stay allowed, since the two are separate settings.
void KraController::ApplyPrivacy() {
    Debug::Log(std::string("analytics: ") + (Privacy::UploadsAnalytics() ? "sent to the event-tracking SDK" : "kept on the device") +
               " (" + Privacy::Describe() + ")");
    if (platform_) platform_->SetChildDirected(Privacy::ChildMode());
}

// The preferences and platformFactory are left as they are, so the next Init acts like a later
// launch of the same install.
void KraController::ResetState() {
    if (privacyListener_ != 0) Privacy::RemoveListener(privacyListener_);
    privacyListener_ = 0;
    Timer::ClearTimer(Action(&KraController::CalculateOnLineTime));
    platform_.reset();
    isNewUser = false;
    fixedDay = activeDay = hourDay = 1;
    focusTime = 0;
    registerTime.clear();
}
