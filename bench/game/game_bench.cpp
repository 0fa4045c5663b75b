// One fixed step of play on the starter pictures: a step of tracing (the drawn length grows and
// the stroke's sprite is rebuilt), a step of hand fill on the picture's largest region (the
// pointer rubs in circles: stamps grow, pixels are counted, the texture's changes are applied),
// and the region's pixel mask that is built when its colour is offered.
#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "game/tests/play_fixture.h"
#include "platform/core/log.h"

namespace {
std::string StarterPicture(int svg) {
    std::ifstream in(std::string(GAME_ASSETS_DIR) + "/SvgFiles/" + std::to_string(svg) + ".svg", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

PlaySettings Settings(int svg) {
    PlaySettings s;
    s.svgId = svg;
    s.fillStrokeWidth = 60;
    return s;
}

// Offers the colours of the largest region and returns its fill index.
int OfferLargestRegion(PlayScene& play) {
    GameStageInfo& gs = play.Stage();
    int best = 0;
    float bestCount = -1;
    for (int k = 0; k < gs.fillShapesCount; ++k) {
        gs.drawStage = gs.strokeShapesCount + k;
        play.zone->SetFillPreviewSprite(k);
        if (gs.fillPixelTotalCount > bestCount) bestCount = gs.fillPixelTotalCount, best = k;
    }
    gs.drawStage = gs.strokeShapesCount + best;
    play.states->SwitchState(play.states->selectColorState.get());
    return best;
}

void ArmStroke(PlayScene& play) {
    if (!play.Stage().InStrokeStage()) play.control->ResetLevel();
    play.RunUntilDrawing();
    play.Press();
    play.StepsUntil([&] { return play.pencil->pressed; });
}

void BM_TraceStep(benchmark::State& state) {
    const int svg = int(state.range(0));
    PlayScene play(Settings(svg));
    play.Load(StarterPicture(svg));
    ArmStroke(play);
    int64_t strokes = 0;
    for (auto _ : state) {
        if (!play.control->canDraw || !play.InDrawing()) {
            state.PauseTiming();
            play.Release();
            ArmStroke(play);
            ++strokes;
            state.ResumeTiming();
        }
        play.control->AddStrokeLineDraw();
    }
    state.counters["strokes"] = double(strokes);
}

void BM_HandFillStep(benchmark::State& state) {
    const int svg = int(state.range(0));
    PlayScene play(Settings(svg));
    play.Load(StarterPicture(svg));
    OfferLargestRegion(play);
    play.PickColor(0);
    const Vector2 centre{540, 960};
    play.MovePointer(centre);
    play.Frame();
    play.Press();
    play.StepsUntil([&] { return play.pencil->pressed; });
    GameStateDrawingFill& fill = *play.states->drawingFillState;
    int i = 0;
    for (auto _ : state) {
        // About 8 pointer pixels per step around a circle of 120 pixels.
        float a = float(i++) * 0.066f;
        Input::FeedMouseMove({centre.x + 120 * std::cos(a), centre.y + 120 * std::sin(a)});
        Input::BeginFrame();
        fill.UpdateState();
    }
    state.counters["painted"] = double(play.Stage().fillPixelAmount);
    state.counters["stamps"] = double(fill.textureFillers.size());
}

void BM_SetHandFillTextureData(benchmark::State& state) {
    const int svg = int(state.range(0));
    PlayScene play(Settings(svg));
    play.Load(StarterPicture(svg));
    OfferLargestRegion(play);
    for (auto _ : state) play.zone->SetHandFillTextureData();
    state.counters["maskPixels"] = double(play.Stage().fillPixelTotalCount);
}
}  // namespace

BENCHMARK(BM_TraceStep)->Arg(10101)->Arg(10102)->Arg(10103)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFillStep)->Arg(10101)->Arg(10102)->Arg(10103)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetHandFillTextureData)->Arg(10101)->Arg(10102)->Arg(10103)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
