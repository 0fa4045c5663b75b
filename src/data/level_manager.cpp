/*
 * Stores and derives player progress through albums of levels. InitAtlasDatas fills the in-memory
 * index from the level table; counts, picture ids and next-level checks then read that index,
 * while progress itself goes straight to the preferences on each call. Until the index is filled,
 * every album counts as having zero levels, so stored current levels above 0 read as 1.
 */
#include "data/level_manager.h"

#include "data/global_excel_data.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"

namespace {
std::string CurrentLevelKey(int atlasId) { return "Atlas" + std::to_string(atlasId) + "CurrentLevel"; }
std::string CompletedLevelKey(int atlasId) { return "Atlas" + std::to_string(atlasId) + "CompletedLevel"; }
std::string FirstSelectKey(int atlasId) { return "Atlas" + std::to_string(atlasId) + "FirstSelect"; }
constexpr const char* kAtlasIdKey = "AtlasId";
}  // namespace

void LevelManager::Awake() {
    instance = this;
    GameObject::DontDestroyOnLoad(gameObject());
}

void LevelManager::OnDestroy() {
    // Another component may have woken later and taken over the registration; the test keeps this
    // one's destruction from clearing that newer pointer.
    if (instance == this) instance = nullptr;
}

void LevelManager::InitAtlasDatas() {
    // Both subscripts insert what is absent, so an album appears at its first row and later rows
    // only add to it.
    for (const auto& [id, row] : GlobalExcelData::levelConfig.itemDic) atlasDatas[row->type][row->type_lv] = row->svg_id;
}

int LevelManager::GetAtlasLevelCount(int atlasId) const {
    const AtlasLevels* levels = atlasDatas.Find(atlasId);
    return levels ? int(levels->size()) : 0;
}

int LevelManager::GetCurrentAtlas() const { return PlayerPrefs::GetInt(kAtlasIdKey, 1); }

void LevelManager::SetCurrentAtlas(int atlasId) { PlayerPrefs::SetInt(kAtlasIdKey, atlasId); }

int LevelManager::GetAtlasCurrentLevel(int atlasId) const {
    int level = PlayerPrefs::GetInt(CurrentLevelKey(atlasId), 1);
    // The limit is the number of levels, not the highest level number, so it relies on levels
    // being numbered 1 to n.
    return level > GetAtlasLevelCount(atlasId) ? 1 : level;
}

void LevelManager::SetAtlasCurrentLevel(int atlasId, int level) { PlayerPrefs::SetInt(CurrentLevelKey(atlasId), level); }

int LevelManager::GetAtlasCompletedLevel(int atlasId) const { return PlayerPrefs::GetInt(CompletedLevelKey(atlasId), 0); }

void LevelManager::SetAtlasCompletedLevel(int atlasId, int level) {
    PlayerPrefs::SetInt(CompletedLevelKey(atlasId), level);
}

int LevelManager::GetAtlasStartLevel(int atlasId) {
    const int count = GetAtlasLevelCount(atlasId);
    int done = GetAtlasCompletedLevel(atlasId);
    if (done > count) {
        done = count;
        SetAtlasCompletedLevel(atlasId, done);
    }
    // With 10 levels, a stored 12 is first lowered to 10 and lands here, while a stored 4 gives 5.
    // An album absent from the index has count 0 and, with nothing completed, also lands here and
    // yields 1.
    if (done == count) return GetAtlasCurrentLevel(atlasId);
    return done + 1;
}

int LevelManager::GetAllCompletedLevelCount() const {
    int total = 0;
    for (const auto& [atlasId, levels] : atlasDatas) total += GetAtlasCompletedLevel(atlasId);
    return total;
}

int LevelManager::GetAtlasFirstSelect(int atlasId) const { return PlayerPrefs::GetInt(FirstSelectKey(atlasId), 1); }

void LevelManager::SetAtlasFirstSelect(int atlasId, int isFirst) { PlayerPrefs::SetInt(FirstSelectKey(atlasId), isFirst); }

void LevelManager::SetAtlasNextLevel() {
    const int atlasId = GetCurrentAtlas();
    // Read before the current level is overwritten below, because the completed count needs the
    // level just played. On level 5 of 5, current becomes 1 and completed becomes 5; replaying
    // level 2 later leaves completed at 5.
    const int level = GetAtlasCurrentLevel(atlasId);
    const AtlasLevels* levels = atlasDatas.Find(atlasId);
    const bool hasNext = levels && levels->count(level + 1) != 0;
    SetAtlasCurrentLevel(atlasId, hasNext ? level + 1 : 1);
    if (GetAtlasCompletedLevel(atlasId) < level) SetAtlasCompletedLevel(atlasId, level);
}

int LevelManager::GetSvgIdByLevel(int atlasId, int level) const {
    const AtlasLevels* levels = atlasDatas.Find(atlasId);
    if (!levels) {
        Debug::LogError("图集id不存在，atlas_id:" + std::to_string(atlasId));
        return 0;
    }
    auto it = levels->find(level);
    if (it == levels->end()) {
        Debug::LogError("图集" + std::to_string(atlasId) + "关卡id不存在，level_id:" + std::to_string(level));
        return 0;
    }
    return it->second;
}
