#pragma once
// The game scene for tests and benchmarks, built by the game's own scene builder
// (BuildGameSceneObjects): the camera, the pools, the drawing zone, the gaming panel and the
// other panels, the panel switcher, the state manager, the level controller and the pencil. A
// level picture is given as SVG text; it is written to a file of its own and read through the
// normal level load.
//
//   PlayScene play;                                   // fresh engine on a manual clock
//   play.Load(PlayScene::kPlaySvg);                   // parse, build sprites, stage 0
//   play.RunUntilDrawing();                           // the pencil is at stroke 0's start
//   play.Press(); play.StepsUntil([&]{ ... }); play.Release();
//
// Every frame lasts one fixed step (0.02 s), so "one frame" and "one step" are the same here.
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <unistd.h>

#include "app/game_scene.h"
#include "data/global_excel_data.h"
#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "drawing/file_io.h"
#include "drawing/point_effect.h"
#include "drawing/pool.h"
#include "drawing/pool_manager.h"
#include "game/finished_pictures.h"
#include "game/game_control.h"
#include "game/resume.h"
#include "game/game_state_manager.h"
#include "game/gaming_panel.h"
#include "game/pencil.h"
#include "game/text_effect.h"
#include "game/touch_control.h"
#include "platform/core/clock.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/resources.h"
#include "platform/engine/test_support.h"
#include "platform/render/camera.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_mask.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/texture.h"
#include "shell/game_config.h"
#include "shell/ui_manager.h"

struct PlaySettings {
    RunMode runMode = RunMode::Release;
    FillType fillType = FillType::手动涂色;
    bool drawContinue = false;
    int testDrawSpeed = 1;
    /// Brush diameter of the hand fill, in texture pixels.
    float fillStrokeWidth = 40;
    /// The svg id the picture is played under (the colour table is looked up by it).
    int svgId = 990001;
    /// Keep the progress and gallery saved by an earlier scene (a restart of the game).
    bool keepSaved = false;
};

// The scene's parts (camera, zone, panel, states, control, pencil...) are its public members.
class PlayScene : public GameSceneParts {
public:
    static constexpr double kStep = 0.02;

