/*
 * Checks how LevelManager indexes the level table by album and keeps the progress of each album in
 * PlayerPrefs. The fixture fills the global level table first and then has InitAtlasDatas build
 * the index from it, the order the index needs. Tests move progress with Enter and Finish or write
 * stored values directly, then read back the current, completed and start level.
 */
#include "data/level_manager.h"
#include "data/tests/data_test_support.h"
#include "platform/core/log.h"
#include "platform/engine/game_object.h"
#include "platform/engine/test_support.h"

namespace {

// A level table from (album, level, svg) triples, in the order given.
void UseLevels(std::initializer_list<std::array<int, 3>> levels) {
    LevelConfigExcelData table;
    int id = 1;
    // A row takes the svg id before the album and level, hence l[2], l[0], l[1]. The triple {5, 2,
    // 10102}, twelfth in the fixture, becomes the row with id 12.
    for (const auto& l : levels) table.items.push_back({{}, id++, l[2], l[0], l[1]});
    table.Init();
    GlobalExcelData::levelConfig = std::move(table);
}

class LevelManagerTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // Album 5 of 3 levels and album 10 of 10 levels, album 10 listed first.
        UseLevels({{10, 1, 10701}, {10, 2, 10702}, {10, 3, 10703}, {10, 4, 10704}, {10, 5, 10705}, {10, 6, 10706},
                   {10, 7, 10101}, {10, 8, 10102}, {10, 9, 10103}, {10, 10, 10104}, {5, 1, 10101}, {5, 2, 10102},
                   {5, 3, 10103}});
        levels.InitAtlasDatas();
    }
    // Finishes the current level of album A, as the completion panel does.
    void Finish() { levels.SetAtlasNextLevel(); }
    // The current album is set because Finish passes no album and so works on the current one. The
    // level comes from GetAtlasStartLevel: with one level of album 5 completed, this enters level
    // 2.
    void Enter(int atlasId) {
        levels.SetCurrentAtlas(atlasId);
        levels.SetAtlasCurrentLevel(atlasId, levels.GetAtlasStartLevel(atlasId));
    }

    LevelManager levels;
};

}  // namespace

TEST_F(LevelManagerTest, AlbumIndexKeepsTableOrderAndReplacesRepeatedLevels) {
    const auto& atlas = levels.GetAtlasDatas();
    ASSERT_EQ(atlas.size(), 2u);
    EXPECT_EQ(atlas.begin()->first, 10);
    EXPECT_EQ(atlas.Find(10)->size(), 10u);
    EXPECT_EQ(atlas.Find(5)->size(), 3u);
    EXPECT_EQ(levels.GetSvgIdByLevel(5, 2), 10102);

    UseLevels({{5, 2, 10106}});
    levels.InitAtlasDatas();  // not cleared: only the repeated level changes
    EXPECT_EQ(levels.GetSvgIdByLevel(5, 2), 10106);
    EXPECT_EQ(levels.GetAtlasDatas().Find(5)->size(), 3u);

    LogCapture log;
    // An unknown album and an unknown level of a known album both answer 0, each with its own
    // error text.
    EXPECT_EQ(levels.GetSvgIdByLevel(7, 1), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "图集id不存在，atlas_id:7"));
    EXPECT_EQ(levels.GetSvgIdByLevel(5, 4), 0);
    EXPECT_TRUE(log.Contains(LogType::Error, "图集5关卡id不存在，level_id:4"));
}

TEST_F(LevelManagerTest, FreshInstallDefaultsAndKeys) {
    EXPECT_EQ(levels.GetCurrentAtlas(), 1);
    for (int album : {5, 10, 3}) {
        EXPECT_EQ(levels.GetAtlasCurrentLevel(album), 1);
        EXPECT_EQ(levels.GetAtlasCompletedLevel(album), 0);
        EXPECT_EQ(levels.GetAtlasFirstSelect(album), 1);
    }
    levels.SetCurrentAtlas(5);
    levels.SetAtlasCurrentLevel(5, 2);
    levels.SetAtlasCompletedLevel(5, 1);
    levels.SetAtlasFirstSelect(5, 0);
    EXPECT_EQ(PlayerPrefs::GetInt("AtlasId"), 5);
    EXPECT_EQ(PlayerPrefs::GetInt("Atlas5CurrentLevel"), 2);
    EXPECT_EQ(PlayerPrefs::GetInt("Atlas5CompletedLevel"), 1);
    // The default 1 differs from the stored 0, so a missing key would fail here instead of passing
    // as 0.
    EXPECT_EQ(PlayerPrefs::GetInt("Atlas5FirstSelect", 1), 0);
}

