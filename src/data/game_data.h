#pragma once
// Two flags of the player kept in the preferences as 1/0 (through UnityData, so the first read
// stores the default).
#include <string>

class GameData final {
public:
    static inline const std::string GOODRATE = "GoodRate";
    static inline const std::string NATUREUSER = "NatureUser";

    /// The rating prompt has been used (shown, or the store review opened); default false.
    static bool GoodRateHaved();
    static void SetGoodRateHaved(bool value);
    /// Whether the player came to the game by itself rather than through an ad; default true.
    static bool IsNatureUser();
    static void SetIsNatureUser(bool value);
};
