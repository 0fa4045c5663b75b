// The completed panel's first frame: the celebration started (the photo presentation, or the
// busiest sketch built from its template with three characters) and one frame run, in the
// scene the game builds. The panel is built with the scene; the skeleton files are read then.
// Drawing the frame is not counted (the render benchmarks measure that).
#include <benchmark/benchmark.h>

#include "completion/completed_panel.h"
#include "completion/spine_controller.h"
#include "data/global_excel_data.h"
#include "game/tests/play_fixture.h"
#include "platform/engine/player_prefs.h"

namespace {

void FirstFrame(benchmark::State& st, int svgId) {
    PlayerPrefs::DeleteAll();
    GlobalExcelData::Init();
    PlaySettings settings;
    settings.svgId = svgId;
    PlayScene play(settings);
    play.Load(PlayScene::kPlaySvg);
    CompletedPanel* panel = CompletedPanel::instance;  // built with the scene, as in the game
    GameConfig::Instance()->svgFileId = svgId;
    play.control->selectColors.assign(9, Color{0.8f, 0.4f, 0.2f, 1});  // the 10106 trooper's nine regions
    for (auto _ : st) {
        play.ui->ShowCompletedPanel();
        play.Frame();
        st.PauseTiming();
        if (panel->spineController) panel->spineController->HideSpine();
        play.ui->HideCompletedPanel();
        play.Frame();
        st.ResumeTiming();
    }
    st.counters["sketch"] = panel->showingSpine ? 1 : 0;
}

void BM_PanelFirstFramePhoto(benchmark::State& st) { FirstFrame(st, 990001); }
void BM_PanelFirstFrameSketch10106(benchmark::State& st) { FirstFrame(st, 10106); }
BENCHMARK(BM_PanelFirstFramePhoto)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelFirstFrameSketch10106)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