    // Four strokes and two regions. Strokes are traced from the last "pt" stroke element to the
    // first, so stroke 0 is the bottom element: 400 units long; stroke 1 is 1000 (an L of 800 +
    // 200); strokes 2 and 3 are 400 again. Regions are painted from the last fill element up:
    // region 0 is the red square on the left, region 1 the blue one. Each region's fill path
    // (group "ts", same order) starts at its square's centre and runs 200 units.
    static constexpr const char* kPlaySvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="800" height="600" viewBox="0 0 800 600">
  <g id="ts">
    <path d="M 600 350 L 600 550" fill="none" stroke="#eeeeee" stroke-width="40"/>
    <path d="M 200 350 L 200 550" fill="none" stroke="#eeeeee" stroke-width="40"/>
  </g>
  <g id="pt">
    <path d="M 540 290 L 660 290 L 660 410 L 540 410 Z" fill="#3050d0"/>
    <path d="M 140 290 L 260 290 L 260 410 L 140 410 Z" fill="#e03030"/>
    <path d="M 0 580 L 400 580" fill="none" stroke="#000000" stroke-width="6"/>
    <path d="M 300 480 L 700 480" fill="none" stroke="#000000" stroke-width="6"/>
    <path d="M 0 20 L 800 20 L 800 220" fill="none" stroke="#000000" stroke-width="6"/>
    <path d="M 100 250 L 500 250" fill="none" stroke="#000000" stroke-width="6"/>
  </g>
</svg>)";

    explicit PlayScene(PlaySettings settings = {}) : settings_(settings) {
        Input::Reset();
        // Each test plays its level from the start: no progress or gallery of an earlier one.
        if (!settings_.keepSaved) {
            LevelResume::ForgetAll();
            FinishedPictures::ForgetAll();
        }
        Build();
        Frame();  // components start; the controller shows the (absent) album list
    }
    ~PlayScene() {
        FileIO::SetPictureOverride(std::to_string(settings_.svgId), "");
        Input::Reset();
    }
    PlayScene(const PlayScene&) = delete;
    PlayScene& operator=(const PlayScene&) = delete;

    /// Loads `svg` as the level and waits until its picture is parsed and its sprites are built.
    void Load(const std::string& svg) {
        std::filesystem::path dir = std::filesystem::temp_directory_path() / "drawgame-play-fixture";
        std::filesystem::create_directories(dir);
        std::filesystem::path file = dir / (std::to_string(settings_.svgId) + "-" + std::to_string(::getpid()) + ".svg");
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out << svg;
        }
        FileIO::SetPictureOverride(std::to_string(settings_.svgId), file.string());
        Task<bool> load = control->LoadLevel();
        for (int i = 0; i < 500 && !load.IsCompleted(); ++i) Frame();
        if (!load.IsCompleted()) throw std::runtime_error("the level did not load");
        load.Result();  // rethrows a failed load
        std::filesystem::remove(file);
    }

    void Frame() { scope.Frame(kStep); }
    void Steps(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    /// Runs frames until `done` holds (checked before each frame); false if it never did.
    bool StepsUntil(const std::function<bool()>& done, int maxFrames = 3000) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }

    GameStageInfo& Stage() { return control->gameStageInfo; }
    GameBaseState* State() { return states->currentState; }
    bool InDrawing() { return State() == states->drawingLineState.get(); }
    bool InWaiting() { return State() == states->waitingDrawLineState.get(); }
    bool InChoosing() { return State() == states->selectColorState.get(); }
    bool InPainting() { return State() == states->drawingFillState.get(); }
    bool InFinished() { return State() == states->finishedState.get(); }

    /// Until the drawing state is current and its stroke armed (the pencil's glide is over).
    bool RunUntilDrawing() {
        return StepsUntil([&] { return InDrawing() && control->canDraw; });
    }

    // The touch surface's two actions, as the UI raises them.
    void Press() { panel->touchControl->touchDownAction(); }
    void Release() { panel->touchControl->touchUpAction(); }

    /// Presses and holds until the drawn amount reaches `amount` or the stroke ends by itself.
    void HoldUntilDrawn(float amount) {
        int stage = Stage().drawStage;
        Press();
        StepsUntil([&] { return Stage().drawnAmount >= amount || Stage().drawStage != stage; });
    }
    /// Traces the current stroke to its end and waits for the next stroke (or the colours).
    void TraceWholeStroke() {
        RunUntilDrawing();
        int stage = Stage().drawStage;
        Press();
        StepsUntil([&] { return Stage().drawStage != stage; });
        Release();
    }
    void TraceAllStrokes() {
        while (Stage().InStrokeStage()) TraceWholeStroke();
        StepsUntil([&] { return InChoosing(); });
    }

    /// Picks candidate `k` for the current region and waits until the pencil's glide is over.
    void PickColor(int k) {
        panel->OnClickColorButton(k);
        StepsUntil([&] { return !pencil->waitMove; });
    }

    /// The pointer, in screen pixels (bottom-left origin).
    void MovePointer(Vector2 screen) { Input::FeedMouseMove(screen); }

    EngineTestScope scope;
    PlaySettings settings_;

private:
    // The scene the game builds, with this fixture's switches.
    void Build() {
        GameSceneOptions options;
        options.runMode = settings_.runMode;
        options.fillType = settings_.fillType;
        options.drawContinue = settings_.drawContinue;
        options.testDrawSpeed = settings_.testDrawSpeed;
        options.colorTip = false;
        options.svgId = settings_.svgId;
        options.headless = true;
        CreateGameConfig(options);
        static_cast<GameSceneParts&>(*this) = BuildGameSceneObjects(options);
        zone->fillStrokeWidth = settings_.fillStrokeWidth;
    }
};

// A one-row picture table whose row gives picture `svg` these candidate colours; and the empty table.
inline void SetSvgFillColors(int svg, const char* text) {
    SvgConfigExcelItem row;
    row.id = svg;
    row.fill_colors = text;
    GlobalExcelData::svgConfig.items = {row};
    GlobalExcelData::svgConfig.Init();
}
inline void ClearSvgConfig() {
    GlobalExcelData::svgConfig.items.clear();
    GlobalExcelData::svgConfig.Init();
}
