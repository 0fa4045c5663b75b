/*
 * Stores the three settings switches as a single JSON record through LocalDataManager, with one
 * constant passed as both the first and last argument of each call.
 */
#include "data/player_local_data.h"

#include "data/local_data_manager.h"

void to_json(nlohmann::ordered_json& j, const SettingData& s) {
    j = {{"vibrate", s.vibrate}, {"sound_bg", s.sound_bg}, {"sound_effect", s.sound_effect}};
}

void from_json(const nlohmann::ordered_json& j, SettingData& s) {
    // A key missing from the object reads as false, so an incomplete record still loads.
    s.vibrate = j.value("vibrate", false);
    s.sound_bg = j.value("sound_bg", false);
    s.sound_effect = j.value("sound_effect", false);
}

SettingData PlayerLocalData::ReadSettingData() {
    return LocalDataManager::Instance()->ReadData<SettingData>(SETTING_DATA_KEY, SETTING_DATA_KEY, SettingData{});
}

void PlayerLocalData::SaveSettingData(const SettingData& data) {
    LocalDataManager::Instance()->SaveDataToFile<SettingData>(SETTING_DATA_KEY, data, SETTING_DATA_KEY);
}
