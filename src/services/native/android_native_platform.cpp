/*
 * Carries out the game's native requests on Android by calling static Java methods through
 * JavaBridge. The two Java classes are named in the settings and looked up on first use. If the
 * utility class is not found, queries and picture sharing fall back to NativePlatformBase, while
 * vibration and the ad flags do nothing.
 */
#include "services/native/android_native_platform.h"

#include "services/analytics/kra_controller.h"
#include "services/net/services_settings.h"
#include "services/rating/app_review.h"

// The flag marks the attempt, not its success: a class that was not found stays null and is not
// searched for again, and a later change of the setting has no effect. The caller borrows the
// pointer and must not delete it.
JavaClass* AndroidNativePlatform::Utils() {
    if (!utilsLooked_) {
        utilsLooked_ = true;
        utils_ = JavaBridge::FindClass(ServicesSettings::Text("define", "NativeUtilsClassName"));
    }
    return utils_.get();
}

JavaClass* AndroidNativePlatform::Activity() {
    if (!activityLooked_) {
        activityLooked_ = true;
        activity_ = JavaBridge::FindClass(ServicesSettings::Text("define", "ActivityClassName"));
    }
    return activity_.get();
}

// Gives up silently if either the class or its current activity is missing, so callers get no sign
// that the flag was not delivered.
void AndroidNativePlatform::CallActivity(const char* method, bool value) {
    JavaClass* activity = Activity();
    if (!activity) return;
    // The activity object is fetched for each call and not kept, as Android can replace an
    // activity while the app runs.
    if (auto current = activity->GetStaticObject("currentActivity")) current->Call(method, {value});
}

void AndroidNativePlatform::PlayVibrate(VibrateType type) {
    // Remains 0 for a value outside the three cases, and is then still passed on.
    int ms = 0;
    switch (type) {
        case VibrateType::Short: ms = kShortMs; break;
        case VibrateType::Medium: ms = kMediumMs; break;
        case VibrateType::Long: ms = kLongMs; break;
    }
    if (JavaClass* u = Utils()) u->CallStatic("DoVibrator", {ms});
}

void AndroidNativePlatform::OpenReview() { AppReview::OpenAndroidReview(); }
void AndroidNativePlatform::SetIsPlayingRewardAdOrInsertAd(bool isPlay) { CallActivity("IsPlayingRewardAdOrInsertAd", isPlay); }
void AndroidNativePlatform::SetIsRemovedSpAd(bool value) { CallActivity("IsRemovedSpAd", value); }
// Does not go through the Java utility class, so it works without it and gives the same id as
// analytics.
std::string AndroidNativePlatform::DeviceId() { return KraController::GetDeviceId(); }

// Native is the name of the static Java method and has to match it exactly; it often differs from
// the C++ name, as DeviceBrand calls GetPhoneBrand. The fallback is the base method of the same
// C++ name.
#define GAME_UTILS_STRING(Method, Native)                                            \
    std::string AndroidNativePlatform::Method() {                                    \
        JavaClass* u = Utils();                                                      \
        return u ? u->CallStaticString(Native, {}) : NativePlatformBase::Method();   \
    }
GAME_UTILS_STRING(DeviceManu, "GetDeviceManu")
GAME_UTILS_STRING(DeviceBoard, "GetDeviceBoard")
GAME_UTILS_STRING(DeviceBrand, "GetPhoneBrand")
GAME_UTILS_STRING(DeviceModel, "GetPhoneModel")
GAME_UTILS_STRING(DeviceSystemVersion, "GetBuildVersion")
GAME_UTILS_STRING(Network, "GetNetwork")
GAME_UTILS_STRING(Country, "GetCountry")
GAME_UTILS_STRING(Provider, "GetProvider")
GAME_UTILS_STRING(GetLanguage, "GetLanguage")
#undef GAME_UTILS_STRING

bool AndroidNativePlatform::IsTablet() {
    JavaClass* u = Utils();
    return u ? u->CallStaticBool("IsTablet", {}) : NativePlatformBase::IsTablet();
}

bool AndroidNativePlatform::CanInitAds() {
    JavaClass* u = Utils();
    return u ? u->CallStaticBool("CanInitAds", {}) : NativePlatformBase::CanInitAds();
}

std::string AndroidNativePlatform::SharePicture(const std::string& pngPath, const std::string& fileName) {
    JavaClass* u = Utils();
    if (!u) return NativePlatformBase::SharePicture(pngPath, fileName);
    // Java answers with a boolean, which becomes "shared" or an empty string.
    return u->CallStaticBool("SharePicture", {pngPath, fileName}) ? "shared" : "";
}