TEST_F(LevelManagerTest, ProgressThroughAnAlbumAndReplays) {
    Enter(5);
    EXPECT_EQ(levels.GetAtlasCurrentLevel(5), 1);
    Finish();  // level 1
    EXPECT_EQ(levels.GetAtlasCurrentLevel(5), 2);
    EXPECT_EQ(levels.GetAtlasCompletedLevel(5), 1);
    EXPECT_EQ(levels.GetAtlasStartLevel(5), 2);
    Finish();  // level 2
    Finish();  // level 3 of 3: wraps to the first level
    EXPECT_EQ(levels.GetAtlasCurrentLevel(5), 1);
    EXPECT_EQ(levels.GetAtlasCompletedLevel(5), 3);
    EXPECT_EQ(levels.GetAtlasStartLevel(5), 1);  // finished: the stored current level

    // Playing level 1 again in a finished album moves on without lowering the count.
    Enter(5);
    Finish();
    EXPECT_EQ(levels.GetAtlasCompletedLevel(5), 3);
    EXPECT_EQ(levels.GetAtlasCurrentLevel(5), 2);
}

TEST_F(LevelManagerTest, AgainButtonDoesNotMoveTheStartLevel) {
    levels.SetAtlasCompletedLevel(10, 4);
    levels.SetCurrentAtlas(10);
    levels.SetAtlasCurrentLevel(10, 2);  // "again" on level 2
    EXPECT_EQ(levels.GetAtlasCurrentLevel(10), 2);
    Enter(10);
    // The start level is the completed count plus one, 4 + 1 = 5; the stored current level 2 would
    // count only in a finished album.
    EXPECT_EQ(levels.GetAtlasCurrentLevel(10), 5);
}

TEST_F(LevelManagerTest, StoredValuesBeyondTheAlbum) {
    levels.SetAtlasCurrentLevel(10, 12);
    EXPECT_EQ(levels.GetAtlasCurrentLevel(10), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Atlas10CurrentLevel"), 12) << "the stored value stays";

    levels.SetAtlasCurrentLevel(10, 7);
    levels.SetAtlasCompletedLevel(10, 12);
    // The stored count 12 is not below the 10 levels, so the album counts as finished and starts
    // at the stored current level, 7. The count itself is cut to 10 when read.
    EXPECT_EQ(levels.GetAtlasStartLevel(10), 7);
    EXPECT_EQ(levels.GetAtlasCompletedLevel(10), 10);
}

TEST_F(LevelManagerTest, CompletedCountSumsEveryAlbumOfTheIndex) {
    levels.SetAtlasCompletedLevel(10, 4);
    levels.SetAtlasCompletedLevel(5, 2);
    levels.SetAtlasCompletedLevel(3, 9);  // not an album of the index
    // 4 + 2 = 6: the 9 stored for album 3 is left out because the sum runs over the indexed
    // albums.
    EXPECT_EQ(levels.GetAllCompletedLevelCount(), 6);
}

TEST_F(LevelManagerTest, RegistersAsInstanceAndSurvivesSceneLoads) {
    EngineTestScope scope;
    GameObject* go = GameObject::Create("LevelManager");
    auto* manager = go->AddComponent<LevelManager>();
    EXPECT_EQ(LevelManager::GetInstance(), manager);
    EXPECT_EQ(LevelManager::instance, manager);
    GameObject::Destroy(go);
    // The frame lets the destruction take effect before the pointer is checked.
    scope.Frame();
    EXPECT_EQ(LevelManager::instance, nullptr);
}
