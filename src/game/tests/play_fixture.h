#pragma once
// A game scene small enough for tests and benchmarks: the camera, the pools, the drawing zone
// with its sprite groups, a gaming panel with plain objects for its guides and buttons, the
// panel switcher, the state manager, the level controller and the pencil, built the way the app
// builds the real scene but without pictures for the pencil or the markers. A level picture is
// given as SVG text; it is written to a file of its own and read through the normal level load.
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

#include "drawing/camera_control.h"
#include "drawing/drawing_zone.h"
#include "drawing/file_io.h"
#include "drawing/point_effect.h"
#include "drawing/pool.h"
#include "drawing/pool_manager.h"
#include "game/game_control.h"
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
};

class PlayScene {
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
    Camera* camera = nullptr;
    CameraControl* cameraControl = nullptr;
    DrawingZone* zone = nullptr;
    GamingPanel* panel = nullptr;
    TextEffect* textEffect = nullptr;
    UIManager* ui = nullptr;
    GameStateManager* states = nullptr;
    GameControl* control = nullptr;
    Pencil* pencil = nullptr;

private:
    static GameObject* Child(const std::string& name, Transform* parent) { return GameObject::Create(name, parent); }

    static GameObject* BuildMarker(Transform* parent, PoolItemType type) {
        GameObject* g = GameObject::Create("Marker", parent);
        g->SetActive(false);
        g->AddComponent<PointEffect>()->type = type;
        return g;
    }

    static void AddPool(Transform* parent, PoolItemType type, const char* prefab, int preload) {
        GameObject* g = Child(prefab, parent);
        auto* pool = g->AddComponent<Pool>();
        pool->itemType = type;
        pool->prefab = Resources::LoadTemplate(prefab);
        pool->preLoadCount = preload;
        pool->maxCount = preload;
    }

    // A plain grey tile: every painted pixel differs from it.
    static std::shared_ptr<Sprite> GreyTile() {
        auto tex = std::make_shared<Texture>(8, 8);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) tex->SetPixel(x, y, Color32(200, 200, 204, 255));
        tex->Apply();
        return Sprite::Create(tex, Rect(0, 0, 8, 8), {0.5f, 0.5f}, 100);
    }

    void Build() {
        GameObject* configObject = GameObject::Create("GameConfig");
        configObject->SetActive(false);
        GameConfig* config = configObject->AddComponent<GameConfig>();
        config->runMode = settings_.runMode;
        config->fillType = settings_.fillType;
        config->drawContinue = settings_.drawContinue;
        config->testDrawSpeed = settings_.testDrawSpeed;
        config->lockSvgSwitch = true;
        config->svgFileId = settings_.svgId;
        config->colorTip = false;
        configObject->SetActive(true);

        Resources::RegisterTemplate("Prefabs/ShapeItem", [](Transform* p) {
            GameObject* g = GameObject::Create("ShapeItem", p);
            g->AddComponent<SpriteRenderer>();
            return g;
        });
        Resources::RegisterTemplate("Prefabs/StartMarker",
                                    [](Transform* p) { return BuildMarker(p, PoolItemType::画线起点特效); });
        Resources::RegisterTemplate("Prefabs/EndMarker",
                                    [](Transform* p) { return BuildMarker(p, PoolItemType::画线终点特效); });

        GameObject* cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 11;
        cameraObject->transform()->SetLocalPosition({0, 0.5f, -10});
        cameraControl = cameraObject->AddComponent<CameraControl>();

        GameObject* pools = GameObject::Create("PoolManager");
        pools->SetActive(false);
        pools->AddComponent<PoolManager>();
        AddPool(pools->transform(), PoolItemType::普通形状, "Prefabs/ShapeItem", 16);
        AddPool(pools->transform(), PoolItemType::多余形状, "Prefabs/ShapeItem", 2);
        AddPool(pools->transform(), PoolItemType::画线起点特效, "Prefabs/StartMarker", 2);
        AddPool(pools->transform(), PoolItemType::画线终点特效, "Prefabs/EndMarker", 2);
        pools->SetActive(true);

        GameObject* zoneObject = GameObject::Create("DrawingZone");
        zoneObject->SetActive(false);
        zone = zoneObject->AddComponent<DrawingZone>();
        zone->fillStrokeWidth = settings_.fillStrokeWidth;
        Transform* shapes = Child("Shapes", zoneObject->transform())->transform();  // the first child
        zone->shapesParentObject = shapes;
        zone->drawFillShapesParentObject = Child("DrawFills", shapes)->transform();
        zone->previewStrokeShapesParentObject = Child("PreviewStrokes", shapes)->transform();
        zone->otherFillShapesParentObject = Child("OtherFills", shapes)->transform();
        zone->drawStrokeShapesParentObject = Child("DrawStrokes", shapes)->transform();
        zone->otherStrokeShapesParentObject = Child("OtherStrokes", shapes)->transform();
        zone->fillDrawMask = Child("FillMask", shapes)->AddComponent<SpriteMask>();
        zone->fillDrawSprite = Child("FillDraw", zoneObject->transform())->AddComponent<SpriteRenderer>();
        zone->fillDrawEffect = Child("FillEffect", zoneObject->transform())->AddComponent<SpriteRenderer>();
        zone->fillDrawEffect->sprite = GreyTile();
        zone->fillDrawEffect->SetEnabled(false);
        zoneObject->SetActive(true);

        // The panel: plain objects stand for its guides and buttons; five colour slots, each
        // with the "Button" and "Tip" children the panel looks for.
        GameObject* panelObject = GameObject::Create("GamingPanel");
        panel = panelObject->AddComponent<GamingPanel>();
        panel->touchControl = Child("TouchControl", panelObject->transform())->AddComponent<TouchControl>();
        panel->tapToStart = Child("TapToStart", panelObject->transform());
        panel->slideToStart = Child("SlideToStart", panelObject->transform());
        panel->slideToStart->SetActive(false);
        panel->selectColorRoot = Child("SelectColorRoot", panelObject->transform());
        for (int i = 0; i < 5; ++i) {
            GameObject* slot = Child("Color" + std::to_string(i), panel->selectColorRoot->transform());
            Child("Button", slot->transform());
            Child("Tip", slot->transform())->SetActive(false);
        }
        panel->selectColorRoot->SetActive(false);
        panel->nextFillButton = Child("NextFillButton", panelObject->transform());
        panel->nextFillButton->SetActive(false);
        textEffect = Child("TextEffect", panelObject->transform())->AddComponent<TextEffect>();
        panel->textEffect = textEffect;

        GameObject* uiObject = GameObject::Create("UIManager");
        uiObject->SetActive(false);
        ui = uiObject->AddComponent<UIManager>();
        ui->gamingPanel = panel;
        uiObject->SetActive(true);

        GameObject* play = GameObject::Create("GameStateManager");
        play->SetActive(false);
        states = play->AddComponent<GameStateManager>();
        GameObject* pencilObject = GameObject::Create("Pencil", zone->transform());
        pencilObject->SetActive(false);
        pencilObject->transform()->SetLocalPosition({9.0f, -16.0f, 0});
        pencil = pencilObject->AddComponent<Pencil>();
        Transform* root = Child("Root", pencilObject->transform())->transform();
        root->SetLocalPosition({0.4f, -0.6f, 0});
        pencil->root = root;
        pencil->tipRotateRoot = Child("TipRoot", root)->transform();
        pencilObject->SetActive(true);
        control = play->AddComponent<GameControl>();
        control->drawingZone = zone;
        states->gameControl = control;
        play->SetActive(true);
    }
};
