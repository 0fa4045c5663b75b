#pragma once
// The facts of the game's own data and switches that the services read or write.
//
// The services sit below the game in the build (the game reports through them), so they do not
// include the game's classes. The app fills these in when it assembles the game, each with one
// line that forwards to the owner named beside it. While a link is unset the services use the
// neutral answer noted, which is also what a fresh install without that subsystem would give.
#include <functional>
#include <string>
#include <utility>

class GameLink final {
public:
    // GameConfig (build switches)
    static inline std::function<bool()> haveAd;         // GameConfig.haveAd; unset: false
    static inline std::function<bool()> isReleaseMode;  // GameConfig.runMode == Release; unset: false

    // LevelManager (progress)
    static inline std::function<int()> allCompletedLevelCount;  // GetAllCompletedLevelCount(); unset: 0
    static inline std::function<int()> currentAtlas;            // GetCurrentAtlas(); unset: 1
    static inline std::function<int(int)> atlasCurrentLevel;    // GetAtlasCurrentLevel(atlas); unset: 1

    // DrawingZone: album id and level number of the picture in play (atlasId, level); unset: 0, 0
    static inline std::function<std::pair<int, int>()> playingAtlasAndLevel;

    // GlobalDataManager.evaluateLevel: the level that opens the rating prompt
    static inline std::function<int()> getEvaluateLevel;      // unset: kDefaultEvaluateLevel
    static inline std::function<void(int)> setEvaluateLevel;  // unset: the value is dropped

    // GameData (preferences "GoodRate" and "NatureUser")
    static inline std::function<bool()> goodRateHaved;           // unset: false
    static inline std::function<void(bool)> setGoodRateHaved;    // unset: dropped
    static inline std::function<bool()> gameDataIsNatureUser;    // unset: true, as the stored default

    // Settings: the vibration switch (settings file key "virbrate"); unset: true
    static inline std::function<bool()> vibrationOn;

    // The screen's size in pixels (width, height); unset: 0, 0
    static inline std::function<std::pair<int, int>()> screenSize;

    // Creates a panel from a template path under the named scene object; answers whether it
    // could. Unset: nothing is created (false).
    static inline std::function<bool(const std::string& templatePath, const std::string& parentName)> createPanel;

    static constexpr int kDefaultEvaluateLevel = 5;

    // Readers with the neutral answers.
    static bool HaveAd() { return haveAd ? haveAd() : false; }
    static bool IsReleaseMode() { return isReleaseMode ? isReleaseMode() : false; }
    static int AllCompletedLevelCount() { return allCompletedLevelCount ? allCompletedLevelCount() : 0; }
    static int CurrentAtlas() { return currentAtlas ? currentAtlas() : 1; }
    static int AtlasCurrentLevel(int atlas) { return atlasCurrentLevel ? atlasCurrentLevel(atlas) : 1; }
    static std::pair<int, int> PlayingAtlasAndLevel() { return playingAtlasAndLevel ? playingAtlasAndLevel() : std::pair{0, 0}; }
    static int EvaluateLevel() { return getEvaluateLevel ? getEvaluateLevel() : kDefaultEvaluateLevel; }
    static void SetEvaluateLevel(int level) {
        if (setEvaluateLevel) setEvaluateLevel(level);
    }
    static bool GoodRateHaved() { return goodRateHaved ? goodRateHaved() : false; }
    static void SetGoodRateHaved(bool value) {
        if (setGoodRateHaved) setGoodRateHaved(value);
    }
    static bool GameDataIsNatureUser() { return gameDataIsNatureUser ? gameDataIsNatureUser() : true; }
    static bool VibrationOn() { return vibrationOn ? vibrationOn() : true; }
    static std::pair<int, int> ScreenSize() { return screenSize ? screenSize() : std::pair{0, 0}; }
    static bool CreatePanel(const std::string& templatePath, const std::string& parentName) {
        return createPanel ? createPanel(templatePath, parentName) : false;
    }

    /// Forgets every link (tests).
    static void Reset() {
        haveAd = {};
        isReleaseMode = {};
        allCompletedLevelCount = {};
        currentAtlas = {};
        atlasCurrentLevel = {};
        playingAtlasAndLevel = {};
        getEvaluateLevel = {};
        setEvaluateLevel = {};
        goodRateHaved = {};
        setGoodRateHaved = {};
        gameDataIsNatureUser = {};
        vibrationOn = {};
        screenSize = {};
        createPanel = {};
    }
};
