#pragma once
// A typed layer over the engine's preferences (PlayerPrefs). Booleans are stored as the
// integers 1 and 0, big integers as decimal text, integer lists as decimal numbers joined by
// ",". `GetString` and `GetBool` store their default when the key is absent, so the first read
// fixes the value; `GetInt` and `GetFloat` write nothing.
#include <string>
#include <vector>

#include "data/big_integer.h"

class UnityData final {
public:
    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue);
    static void SetString(const std::string& key, const std::string& value);
    /// The stored text; an absent key stores `defaultValue` and answers it.
    static std::string GetString(const std::string& key, const std::string& defaultValue);
    static void SetBool(const std::string& key, bool value);
    /// True exactly when the stored integer is 1; an absent key stores `defaultValue`.
    static bool GetBool(const std::string& key, bool defaultValue);
    static void SetBigInt(const std::string& key, const BigInteger& value);
    /// The stored number, or `defaultValue` (decimal text) when the key is absent. Stored text
    /// that is not a decimal number is reported and also answers the default.
    static BigInteger GetBigInt(const std::string& key, const std::string& defaultValue);
    /// Appends one number to the list under `key`.
    static void SetIntList(const std::string& key, int addValue);
    /// The list under `key`; empty when absent. Pieces that are not numbers are reported and
    /// left out.
    static std::vector<int> GetIntList(const std::string& key);
    static void Delete(const std::string& key);
    static bool HasKey(const std::string& key);
};
