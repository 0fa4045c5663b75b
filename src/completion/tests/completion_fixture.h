#pragma once
// The game scene with its completed panel, on the manual clock: the play scene of the game tests
// (the scene the game builds) and the album index of the real tables. Pictures of album `kAlbum`
// are all the small test picture, so every level loads fast.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include <unistd.h>

#include "completion/completed_panel.h"
#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/file_io.h"
#include "game/tests/play_fixture.h"
#include "platform/engine/player_prefs.h"
#include "platform/ui/button.h"
#include "services/analytics/tests/recorders.h"

class CompletionScene {
public:
    static constexpr int kAlbum = 1;

    explicit CompletionScene(int svgId = 990001) : play_(Settings(svgId)) {
        GlobalExcelData::Init();
        GameObject* levelsObject = GameObject::Create("LevelManager");
        levels = levelsObject->AddComponent<LevelManager>();
        levels->InitAtlasDatas();
        panel = CompletedPanel::instance;
        config = GameConfig::Instance();
        Frame();
    }
    ~CompletionScene() {
        for (int id : overridden_) FileIO::SetPictureOverride(std::to_string(id), "");
        if (!picture_.empty()) std::filesystem::remove(picture_);
    }

    /// Plays the album's levels from now on (rather than one chosen picture).
    void UseAlbum() {
        config->lockSvgSwitch = false;
        picture_ =
            (std::filesystem::temp_directory_path() / ("completion-" + std::to_string(::getpid()) + ".svg")).string();
        std::ofstream(picture_, std::ios::binary | std::ios::trunc) << PlayScene::kPlaySvg;
        for (int level = 1; level <= levels->GetAtlasLevelCount(kAlbum); ++level) {
            int id = levels->GetSvgIdByLevel(kAlbum, level);
            FileIO::SetPictureOverride(std::to_string(id), picture_);
            overridden_.push_back(id);
        }
        levels->SetCurrentAtlas(kAlbum);
    }
    /// Loads the album's current level.
    void LoadCurrent() { Await(play_.control->LoadLevel()); }
    template <class T>
    void Await(Task<T> task) {
        for (int i = 0; i < 500 && !task.IsCompleted(); ++i) Frame();
        ASSERT_TRUE(task.IsCompleted()) << "the task did not finish";
        ASSERT_FALSE(task.IsFaulted());
    }
    /// What the finished state does when the last region is painted.
    void Finish() { play_.ui->ShowCompletedPanel(); }
    int CurrentLevel() const { return levels->GetAtlasCurrentLevel(kAlbum); }
    int CompletedCount() const { return levels->GetAtlasCompletedLevel(kAlbum); }

    void Frame() { play_.Frame(); }
    void Seconds(double s) {
        for (int i = 0; i < int(s / PlayScene::kStep + 0.5); ++i) Frame();
    }
    PlayScene& play() { return play_; }

    LevelManager* levels = nullptr;
    CompletedPanel* panel = nullptr;
    GameConfig* config = nullptr;

private:
    static PlaySettings Settings(int svgId) {
        PlayerPrefs::DeleteAll();
        // Analytics reach the recorder as before child mode.
        PlayerPrefs::SetInt(Privacy::kChildModeKey, 0);
        PlaySettings s;
        s.svgId = svgId;
        return s;
    }
    PlayScene play_;
    std::string picture_;
    std::vector<int> overridden_;
};
