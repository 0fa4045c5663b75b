#pragma once
// Every report the game makes to its analytics back end: the generic senders and the typed
// reporters of the event vocabulary. Each report becomes an event name with ordered parameters
// and goes to the event-tracking bridge, which adds the user-life counters.
#include <string>
#include <type_traits>
#include <vector>

#include "services/analytics/analytics_types.h"
#include "services/analytics/analytics_value.h"

class AnalyticsController {
public:
    /// Only the common parameters.
    static void Event(const std::string& eventID);
    /// One parameter plus the common ones.
    static void Event(const std::string& eventID, const std::string& propertyKey, const AnalyticsValue& propertyValue);
    /// The caller's parameters, then the common ones.
    static void Event(const std::string& eventID, AnalyticsParams dic);
    /// A flat list key, value, key, value...; an odd count is logged and sends nothing.
    static void EventList(const std::string& eventID, const std::vector<AnalyticsValue>& args);
    template <class... Args>
        requires(sizeof...(Args) >= 1 && (std::is_constructible_v<AnalyticsValue, const Args&> && ...))
    static void Event(const std::string& eventID, const Args&... args) {
        EventList(eventID, std::vector<AnalyticsValue>{AnalyticsValue(args)...});
    }

    static void UploadLoadingStartEvent(int currentVersionLaunchCount, bool isInstalledFirstLaunch, bool isTodayFirstLaunch);
    /// "_duration" is the loading time in seconds rounded to the nearest integer, halves to even.
    static void UploadLoadingOverEvent(float loadingTime);
    static void UploadRewardAdEvent(RewardAdEventType type, const std::string& source);
    static void UploadInsertAdEvent(InsertAdEventType type, const std::string& source);
    static void UploadStartLevelEvent(bool isReset);
    static void UploadLevelCompletedEvent(int time, bool isNewLevel, bool isSkip, int resetCount);
    static void UploadLevelResetEvent(int time);
    static void UploadLevelSkipEvent();
    static void UploadLevelExitEvent();
    static void UploadButtonClickEvent(const std::string& source);
    static void UploadSelectLevelEvent(int level);

    static void SetCurrentLevelProperty(int level);
    static void SetABTest1GroupProperty(const std::string& group);
    static void SetABTest2GroupProperty(const std::string& group);
    static void SetFirstInstallVersionProperty(const std::string& version);
    static void SetCurrentInstallVersionProperty(const std::string& version);
    static void SetAfSourceProperty(const std::string& source);
    static void SetDeviceMemorySizeProperty(int value);
    /// "is_system_rooted" = 1 for a tablet, 0 otherwise.
    static void SetDeviceIsPadProperty(bool value);
    static void SetTotalGameTimeProperty(int time);

protected:
    /// The level the typed level reporters name: always 0.
    static int GetCurrentLevel() { return 0; }
};
