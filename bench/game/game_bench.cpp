// One fixed step of play on the starter pictures: a step of tracing (the drawn length grows and
// the stroke's sprite is rebuilt), a step of hand fill on the picture's largest region (the
// pointer rubs in circles: stamps grow, pixels are counted, the texture's changes are applied),
// and the region's pixel mask that is built when its colour is offered. BM_HeadlessTraceFrame
// runs whole frames of tracing on pictures of many strokes the way a headless robot run does:
// frames that are not painted must cost the same however many strokes the picture has.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <fstream>
#include <sstream>

#include "game/tests/play_fixture.h"
#include "platform/render/render_system.h"
#include "platform/render/software_render_device.h"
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
    const GameStageInfo& gs = play.Stage();
    for (auto _ : state) {
        // Steps of tracing only: the last stroke's end (which opens the colours and builds the
        // fill textures) is left out by starting the level again just before it.
        const bool lastStep = gs.drawStage == gs.strokeShapesCount - 1 &&
                              gs.drawnAmount + 2 * play.control->DrawSpeed() * Time::fixedDeltaTime() >= gs.strokeShapeLength;
        if (!play.control->canDraw || !play.InDrawing() || lastStep) {
            state.PauseTiming();
            play.Release();
            if (lastStep) play.control->ResetLevel();
            ArmStroke(play);
            ++strokes;
            state.ResumeTiming();
        }
        play.control->AddStrokeLineDraw();
    }
    state.counters["strokes"] = double(strokes);
}

// A picture of `strokes` short strokes in a grid, and one region.
std::string ManyStrokes(int strokes) {
    std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="1080" height="1920" viewBox="0 0 1080 1920">
  <g id="pt">
    <path d="M 100 100 H 980 V 1800 H 100 Z" fill="#e03030"/>)";
    for (int i = 0; i < strokes; ++i) {
        const int x = 120 + (i % 20) * 42, y = 140 + (i / 20) * 80;
        svg += "\n    <path d=\"M " + std::to_string(x) + " " + std::to_string(y) + " c 10 -20 20 20 30 0\" fill=\"none\" stroke=\"#000\" stroke-width=\"6\"/>";
    }
    return svg + "\n  </g>\n</svg>";
}

void BM_HeadlessTraceFrame(benchmark::State& state) {
    const int strokes = int(state.range(0));
    const bool painted = state.range(1) != 0;
    PlayScene play(Settings(990002));
    play.Load(ManyStrokes(strokes));
    RenderSystem::Instance().SetDevice(std::make_unique<SoftwareRenderDevice>(270, 480));
    RenderSystem::Instance().SetPaintFrames(painted);
    // Trace every stroke but the last ten, so that the picture's sprites are all there.
    for (int s = 0; s < strokes - 10; ++s) {
        play.zone->drawStrokeSprites[size_t(s)]->SetEnabled(true);
        play.zone->UpdateStrokeDrawFinishedSprite(1000, s);
    }
    play.Stage().drawStage = strokes - 10;
    play.states->currentState = nullptr;
    ArmStroke(play);
    int64_t frames = 0;
    for (auto _ : state) {
        // Frames of tracing and of the pencil's glide to the next stroke; never the last
        // stroke, whose end would start the colours.
        if (play.Stage().drawStage >= strokes - 1) {
            state.PauseTiming();
            play.Release();
            play.Stage().drawStage = strokes - 10;
            play.states->currentState = nullptr;
            ArmStroke(play);
            state.ResumeTiming();
        } else if (!play.pencil->pressed && play.InDrawing() && play.control->canDraw) {
            play.Press();
        }
        play.Frame();
        ++frames;
    }
    state.counters["frames"] = double(frames);
    RenderSystem::Instance().Shutdown();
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
BENCHMARK(BM_HeadlessTraceFrame)->ArgsProduct({{100, 400}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HandFillStep)->Arg(10101)->Arg(10102)->Arg(10103)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetHandFillTextureData)->Arg(10101)->Arg(10102)->Arg(10103)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
