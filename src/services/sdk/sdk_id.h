#pragma once
// The SDK identifiers of this build. `SDKID` holds the set in use, copied at start-up from one of
// three per-platform sets whose values are the publisher's account settings, read from the
// service configuration file (sections of the same names). This build takes the Android
// overseas set.
#include <string>

/// One set of identifiers; forms: ProjectId 32 letters and digits, BuglyId 10 lower-case hex
/// digits, AfDevKey 22 letters and digits, AfAppId empty on Android, KraId 21 lower-case hex
/// digits, the Tp ids 32 upper-case hex digits, TpAdmobAppID the ad network's 38-character app id.
struct SDKIdSet {
    std::string ProjectId, BuglyId, AfDevKey, AfAppId, KraId, TpAppId, TpRewardVideoId, TpInsertId, TpBannerId, TpSpId,
        TpAdmobAppID;

    /// The set stored under `section` in the service configuration.
    static SDKIdSet FromSettings(const std::string& section);
};

class SDKID_Android_Overseas final {
public:
    static SDKIdSet Values() { return SDKIdSet::FromSettings("SDKID_Android_Overseas"); }
};
class SDKID_IOS_Chinese final {
public:
    static SDKIdSet Values() { return SDKIdSet::FromSettings("SDKID_IOS_Chinese"); }
};
class SDKID_IOS_Overseas final {
public:
    static SDKIdSet Values() { return SDKIdSet::FromSettings("SDKID_IOS_Overseas"); }
};

class SDKLastPlatform final {
public:
    static inline const std::string platform = "SDKID_Android_Overseas";
};

class SDKID final {
public:
    static inline std::string ProjectId, BuglyId, AfDevKey, AfAppId, KraId, TpAppId, TpRewardVideoId, TpInsertId,
        TpBannerId, TpSpId, TpAdmobAppID;

    /// Copies every field of the Android overseas set.
    static void InitIDs();
    static void Set(const SDKIdSet& ids);
};

class Define final {
public:
    /// The event-tracking SDK's native plug-in class (the "define" setting).
    static std::string AndroidClassName();
    static inline const std::string EditorDefaultString = "DefaultString";
};
