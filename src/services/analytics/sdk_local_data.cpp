/*
 * Reads and writes single preference entries, each under its own key, with a default for a key not
 * yet stored. Nothing is cached here, so each getter asks PlayerPrefs anew and a setter's value is
 * seen by the next read. Two kinds of call do more than that: the ad counter setters notify
 * listeners, and IsTodayFirstLaunch changes what it reads.
 */
#include "services/analytics/sdk_local_data.h"

#include "infra/date_time.h"
#include "infra/event_center.h"
#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"
#include "services/ads/ads_event.h"

namespace {
// The default goes through the same 1 or 0 form as a stored value, so a missing key and a stored
// one are judged by one test.
bool GetBool(const char* key, bool defaultValue) { return PlayerPrefs::GetInt(key, defaultValue ? 1 : 0) == 1; }
void SetBool(const char* key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }
}  // namespace

int SDKLocalData::OnLineTime() { return PlayerPrefs::GetInt("OnLineTime", 0); }
void SDKLocalData::SetOnLineTime(int value) { PlayerPrefs::SetInt("OnLineTime", value); }
int SDKLocalData::TotalOnLineTime() { return PlayerPrefs::GetInt("TotalOnLineTime", 0); }
void SDKLocalData::SetTotalOnLineTime(int value) { PlayerPrefs::SetInt("TotalOnLineTime", value); }
bool SDKLocalData::IsRemovedAds() { return GetBool("IsRemovedAds", false); }
void SDKLocalData::SetIsRemovedAds(bool value) { SetBool("IsRemovedAds", value); }
bool SDKLocalData::IsPraised() { return GetBool("IsPraised", false); }
void SDKLocalData::SetIsPraised(bool value) { SetBool("IsPraised", value); }
// The default carries the meaning: an install that has never written the key is new, until
// KraController::CheckCurrentVersion stores false.
bool SDKLocalData::IsNewUser() { return GetBool("IsNewUser", true); }
void SDKLocalData::SetIsNewUser(bool value) { SetBool("IsNewUser", value); }
bool SDKLocalData::IsNatureUser() { return GetBool("IsNatureUser", false); }
void SDKLocalData::SetIsNatureUser(bool value) { SetBool("IsNatureUser", value); }

int SDKLocalData::IntsertAdShowedCount() { return PlayerPrefs::GetInt("IntsertAdShowedCount", 0); }
// Broadcasts after the write, so a listener that reads the counter gets the new value. It does so
// even when the value is unchanged.
void SDKLocalData::SetIntsertAdShowedCount(int value) {
    PlayerPrefs::SetInt("IntsertAdShowedCount", value);
    EventCenter::Broadcast(AdsEvent::广告次数变化);
}
int SDKLocalData::RewardAdShowedCount() { return PlayerPrefs::GetInt("RewardAdShowedCount", 0); }
void SDKLocalData::SetRewardAdShowedCount(int value) {
    PlayerPrefs::SetInt("RewardAdShowedCount", value);
    EventCenter::Broadcast(AdsEvent::广告次数变化);
}

std::string SDKLocalData::FirstInstallVersion() { return PlayerPrefs::GetString("FirstInstallVersion", ""); }
void SDKLocalData::SetFirstInstallVersion(const std::string& value) { PlayerPrefs::SetString("FirstInstallVersion", value); }
int SDKLocalData::CurrentVersionLaunchCount() { return PlayerPrefs::GetInt("CurrentVersionLaunchCount", 1); }
void SDKLocalData::SetCurrentVersionLaunchCount(int value) { PlayerPrefs::SetInt("CurrentVersionLaunchCount", value); }

// A missing key is read as yesterday, so the first launch counts as a new day. For a stored day
// not later than today, the three comparisons hold together only on the same date: 31 January
// against 1 February passes on the day but fails on the month, and the answer is true.
bool SDKLocalData::IsTodayFirstLaunch() {
    DateTime now = DateTime::Now();
    std::string stored = PlayerPrefs::GetString("lastDay", now.AddDays(-1).ToString());
    std::optional<DateTime> last = DateTime::TryParse(stored);
    if (!last) {
        // A damaged value would otherwise stop every later launch from counting as a new day.
        Debug::LogError("stored \"lastDay\" is not a date (" + stored + "): today counts as a new day");
    } else if (last->Year() >= now.Year() && last->Month() >= now.Month() && last->Day() >= now.Day()) {
        return false;
    }
    // Reached for a damaged value too, which is thereby replaced; a second call on the same day
    // then returns false.
    PlayerPrefs::SetString("lastDay", now.ToString());
    return true;
}
