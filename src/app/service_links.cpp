/*
 * Fills the GameLink function slots with lambdas over the game's data, so the services can read it
 * without including the game's headers. The singletons are looked up when a lambda is called, not
 * when it is wired, so the wiring can run before the first scene creates them. The lambdas that go
 * through LevelManager or GameControl return a fallback while the instance is null.
 */
#include "app/service_links.h"

#include "data/game_data.h"
#include "data/global_data_manager.h"
#include "data/level_manager.h"
#include "drawing/drawing_zone.h"
#include "game/game_control.h"
#include "platform/engine/game_object.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "services/native/game_link.h"
#include "shell/game_config.h"
#include "shell/sound_manager.h"

void WireServiceLinks() {
    GameLink::haveAd = [] { return GameConfig::Instance()->haveAd; };
    GameLink::isReleaseMode = [] { return GameConfig::Instance()->runMode == RunMode::Release; };
    GameLink::allCompletedLevelCount = [] {
        return LevelManager::instance ? LevelManager::instance->GetAllCompletedLevelCount() : 0;
    };
    // Without a LevelManager the album and its level read as 1, while the completed count above
    // reads as 0.
    GameLink::currentAtlas = [] { return LevelManager::instance ? LevelManager::instance->GetCurrentAtlas() : 1; };
    GameLink::atlasCurrentLevel = [](int atlas) {
        return LevelManager::instance ? LevelManager::instance->GetAtlasCurrentLevel(atlas) : 1;
    };
    GameLink::playingAtlasAndLevel = [] {
        DrawingZone* zone = GameControl::instance ? GameControl::instance->drawingZone : nullptr;
        // The pair {0, 0} stands for no drawing zone.
        return zone ? std::pair{zone->atlasId, zone->level} : std::pair{0, 0};
    };
    GameLink::getEvaluateLevel = [] { return GlobalDataManager::Instance()->evaluateLevel; };
    GameLink::setEvaluateLevel = [](int level) { GlobalDataManager::Instance()->evaluateLevel = level; };
    GameLink::goodRateHaved = [] { return GameData::GoodRateHaved(); };
    GameLink::setGoodRateHaved = [](bool v) { GameData::SetGoodRateHaved(v); };
    GameLink::gameDataIsNatureUser = [] { return GameData::IsNatureUser(); };
    GameLink::vibrationOn = [] { return SoundManager::SettingOn("virbrate"); };
    GameLink::screenSize = [] { return std::pair{Screen::width(), Screen::height()}; };
    GameLink::createPanel = [](const std::string& templatePath, const std::string& parentName) {
        GameObject* parent = parentName.empty() ? nullptr : GameObject::Find(parentName);
        // A named parent that cannot be found fails before the template is loaded; an empty name
        // creates the panel without a parent.
        if (!parentName.empty() && !parent) return false;
        return Instantiate(Resources::LoadTemplate(templatePath), parent ? parent->transform() : nullptr) != nullptr;
    };
}
