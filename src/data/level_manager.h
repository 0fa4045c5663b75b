#pragma once
// The album structure and the player's progress in each album.
//
// `atlasDatas` regroups the level table: album id → (level number → svg id), albums in the
// order of their first level row. Progress lives in the engine's preferences, one integer per
// value, under keys built from the album id in decimal:
//   "AtlasId"                    current album            (default 1)
//   "Atlas" + A + "CurrentLevel"  current level of album A (default 1)
//   "Atlas" + A + "CompletedLevel" levels of A finished    (default 0; levels finish in order)
//   "Atlas" + A + "FirstSelect"   1 until A has been opened once, then 0 (default 1)
// This is the only place that builds these keys.
//
// A scene component kept across scene loads; the live one registers itself as `instance`.
#include <map>
#include <string>

#include "data/ordered_map.h"
#include "platform/engine/component.h"

class LevelManager final : public Component {
public:
    using AtlasLevels = std::map<int, int>;  // level number → svg id
    using AtlasDatas = OrderedMap<int, AtlasLevels>;

    static inline LevelManager* instance = nullptr;
    static LevelManager* GetInstance() { return instance; }

    /// Adds every level row of the level table to the album index (not cleared first: running
    /// it again rewrites the same entries; a later row with the same album and level wins).
    void InitAtlasDatas();
    /// The album index itself.
    const AtlasDatas& GetAtlasDatas() const { return atlasDatas; }

    int GetCurrentAtlas() const;
    void SetCurrentAtlas(int atlasId);
    /// The stored current level; one beyond the album's level count reads as 1 (the stored
    /// value is left as it is).
    int GetAtlasCurrentLevel(int atlasId) const;
    void SetAtlasCurrentLevel(int atlasId, int level);
    int GetAtlasCompletedLevel(int atlasId) const;
    void SetAtlasCompletedLevel(int atlasId, int level);
    /// The level to open on entering the album: the first unfinished one, or the current
    /// level once the album is finished. A completed count above the level count (the table
    /// shrank) is lowered to it and stored.
    int GetAtlasStartLevel(int atlasId);
    /// The completed counts of every album of the index, summed.
    int GetAllCompletedLevelCount() const;
    int GetAtlasFirstSelect(int atlasId) const;
    void SetAtlasFirstSelect(int atlasId, int isFirst);
    /// After a level of the current album is finished or skipped: the next level becomes
    /// current (after the last, the first), and the completed count rises to the finished
    /// level if it was lower.
    void SetAtlasNextLevel();
    /// The picture of a level; logs an error and answers 0 for an album or level the index
    /// lacks.
    int GetSvgIdByLevel(int atlasId, int level) const;

    /// The number of levels of an album (0 for an album the index lacks).
    int GetAtlasLevelCount(int atlasId) const;

    AtlasDatas atlasDatas;

protected:
    void Awake() override;
    void OnDestroy() override;
};
