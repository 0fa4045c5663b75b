// A level left half-way goes on at the next start: what is saved after each stroke, region and
// undo, what a restart restores, and saved progress that is damaged or does not fit.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/finished_pictures.h"
#include "game/resume.h"
#include "game/tests/play_fixture.h"
#include "platform/core/log.h"
#include "platform/engine/paths.h"

namespace {
namespace fs = std::filesystem;

PlaySettings Restarted() {
    PlaySettings s;
    s.keepSaved = true;
    return s;
}

fs::path ResumeFile() { return fs::path(Paths::UserDataFolder()) / (std::string(LevelResume::kFile) + ".json"); }

int SavedSteps() {
    auto r = LevelResume::Find(PlaySettings{}.svgId);
    return r ? r->StepsDone() : -1;
}

bool ShowsColour(SpriteRenderer* r, Color c) {
    const Sprite* s = r && r->isActiveAndEnabled() ? r->sprite.get() : nullptr;
    if (!s || s->mesh().colors.empty()) return false;
    for (Color32 v : s->mesh().colors)
        if (!(v == Color32(c))) return false;
    return true;
}
}  // namespace

TEST(Resume, EachStrokeAndRegionIsSavedAndARestartGoesOnFromIt) {
    const int svg = PlaySettings{}.svgId;
    {
        PlayScene play;
        play.Load(PlayScene::kPlaySvg);
        EXPECT_EQ(SavedSteps(), -1);  // loading saves nothing
        play.TraceWholeStroke();
        EXPECT_EQ(SavedSteps(), 1);
        play.TraceWholeStroke();
        EXPECT_EQ(SavedSteps(), 2);
        // Half of the third stroke is the stroke under way: it is not kept.
        play.RunUntilDrawing();
        play.HoldUntilDrawn(100);
        play.Release();
        EXPECT_EQ(SavedSteps(), 2);
    }
    Color picked;
    {
        PlayScene play(Restarted());
        LogCapture log;
        play.Load(PlayScene::kPlaySvg);
        EXPECT_EQ(play.Stage().drawStage, 2);
        for (int i = 0; i < 2; ++i) {
            EXPECT_TRUE(play.zone->drawStrokeSprites[size_t(i)]->isActiveAndEnabled()) << i;
            EXPECT_NE(play.zone->drawStrokeSprites[size_t(i)]->sprite, nullptr) << i;
        }
        ASSERT_TRUE(play.RunUntilDrawing());
        EXPECT_EQ(play.Stage().drawStage, 2);  // the stroke it stopped at, from its start
        EXPECT_EQ(play.Stage().drawnAmount, 0);
        play.TraceAllStrokes();
        ASSERT_TRUE(play.InChoosing());
        play.PickColor(1);
        picked = play.control->selectColors.back();
        play.panel->OnClickNextFillButton();
        EXPECT_TRUE(play.StepsUntil([&] { return play.InChoosing(); }));
        auto saved = LevelResume::Find(svg);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->strokesDone, 4);
        ASSERT_EQ(saved->colours.size(), 1u);
        EXPECT_EQ(Color32(saved->colours[0]), Color32(picked));
    }
    {
        // Past the strokes: the colours of the next region are offered, the first region
        // wears the colour picked for it, the extra shapes show.
        PlayScene play(Restarted());
        play.Load(PlayScene::kPlaySvg);
        EXPECT_TRUE(play.StepsUntil([&] { return play.InChoosing(); }, 50));
        EXPECT_EQ(play.Stage().FillStageIndex(), 1);
        EXPECT_TRUE(ShowsColour(play.zone->drawFillSprites[0], picked));
        ASSERT_EQ(play.control->selectColors.size(), 1u);
        EXPECT_EQ(play.control->selectColors[0], picked);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(play.zone->drawStrokeSprites[size_t(i)]->isActiveAndEnabled()) << i;
        // The last region finishes the picture: it joins the gallery and its progress goes.
        play.PickColor(0);
        play.panel->OnClickNextFillButton();
        EXPECT_TRUE(play.StepsUntil([&] { return play.InFinished(); }, 100));
        EXPECT_FALSE(LevelResume::Find(svg));
        auto gallery = FinishedPictures::All();
        ASSERT_EQ(gallery.size(), 1u);
        EXPECT_EQ(gallery[0].svgId, svg);
        EXPECT_EQ(gallery[0].colours, play.control->selectColors);
    }
    // The next start of the level is a fresh one.
    PlayScene play(Restarted());
    play.Load(PlayScene::kPlaySvg);
    EXPECT_EQ(play.Stage().drawStage, 0);
    EXPECT_FALSE(LevelResume::lastRestored);
}

