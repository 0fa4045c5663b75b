#pragma once
// The settings file and the record form of its three switches.
#include <string>

#include <nlohmann/json.hpp>

/// The three settings switches as one record; all off in a new record.
struct SettingData {
    bool vibrate = false;
    bool sound_bg = false;
    bool sound_effect = false;
};

void to_json(nlohmann::ordered_json& j, const SettingData& s);
void from_json(const nlohmann::ordered_json& j, SettingData& s);

class PlayerLocalData final {
public:
    /// The settings file, which holds the switches "virbrate", "soundBg" and "soundEffect".
    static inline const std::string SETTING_DATA_KEY = "SETTING_DATA_KEY";

private:
    // The whole record under the key "SETTING_DATA_KEY" of the settings file; the game reads
    // and writes the switches one by one instead.
    static SettingData ReadSettingData();
    static void SaveSettingData(const SettingData& data);
};
