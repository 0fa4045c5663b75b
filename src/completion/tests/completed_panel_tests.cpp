/*
 * Runs the completed panel inside a whole play scene on a manual clock: a test loads a picture,
 * calls Finish, steps frames or clicks a button, then checks the panel, the album's progress, the
 * music or the analytics. Building a CompletionScene clears the preferences, so each test starts
 * with no saved progress. Tests of progress must call UseAlbum before LoadCurrent, since it makes
 * the scene play the album and swaps in the small test picture. Settings outside the scene, such
 * as the data folder and the GameLink hooks, are put back by the test that changes them.
 */
#include <gtest/gtest.h>

#include "completion/completed_panel.h"
#include "completion/spine_controller.h"
#include "completion/tests/completion_fixture.h"
#include "data/unity_data.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/transform.h"
#include "platform/skeleton/skeleton_data.h"
#include "platform/ui/particle_burst.h"
#include "platform/ui/text.h"
#include "services/native/game_link.h"
#include "services/native/native_controller.h"
#include "services/native/native_platform_base.h"
#include "shell/sound_manager.h"

namespace {

// One axis stands for the whole scale: 0 is hidden, 1 is full size.
float Scale(Button* b) { return b->transform()->localScale().x; }

TEST(CompletedPanel, BuildingAndEnablingThePanelSavesNothing) {
    CompletionScene scene;
    scene.UseAlbum();
    const int level = scene.CurrentLevel();
    const int done = scene.CompletedCount();
    // Activates the object directly instead of going through Finish, so anything saved here would
    // come from the panel's own start-up.
    scene.panel->gameObject()->SetActive(true);
    scene.Frame();
    scene.panel->gameObject()->SetActive(false);
    scene.Frame();
    EXPECT_EQ(scene.CurrentLevel(), level);
    EXPECT_EQ(scene.CompletedCount(), done);
    EXPECT_FALSE(UnityData::HasKey("10701SelectedColors"));
}

TEST(CompletedPanel, ButtonsScaleInAtThePhotoAndAnimationTimes) {
    // Two ids, one without a sketch and one with; the sketch's buttons wait until its scene has
    // had time to play.
    struct Case {
        int svgId;
        bool spine;
        float next, others;  // seconds after the panel shows
    } cases[] = {{990001, false, 0.3f, 0.5f}, {10701, true, 3.0f, 3.2f}};
    for (const Case& c : cases) {
        // A new scene for each case restarts the clock and the preferences.
        CompletionScene scene(c.svgId);
        // Both cases load the same small drawing, so the id set next is what tells them apart.
        scene.play().Load(PlayScene::kPlaySvg);
        scene.config->svgFileId = c.svgId;
        scene.Finish();
        EXPECT_EQ(scene.panel->showingSpine, c.spine) << c.svgId;
        EXPECT_EQ(scene.panel->zarvoBgmPlaying, c.spine) << c.svgId;
        EXPECT_EQ(scene.panel->photoFrame->activeSelf(), !c.spine) << c.svgId;
        EXPECT_EQ(scene.panel->whiteFlash->activeSelf(), c.spine) << c.svgId;
        EXPECT_EQ(Scale(scene.panel->nextButton), 0) << c.svgId;
        // Each button is hidden until its start and whole 0.25 s after it.
        scene.Seconds(c.next - 0.02);
        EXPECT_EQ(Scale(scene.panel->nextButton), 0) << c.svgId;
        scene.Seconds(0.06);
        EXPECT_GT(Scale(scene.panel->nextButton), 0) << c.svgId;
        // Brings the clock to 0.02 s before the other buttons start: for the photo, 0.28 + 0.06 +
        // 0.14 = 0.48 s against a start at 0.5 s.
        scene.Seconds(c.others - c.next - 0.06);
        EXPECT_EQ(Scale(scene.panel->homeButton), 0) << c.svgId;
        EXPECT_EQ(Scale(scene.panel->resetButton), 0) << c.svgId;
        // 0.48 + 0.28 = 0.76 s, just past the 0.75 s at which the last buttons are whole; for the
        // sketch it is 3.46 s against 3.45 s.
        scene.Seconds(0.28);
        EXPECT_FLOAT_EQ(Scale(scene.panel->nextButton), 1) << c.svgId;
        EXPECT_FLOAT_EQ(Scale(scene.panel->homeButton), 1) << c.svgId;
        EXPECT_FLOAT_EQ(Scale(scene.panel->resetButton), 1) << c.svgId;
    }
}

// A sketch plays its own music on the theme source; leaving it brings the background music back,
// and the shared theme is what plays when no cue is given.
TEST(CompletedPanel, SketchPlaysItsOwnMusic) {
    CompletionScene scene(10701);
    // A sound manager built by hand, with separate sources for the background music and the theme,
    // so that each can be checked alone.
    GameObject* g = GameObject::Create("SoundManager");
    auto* sound = g->AddComponent<SoundManager>();
    sound->bgmAudioSource = g->AddComponent<AudioSource>();
    sound->zarvoAudioSource = g->AddComponent<AudioSource>();
    // 2205 samples at 22050 Hz are a tenth of a second, enough to tell the clips apart without
    // loading a file.
    sound->zarvoClip = AudioClip::FromSamples("theme", std::vector<float>(2205, 0.1f), 22050);
    sound->bgmAudioSource->clip = AudioClip::FromSamples("bgm", std::vector<float>(2205, 0.1f), 22050);
    scene.play().Load(PlayScene::kPlaySvg);
    scene.config->svgFileId = 10701;
    scene.Finish();
    ASSERT_TRUE(scene.panel->showingSpine);
    ASSERT_TRUE(sound->zarvoAudioSource->clip);
    // Looks for the file name only, so the folder in front of it does not matter.
    EXPECT_NE(sound->zarvoAudioSource->clip->name().find("sketch_10701.ogg"), std::string::npos);
    EXPECT_TRUE(sound->zarvoAudioSource->isPlaying());
    scene.panel->OnClickHomeButton();
    EXPECT_FALSE(sound->zarvoAudioSource->isPlaying());
    EXPECT_TRUE(sound->bgmAudioSource->isPlaying());
    // The sketch has replaced the source's clip, so playing without a cue must put the shared
    // theme back and not replay the sketch's music.
    sound->PlayZarvoBgm();
    EXPECT_EQ(sound->zarvoAudioSource->clip, sound->zarvoClip);
    GameObject::Destroy(g);
    scene.Frame();
}

TEST(CompletedPanel, PhotoShowsARemarkAndLikesInRange) {
    CompletionScene scene;
    scene.play().Load(PlayScene::kPlaySvg);
    scene.Finish();
    scene.Seconds(0.6);
    ASSERT_FALSE(scene.panel->confetti.empty());
    EXPECT_GT(scene.panel->confetti[0]->particleCount(), 0) << "the confetti goes up as the photo lands";
    // The panel is hidden before each new Finish so that every pass shows it afresh.
    scene.play().ui->HideCompletedPanel();
    // The number of likes varies from one showing to the next, so thirty showings sample the
    // range; 3000 is allowed and 5000 is not.
    for (int i = 0; i < 30; ++i) {
        scene.Finish();
        const int likes = std::stoi(scene.panel->likeNum->text());
        EXPECT_GE(likes, 3000);
        EXPECT_LT(likes, 5000);
        EXPECT_FALSE(scene.panel->descText->text().empty());
        scene.play().ui->HideCompletedPanel();
    }
}

TEST(CompletedPanel, ReplayingDoesNotAdvanceAndEveryFinishCountsOnce) {
    CompletionScene scene;
    scene.UseAlbum();
    // Starting at level 2 gives the level reached (3) and the levels completed (2) different
    // values, so a mix-up of the two would show.
    scene.levels->SetAtlasCurrentLevel(CompletionScene::kAlbum, 2);
    scene.LoadCurrent();
    scene.Finish();  // level 2 done: the album moves to 3
    EXPECT_EQ(scene.CurrentLevel(), 3);
    EXPECT_EQ(scene.CompletedCount(), 2);
    EXPECT_EQ(scene.panel->completedLevel, 2);
    scene.panel->OnClickResetButton();  // again: level 2 once more
    EXPECT_EQ(scene.CurrentLevel(), 2);
    EXPECT_FALSE(scene.panel->gameObject()->activeSelf());
    scene.Frame();
    scene.Finish();
    // The replay moves the album from 2 to 3 again, but the count stays at 2 because that level
    // was already counted.
    EXPECT_EQ(scene.CurrentLevel(), 3);
    EXPECT_EQ(scene.CompletedCount(), 2);

    // A restart keeps it: the progress is read back from the preferences.
    PlayerPrefs::Close();
    EXPECT_EQ(scene.CurrentLevel(), 3);
    EXPECT_EQ(scene.CompletedCount(), 2);
}

TEST(CompletedPanel, NextLoadsTheNextLevelAndAtTheAlbumsEndReturnsToTheList) {
    // Made before the scene, so it records from the scene's start and is destroyed after it.
    KraRecording analytics;
    CompletionScene scene;
    scene.UseAlbum();
    const int last = scene.levels->GetAtlasLevelCount(CompletionScene::kAlbum);
    // With a single level, last - 1 would be 0, which is no level.
    ASSERT_GE(last, 2) << "album " << CompletionScene::kAlbum << " needs two levels in the level table";
    scene.levels->SetAtlasCurrentLevel(CompletionScene::kAlbum, last - 1);
    scene.LoadCurrent();
    scene.Finish();
    // Await runs up to 500 frames until the load ends, and fails the test if the task never
    // finishes or faults.
    scene.Await(scene.panel->OnClickNextButton());
    EXPECT_EQ(scene.config->svgFileId, scene.levels->GetSvgIdByLevel(CompletionScene::kAlbum, last));
    EXPECT_EQ(scene.CurrentLevel(), last);

    // Drops the events of the earlier levels so that the counts below cover only this finish and
    // the click after it.
    analytics.records.clear();
    scene.Finish();  // the album's last level: it wraps round to 1
    EXPECT_EQ(scene.CurrentLevel(), 1);
    // The count stays at the album's full length although the current level is back at 1, so it
    // cannot be worked out from the current level.
    EXPECT_EQ(scene.CompletedCount(), last);
    scene.Await(scene.panel->OnClickNextButton());
    EXPECT_FALSE(scene.panel->gameObject()->activeSelf());
    auto opens = analytics.Events("ui_open");
    ASSERT_EQ(opens.size(), 2u);
    EXPECT_NE(opens[0].json.find("\"next\""), std::string::npos) << opens[0].json;
    EXPECT_NE(opens[1].json.find("\"return\""), std::string::npos) << opens[1].json;
    EXPECT_EQ(analytics.Events("activity_reward").size(), 1u);
}

TEST(CompletedPanel, HomeLeavesTheAdvanceAndHidesThePanel) {
    CompletionScene scene;
    scene.UseAlbum();
    scene.levels->SetAtlasCurrentLevel(CompletionScene::kAlbum, 1);
    scene.LoadCurrent();
    scene.Finish();
    scene.panel->OnClickHomeButton();
    // Going home keeps the advance from 1 to 2, where the reset button would put the album back to
    // the level just played.
    EXPECT_EQ(scene.CurrentLevel(), 2);
    EXPECT_FALSE(scene.panel->gameObject()->activeSelf());
    // The world part has its own active flag, so it is checked apart from the panel.
    EXPECT_FALSE(scene.panel->worldRoot->activeSelf());
}

TEST(CompletedPanel, AMissingOrMalformedSkeletonFileGivesThePhoto) {
    CompletionScene scene(10701);
    scene.play().Load(PlayScene::kPlaySvg);
    scene.config->svgFileId = 10701;
    // The sketch's skeleton file reads as broken (as a bad asset would).
    const auto dir = std::filesystem::temp_directory_path() / ("completion-data-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "SpineAnis");
    // This is valid JSON with a number where the animation's object belongs, so it passes the
    // parser and reaches the check of the file's structure. The unnamed stream closes at the end
    // of the statement, so the file is complete before it is read.
    std::ofstream(dir / "SpineAnis" / "10701.json") << R"({"bones": [{"name": "root"}], "animations": {"idle": 3}})";
    const std::string before = Paths::DataFolder();
    Paths::SetDataFolder(dir.string());
    // A skeleton cached by an earlier test would hide the broken file. The cache is cleared again
    // afterwards so that later tests read the real data.
    SkeletonData::ClearCache();
    LogCapture log;
    scene.Finish();
    Paths::SetDataFolder(before);
    SkeletonData::ClearCache();
    std::filesystem::remove_all(dir);
    EXPECT_FALSE(scene.panel->showingSpine);
    EXPECT_TRUE(scene.panel->photoFrame->activeSelf());
    // The message must name both the file and the path of the bad element; on failure the whole
    // log is printed.
    EXPECT_TRUE(log.Contains("Skeleton file SpineAnis/10701.json is malformed: animations.idle: is not an object"))
        << [&] {
               std::string all;
               for (auto& l : log.Lines()) all += l + "\n";
               return all;
           }();
    EXPECT_TRUE(log.Contains("Completion sketch 10701 cannot be played"));
    // The failed sketch must leave no instance behind under the controller.
    EXPECT_EQ(scene.panel->spineController->spineRoot, nullptr);
}

}  // namespace

namespace {

// Counts review requests through a pointer to the test's own integer, which must live for as long
// as this platform is installed.
class ReviewCounter final : public NativePlatformBase {
public:
    explicit ReviewCounter(int* count) : count_(count) {}
    void OpenReview() override { ++*count_; }

private:
    int* count_;
};

// The prompt is asked after the panel has moved the album on: with "evaluate" at 3, finishing
// level 2 brings it, once in the life of the install.
TEST(CompletedPanel, TheRatingPromptComesOnceWhenTheAlbumReachesTheConfiguredLevel) {
    CompletionScene scene;
    scene.UseAlbum();
    int reviews = 0;
    bool rated = false;
    NativeController::SetPlatform(std::make_unique<ReviewCounter>(&reviews));
    // These hooks capture locals by reference, so they must be reset before the test returns.
    GameLink::currentAtlas = [&] { return scene.levels->GetCurrentAtlas(); };
    GameLink::atlasCurrentLevel = [&](int atlas) { return scene.levels->GetAtlasCurrentLevel(atlas); };
    GameLink::getEvaluateLevel = [] { return 3; };
    GameLink::goodRateHaved = [&] { return rated; };
    // Stands in for the stored flag; the hooks above and here read and write the same local.
    GameLink::setGoodRateHaved = [&](bool v) { rated = v; };
    scene.levels->SetAtlasCurrentLevel(CompletionScene::kAlbum, 1);
    scene.LoadCurrent();
    scene.Finish();  // level 1: the album is at 2, no prompt
    EXPECT_EQ(reviews, 0);
    scene.Await(scene.panel->OnClickNextButton());
    scene.Finish();  // level 2: the album is at 3
    EXPECT_EQ(reviews, 1);
    EXPECT_TRUE(rated);
    // Puts the album back to level 2, so the next finish reaches level 3 once more and only the
    // rated flag can hold the prompt back.
    scene.panel->OnClickResetButton();
    scene.Frame();
    scene.Finish();  // level 2 again: never a second time
    EXPECT_EQ(reviews, 1);
    // Removes the counter and then the hooks while the locals they refer to still exist.
    NativeController::SetPlatform(nullptr);
    GameLink::Reset();
}

}  // namespace