TEST(Resume, UndoIsSavedToo) {
    PlayScene play;
    play.Load(PlayScene::kPlaySvg);
    play.TraceWholeStroke();
    play.TraceWholeStroke();
    ASSERT_TRUE(play.RunUntilDrawing());
    play.control->OnClickRevoke();  // takes back stroke 1
    EXPECT_EQ(play.Stage().drawStage, 1);
    EXPECT_EQ(SavedSteps(), 1);
    play.control->OnClickRevoke();
    play.control->OnClickRevoke();
    EXPECT_EQ(play.Stage().drawStage, 0);
    EXPECT_EQ(SavedSteps(), -1);  // nothing left to go on with
}

TEST(Resume, DamagedOrForeignProgressIsReportedOnceAndTheLevelStartsAfresh) {
    struct Case {
        const char* what;
        std::string text;
        const char* logged;
    };
    const std::string key = std::to_string(PlaySettings{}.svgId);
    const Case cases[] = {
        {"truncated", "{\"" + key + "\": {\"type\": \"ResumeRecord\", \"value\": {\"svg\": 99", "is damaged"},
        {"not JSON", "\x01\x02garbage", "is damaged"},
        {"a field of the wrong kind",
         "{\"" + key + "\": {\"type\": \"ResumeRecord\", \"value\": {\"svg\": " + key +
             ", \"strokes\": 4, \"regions\": 2, \"traced\": \"two\", \"colours\": []}}}",
         "cannot be read"},
        {"another picture's counts",
         "{\"" + key + "\": {\"type\": \"ResumeRecord\", \"value\": {\"svg\": " + key +
             ", \"strokes\": 9, \"regions\": 2, \"traced\": 3, \"colours\": []}}}",
         "is ignored"},
        {"colours before the strokes are done",
         "{\"" + key + "\": {\"type\": \"ResumeRecord\", \"value\": {\"svg\": " + key +
             ", \"strokes\": 4, \"regions\": 2, \"traced\": 3, \"colours\": [[1, 0, 0, 1]]}}}",
         "is ignored"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelResume::ForgetAll();
        for (const auto& e : fs::directory_iterator(ResumeFile().parent_path()))
            if (e.path().string().find(".corrupt") != std::string::npos) fs::remove(e.path());
        fs::create_directories(ResumeFile().parent_path());
        std::ofstream(ResumeFile(), std::ios::binary) << c.text;
        PlayScene play(Restarted());
        LogCapture log;
        play.Load(PlayScene::kPlaySvg);
        EXPECT_EQ(play.Stage().drawStage, 0);
        EXPECT_FALSE(LevelResume::lastRestored);
        int errors = 0;
        for (const std::string& line : log.Lines()) errors += line.find(key) != std::string::npos || line.find("Resume") != std::string::npos;
        EXPECT_EQ(log.Count(c.logged), 1);
        EXPECT_LE(errors, 1);
        // The level plays, and its first stroke is saved over what was there.
        play.TraceWholeStroke();
        EXPECT_EQ(SavedSteps(), 1);
    }
}

TEST(FinishedPictures, NewestFirstAPictureFinishedAgainMovesToTheFrontAndADamagedListReadsEmpty) {
    EngineTestScope scope;
    FinishedPictures::ForgetAll();
    const Color a{1, 0, 0, 1}, b{0, 0, 1, 1};
    ASSERT_TRUE(FinishedPictures::Add(10101, {a}, 1));
    ASSERT_TRUE(FinishedPictures::Add(10102, {a, a}, 2));
    ASSERT_TRUE(FinishedPictures::Add(10101, {b}, 3));
    EXPECT_FALSE(FinishedPictures::Add(0, {a}, 4));  // an outside picture is not kept
    auto all = FinishedPictures::All();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].svgId, 10101);
    EXPECT_EQ(all[0].colours, std::vector<Color>{b});
    EXPECT_EQ(all[0].finishedAt, 3);
    EXPECT_EQ(all[1].svgId, 10102);

    const fs::path file = fs::path(Paths::UserDataFolder()) / (std::string(FinishedPictures::kFile) + ".json");
    FinishedPictures::ForgetAll();
    std::ofstream(file, std::ios::binary) << "{\"pictures\": {\"type\": \"list<FinishedPictureEntry>\", \"value\": [{\"svg\"";
    LogCapture log;
    EXPECT_TRUE(FinishedPictures::All().empty());
    EXPECT_EQ(log.Count("is damaged"), 1);
    ASSERT_TRUE(FinishedPictures::Add(10103, {a}, 5));  // a fresh list beside the damaged one
    EXPECT_EQ(FinishedPictures::All().size(), 1u);
}
