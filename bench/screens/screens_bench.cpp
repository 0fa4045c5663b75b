// The screens' costs: making every album cover from its picture (once per run, then cached),
// and one frame of UI work (layout and draw list) on the album list and the gaming panel.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "data/global_excel_data.h"
#include "data/level_manager.h"
#include "drawing/pool.h"
#include "drawing/pool_manager.h"
#include "game/gaming_panel.h"
#include "platform/engine/game_object.h"
#include "platform/engine/player_prefs.h"
#include "platform/engine/resources.h"
#include "platform/engine/screen.h"
#include "platform/engine/test_support.h"
#include "platform/render/draw_list.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_builder.h"
#include "platform/ui/ui_system.h"
#include "screens/atlas_select_panel.h"
#include "screens/gaming_panel_layout.h"
#include "screens/picture_sprites.h"

namespace {

// The scope member is constructed before the constructor body runs, so the engine is set up by the
// time the body creates objects. The tables are loaded before the level manager builds its album
// data.
struct Albums {
    Albums() {
        auto dir = std::filesystem::temp_directory_path() / "screens_bench";
        std::filesystem::create_directories(dir);
        PlayerPrefs::Open((dir / "prefs.sqlite3").string());
        GlobalExcelData::Init();
        levels = GameObject::Create("LevelManager")->AddComponent<LevelManager>();
        levels->InitAtlasDatas();
    }
    EngineTestScope scope;
    LevelManager* levels = nullptr;
};

void BM_EveryAlbumCover(benchmark::State& state) {
    Albums albums;
    for (auto _ : state) {
        // The covers are cached once made, so they are dropped inside the timed loop. Without
        // this, iterations after the first would find them ready and measure almost nothing.
        PictureSprites::Clear();
        PictureSprites::PrepareCovers();
    }
    state.counters["covers"] = double(PictureSprites::renderedCount());
}
BENCHMARK(BM_EveryAlbumCover)->Unit(benchmark::kMillisecond);

// Runs the timed loop for whichever screen the caller has already built and shown. Layout goes
// first because drawing reads the rectangles it sets. The list is declared outside the loop and
// cleared each time, so items do not pile up from frame to frame.
void UIFrame(benchmark::State& state) {
    DrawList list;
    for (auto _ : state) {
        UISystem::Instance().UpdateLayout();
        list.Clear();
        UISystem::Instance().Draw(list);
        benchmark::DoNotOptimize(list);
    }
}

void BM_AlbumListFrame(benchmark::State& state) {
    Albums albums;
    Screen::SetSize(1080, 2340);
    GameObject* poolsObject = GameObject::Create("PoolManager");
    // The parent stays inactive while the pool below it is put together. The item type, prefab and
    // counts are therefore all filled in before the activation further down brings the pool to
    // life.
    poolsObject->SetActive(false);
    poolsObject->AddComponent<PoolManager>();
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    AtlasSelectPanel* panel = BuildAtlasSelectPanel(canvas->transform());
    auto* pool = GameObject::Create("Pool", poolsObject->transform())->AddComponent<Pool>();
    pool->itemType = PoolItemType::图集Item;
    pool->prefab = Resources::LoadTemplate("Prefabs/AtlasItem");
    pool->preLoadCount = pool->maxCount = 10;
    poolsObject->SetActive(true);
    albums.scope.Frame();
    // The covers are made before the panel is shown and well before the timed loop, so the cost of
    // rendering pictures stays out of the frame time.
    PictureSprites::PrepareCovers();
    panel->gameObject()->SetActive(true);
    // One untimed frame after showing the panel lets its first-frame work happen outside the
    // measurement.
    albums.scope.Frame();
    UIFrame(state);
    state.counters["entries"] = double(panel->Items().size());
}
BENCHMARK(BM_AlbumListFrame)->Unit(benchmark::kMicrosecond);

void BM_GamingPanelFrame(benchmark::State& state) {
    EngineTestScope scope;
    Screen::SetSize(1080, 2340);
    Canvas* canvas = UIBuilder::CreateCanvas("UICanvas");
    GamingPanel* panel = BuildGamingPanel(canvas->transform(), true);
    panel->gameObject()->SetActive(true);
    // The colour choice is switched on so that its elements take part in the measured layout and
    // drawing.
    panel->selectColorRoot->SetActive(true);
    // The panel can be built without a level title, so the pointer is checked before the text is
    // set.
    if (panel->levelTitle) panel->SetLevelTitle(3);
    scope.Frame();
    UIFrame(state);
}
BENCHMARK(BM_GamingPanelFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
