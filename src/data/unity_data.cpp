/*
 * Passes typed reads and writes on to PlayerPrefs, which holds all the state; nothing is cached
 * here. Booleans, big integers and lists go through its integers or strings, and their getters
 * undo that form. Text that cannot be parsed is logged and replaced or skipped, so callers get a
 * result either way.
 */
#include "data/unity_data.h"

#include "data/parsing/string_utility.h"
#include "platform/core/log.h"
#include "platform/engine/player_prefs.h"

void UnityData::SetInt(const std::string& key, int value) { PlayerPrefs::SetInt(key, value); }

int UnityData::GetInt(const std::string& key, int defaultValue) { return PlayerPrefs::GetInt(key, defaultValue); }

void UnityData::SetFloat(const std::string& key, float value) { PlayerPrefs::SetFloat(key, value); }

float UnityData::GetFloat(const std::string& key, float defaultValue) { return PlayerPrefs::GetFloat(key, defaultValue); }

void UnityData::SetString(const std::string& key, const std::string& value) { PlayerPrefs::SetString(key, value); }

std::string UnityData::GetString(const std::string& key, const std::string& defaultValue) {
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetString(key, defaultValue);
    PlayerPrefs::SetString(key, defaultValue);
    return defaultValue;
}

void UnityData::SetBool(const std::string& key, bool value) { PlayerPrefs::SetInt(key, value ? 1 : 0); }

bool UnityData::GetBool(const std::string& key, bool defaultValue) {
    if (PlayerPrefs::HasKey(key)) return PlayerPrefs::GetInt(key, 0) == 1;
    SetBool(key, defaultValue);
    return defaultValue;
}

void UnityData::SetBigInt(const std::string& key, const BigInteger& value) { PlayerPrefs::SetString(key, value.ToString()); }

BigInteger UnityData::GetBigInt(const std::string& key, const std::string& defaultValue) {
    const bool stored = PlayerPrefs::HasKey(key);
    const std::string text = stored ? PlayerPrefs::GetString(key, defaultValue) : defaultValue;
    if (auto value = BigInteger::Parse(text)) return *value;
    Debug::LogError("UnityData.GetBigInt: \"" + text + "\" under " + key + " is not a decimal number");
    // With an absent key the text already was the default and has just failed, so a second parse
    // is worth doing only for stored text. If the default fails too, a default-constructed
    // BigInteger is returned.
    if (stored)
        if (auto value = BigInteger::Parse(defaultValue)) return *value;
    return {};
}

// Adds a comma and the number to the old text: 5, then 7, leaves 5,7. A caller who wants a new
// list must Delete the key first.
void UnityData::SetIntList(const std::string& key, int addValue) {
    if (PlayerPrefs::HasKey(key))
        PlayerPrefs::SetString(key, PlayerPrefs::GetString(key, "") + "," + std::to_string(addValue));
    else
        PlayerPrefs::SetString(key, std::to_string(addValue));
}

std::vector<int> UnityData::GetIntList(const std::string& key) {
    std::vector<int> list;
    if (!PlayerPrefs::HasKey(key)) return list;
    const std::string text = PlayerPrefs::GetString(key, "");
    for (std::string_view piece : StringUtility::Split(text, ",")) {
        int value = 0;
        // A bad piece is left out, not replaced by 0: 1,x,3 gives two numbers, so positions in the
        // result can differ from those in the text.
        if (StringUtility::TryParseInt(piece, value))
            list.push_back(value);
        else
            Debug::LogError("UnityData.GetIntList: \"" + std::string(piece) + "\" under " + key + " is not a number");
    }
    return list;
}

void UnityData::Delete(const std::string& key) { PlayerPrefs::DeleteKey(key); }

bool UnityData::HasKey(const std::string& key) { return PlayerPrefs::HasKey(key); }
