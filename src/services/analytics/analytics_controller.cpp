/*
 * Turns the game's reports into calls on the event-tracking bridge and keeps no state of its own.
 * The typed reporters build an ordered parameter list and pass it through Event to OnNewEvent, and
 * flat key-value lists are paired up first. The property setters take a separate path, handing one
 * key and value to FlushCurrentUserInfo instead of raising an event.
 */
#include "services/analytics/analytics_controller.h"

#include <cmath>

#include "platform/core/log.h"
#include "services/analytics/kra_controller.h"
#include "services/analytics/sdk_local_data.h"

// Booleans read "True" or "False" here, unlike the lower-case JSON form. EventList uses this text
// for keys, so an integer key 7 becomes "7".
std::string AnalyticsValue::Text() const {
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    return std::get<std::string>(value);
}

void AnalyticsController::Event(const std::string& eventID) { KraController::OnNewEvent(eventID); }

void AnalyticsController::Event(const std::string& eventID, const std::string& propertyKey, const AnalyticsValue& propertyValue) {
    KraController::OnNewEvent(eventID, propertyKey, propertyValue);
}

void AnalyticsController::Event(const std::string& eventID, AnalyticsParams dic) { KraController::OnNewEvent(eventID, std::move(dic)); }

void AnalyticsController::EventList(const std::string& eventID, const std::vector<AnalyticsValue>& args) {
    // Checked before pairing, because the loop below reads args[i + 1]. An empty list passes and
    // sends the event without parameters of its own.
    if (args.size() % 2 != 0) {
        Debug::LogError("[BuriedPoint] Event( string eventID, params object[] args ) Error: args length % 2 != 0");
        return;
    }
    AnalyticsParams map;
    map.reserve(args.size() / 2);
    // Only the key is turned into text; the value keeps its type. The list "a", 1, "b", true gives
    // a = 1 and b = true, in that order.
    for (size_t i = 0; i < args.size(); i += 2) map.emplace_back(args[i].Text(), args[i + 1]);
    KraController::OnNewEvent(eventID, std::move(map));
}

void AnalyticsController::UploadLoadingStartEvent(int currentVersionLaunchCount, bool isInstalledFirstLaunch, bool isTodayFirstLaunch) {
    Event("app_open", AnalyticsParams{{"count", currentVersionLaunchCount},
                                      {"life_first", isInstalledFirstLaunch},
                                      {"day_first", isTodayFirstLaunch}});
}

void AnalyticsController::UploadLoadingOverEvent(float loadingTime) {
    // The default rounding mode rounds halves to even: 2.5 -> 2, 3.5 -> 4.
    Event("app_home", AnalyticsParams{{"_duration", int(std::nearbyint(loadingTime))}});
}

void AnalyticsController::UploadRewardAdEvent(RewardAdEventType type, const std::string& source) {
    // The enum value is the index, so the names must stay in enum order: 成功领奖 is 4 and sends
    // "video_success". A new value needs a name here and a higher limit below.
    static constexpr const char* kNames[] = {"video_show", "video_click", "video_noAds", "video_play", "video_success", "video_fail"};
    int index = int(type);
    // An enum can hold a number outside its named values through a cast; such a type is dropped
    // before it can index past the array.
    if (index < 0 || index > 5) return;
    Event(kNames[index], AnalyticsParams{{"game_name", source}});
}

void AnalyticsController::UploadInsertAdEvent(InsertAdEventType type, const std::string& source) {
    static constexpr const char* kNames[] = {"insert_all", "insert_select", "insert_nonet", "insert_show"};
    int index = int(type);
    // The limit is the last index of this four-name table, not that of the reward table.
    if (index < 0 || index > 3) return;
    Event(kNames[index], AnalyticsParams{{"game_name", source}});
}

void AnalyticsController::UploadStartLevelEvent(bool isReset) {
    // The restart flag travels as the text "1" or "0", not as a boolean, while the level goes as
    // an integer.
    Event("game_start", AnalyticsParams{{"mode_level", GetCurrentLevel()}, {"activity_param1", isReset ? "1" : "0"}});
}

// The two flags are coded in opposite senses: a new level gives "1" in activity_param1, a skip
// gives "2" in activity_param2. A replay that was skipped therefore sends "2" and "2". Total
// online time accompanies only a new level; a replay sends 0.
void AnalyticsController::UploadLevelCompletedEvent(int time, bool isNewLevel, bool isSkip, int resetCount) {
    Event("game_complete", AnalyticsParams{{"mode_level", GetCurrentLevel()},
                                           {"_duration", time},
                                           {"activity_param1", isNewLevel ? "1" : "2"},
                                           {"activity_param2", isSkip ? "2" : "1"},
                                           {"mode_maxscore", resetCount},
                                           {"_active_duration", isNewLevel ? SDKLocalData::TotalOnLineTime() : 0}});
}

void AnalyticsController::UploadLevelResetEvent(int time) {
    Event("game_fail", AnalyticsParams{{"mode_level", GetCurrentLevel()}, {"_duration", time}});
}

void AnalyticsController::UploadLevelSkipEvent() { Event("game_skip", AnalyticsParams{{"mode_level", GetCurrentLevel()}}); }
void AnalyticsController::UploadLevelExitEvent() { Event("game_foul", AnalyticsParams{{"mode_level", GetCurrentLevel()}}); }
void AnalyticsController::UploadButtonClickEvent(const std::string& source) { Event("ui_open", AnalyticsParams{{"ui_name", source}}); }

void AnalyticsController::UploadSelectLevelEvent(int level) {
    // The chosen level goes as text in activity_param1, so 12 is sent as "12"; mode_level, which
    // the other level reports fill from GetCurrentLevel, is not used.
    Event("activity_start", AnalyticsParams{{"activity_name", "level"}, {"activity_param1", std::to_string(level)}});
}

void AnalyticsController::SetCurrentLevelProperty(int level) { KraController::FlushCurrentUserInfo("_current_level", level); }
void AnalyticsController::SetABTest1GroupProperty(const std::string& group) { KraController::FlushCurrentUserInfo("_chnl_ab", group); }
void AnalyticsController::SetABTest2GroupProperty(const std::string& group) { KraController::FlushCurrentUserInfo("afcampaign", group); }
void AnalyticsController::SetFirstInstallVersionProperty(const std::string& version) { KraController::FlushCurrentUserInfo("_inst_ver", version); }
void AnalyticsController::SetCurrentInstallVersionProperty(const std::string& version) { KraController::FlushCurrentUserInfo("_app_version", version); }
void AnalyticsController::SetAfSourceProperty(const std::string& source) { KraController::FlushCurrentUserInfo("afsource", source); }
void AnalyticsController::SetDeviceMemorySizeProperty(int value) { KraController::FlushCurrentUserInfo("_memory_size", value); }
// Sent as the integer 1 or 0, so the property is a number and not a JSON boolean.
void AnalyticsController::SetDeviceIsPadProperty(bool value) { KraController::FlushCurrentUserInfo("is_system_rooted", value ? 1 : 0); }
void AnalyticsController::SetTotalGameTimeProperty(int time) { KraController::FlushCurrentUserInfo("_active_duration", time); }
