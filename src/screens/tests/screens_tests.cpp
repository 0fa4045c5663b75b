/*
 * Checks the rules behind several screens by walking tables of inputs and expected results: the
 * loading pencil's path, the top menu's height, number parsing, camera framing, album entries and
 * the splitting of bubble text. The album test needs real data, so its fixture opens a fresh
 * preferences file, loads the tables and builds the level manager whose stored counts an album
 * entry then reads. The camera's reserved strips are static state, which the framing test sets and
 * puts back to zero.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/camera_control.h"
#include "game/gaming_panel.h"
#include "platform/engine/game_object.h"
#include "platform/engine/paths.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/l10n/localization.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_builder.h"
#include "screens/atlas_select_panel.h"
#include "screens/debug_panel.h"
#include "screens/loading_panel.h"

namespace {

// The pencil's x runs evenly as -421 + 842 * p, while its y is interpolated between neighbouring
// path points. The flat fallback is checked first, before the panel is given a path.
TEST(LoadingPanel, PencilFollowsThePathFromEndToEnd) {
    EngineTestScope scope;
    Canvas* canvas = UIBuilder::CreateCanvas("C");
    auto* panel = canvas->gameObject()->AddComponent<LoadingPanel>();
    EXPECT_EQ(panel->PencilPosition(0.5f).y, 0);  // no path: straight along the middle
    RectTransform* path = UIBuilder::CreateElement("Path", canvas->transform());
    for (Vector2 p : {Vector2{-421, 10}, Vector2{0, 30}, Vector2{200, -10}}) {
        RectTransform* point = UIBuilder::CreateElement("P", path->transform());
        point->transform()->SetLocalPosition({p.x, p.y, 0});
    }
    panel->pathRoot = path;
    struct Case {
        float p, x, y;
    };
    // At p = 0.25 x is -210.5, halfway between the first two points, so y is (10 + 30) / 2 = 20.
    // At 0.5 + 100/842 x is 100, halfway from 30 down to -10, which gives 10. p = 1 lies beyond
    // the last point at x = 200, and there y is expected to be 0.
    const Case cases[] = {{0, -421, 10}, {0.25f, -210.5f, 20}, {0.5f, 0, 30}, {0.5f + 100.0f / 842, 100, 10}, {1, 421, 0}};
    for (const Case& c : cases) {
        Vector3 at = panel->PencilPosition(c.p);
        EXPECT_NEAR(at.x, c.x, 0.01f) << c.p;
        EXPECT_NEAR(at.y, c.y, 0.01f) << c.p;
    }
}

TEST(TopMenu, GrowsOnTallScreensUpToACap) {
    struct Case {
        int w, h;
        float extra;
    };
    // Heights are compared after scaling to a width of 1080: 720x1600 becomes 2400 tall and gets
    // the same 60 as 1080x2400, while 1440x1920 becomes 1440 and gets nothing. At 3000 the extra
    // stops at its cap of 100.
    const Case cases[] = {{1080, 1920, 0}, {1080, 2400, 60}, {1080, 3000, 100}, {720, 1600, 60}, {1440, 1920, 0}};
    for (const Case& c : cases) {
        float design = 1080.0f / float(c.w) * float(c.h);
        EXPECT_NEAR(TopMenu::FittedHeight(design, 330) - 330, c.extra, 0.01f) << c.w << "x" << c.h;
    }
}

TEST(DebugPanel, NumbersAreWholeDecimalsAndAnythingElseIsZero) {
    // The whole text has to be a number: a trailing letter or a leading space yields 0, not the
    // part that could be read.
    const std::pair<const char*, int> cases[] = {{"5", 5}, {"0", 0}, {"-3", -3}, {"abc", 0}, {"12abc", 0}, {"", 0}, {" 7", 0}};
    for (auto [text, n] : cases) EXPECT_EQ(DebugPanel::ReadNumber(text), n) << text;
}

TEST(CameraFraming, TallRectanglesFitTheBandThepanelsLeave) {
    CameraControl::reservedTop = 640;
    CameraControl::reservedBottom = 360;
    struct Case {
        Rect rect;
        bool widthRules;
    };
    // A wide picture keeps the width rule; a tall one zooms out until its height fits the band.
    const Case cases[] = {{{0, 0, 1000, 400}, true}, {{0, 0, 600, 1400}, false}};
    for (const Case& c : cases) {
        auto [size, offset] = CameraControl::FrameFor(c.rect, 5, 1080, 1920);
        // For the tall case this gives 6 * 0.55 + 5 = 8.3, whose free band is only about 7.95
        // units high. The picture needs 14, so the size has to grow to at least about 14.6.
        float widthSize = c.rect.width / 100 * 0.55f + 5;
        float band = (1920 - 640 - 360) / 1920.0f * 2 * size;  // world units of the free band
        EXPECT_GE(band + 1e-3f, c.rect.height / 100) << c.rect.height;
        if (c.widthRules) {
            EXPECT_NEAR(size, widthSize, 1e-4f);
            EXPECT_EQ(offset, 0);
        } else {
            EXPECT_GT(size, widthSize);
            EXPECT_GT(offset, 0);  // the band sits low: the camera looks above the rectangle's centre
        }
    }
    // The strips are static and would otherwise carry over into later tests. Without them the band
    // is centred, so even the tall rectangle needs no offset.
    CameraControl::reservedTop = CameraControl::reservedBottom = 0;
    EXPECT_EQ(CameraControl::FrameFor({0, 0, 600, 1400}, 5, 1080, 1920).second, 0);
}

// The album index and progress of the shipped tables in a temporary player folder.
class AlbumTest : public ::testing::Test {
protected:
    AlbumTest() {
        std::filesystem::path dir = std::filesystem::path(GAME_BINARY_DIR) / "test-output" / "screens-albums";
        // Wiping the folder keeps progress stored by an earlier run out of this one.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        PlayerPrefs::Open((dir / "prefs.sqlite3").string());
        GlobalExcelData::Init();
        GameObject* g = GameObject::Create("LevelManager");
        levels = g->AddComponent<LevelManager>();
        levels->InitAtlasDatas();
    }
    // Members are initialised before the constructor body runs, so the scope already exists when
    // the body creates the level manager.
    EngineTestScope scope;
    LevelManager* levels = nullptr;
};

TEST_F(AlbumTest, EntriesShowProgressAndMendACountPastTheEnd) {
    // With a single level the stored count 1 would already mean finished, and the second case
    // below would be wrong.
    ASSERT_GT(levels->GetAtlasLevelCount(5), 1) << "album 5 missing from the level table";
    int total = levels->GetAtlasLevelCount(5);
    Canvas* canvas = UIBuilder::CreateCanvas("C");
    GameObject* card = BuildAtlasItem(canvas->transform());
    auto* item = card->GetComponent<AtlasItem>();
    struct Case {
        int stored;
        bool finished;
        const char* text;
    };
    const std::string all = std::to_string(total) + "/" + std::to_string(total);
    const Case cases[] = {{0, false, "0/"}, {1, false, "1/"}, {total, true, ""}, {total + 2, true, ""}};
    for (const Case& c : cases) {
        levels->SetAtlasCompletedLevel(5, c.stored);
        // Starting from 3 makes the mending visible: only a count past the end moves the current
        // level back to 1.
        levels->SetAtlasCurrentLevel(5, 3);
        item->Init(5);
        EXPECT_EQ(item->check->activeSelf(), c.finished) << c.stored;
        EXPECT_EQ(item->progressBar->activeSelf(), !c.finished) << c.stored;
        if (!c.finished) {
            EXPECT_EQ(item->progressText->text(), c.text + std::to_string(total));
        }
        if (c.stored > total) {
            EXPECT_EQ(levels->GetAtlasCompletedLevel(5), total);  // mended
            EXPECT_EQ(levels->GetAtlasCurrentLevel(5), 1);
        } else {
            EXPECT_EQ(levels->GetAtlasCompletedLevel(5), c.stored);  // untouched
        }
    }
    EXPECT_EQ(item->titleText->text(), Localization::Instance().Get(GlobalExcelData::atlasConfig.GetAtlasConfigExcelItem(5)->name));
}

TEST(BubbleText, PiecesKeepTheThumbnailMarkerApart) {
    using V = std::vector<std::string>;
    // Empty pieces are not produced, neither before a leading marker nor between two adjacent
    // ones, and an empty text gives an empty list.
    const std::pair<const char*, V> cases[] = {
        {"Draw {0}!", {"Draw ", "{0}", "!"}},
        {"{0} first", {"{0}", " first"}},
        {"{0}{0}", {"{0}", "{0}"}},
        {"no marker", {"no marker"}},
        {"", {}},
    };
    for (const auto& [text, pieces] : cases) EXPECT_EQ(GamingPanel::SplitBubbleText(text), pieces) << text;
}

}  // namespace
